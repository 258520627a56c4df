/*
 * Interpolates a fade factor linearly against the fader's own clock and reports completion once
 * the duration has passed.
 */
#include "core/sound/sound_fader.h"

namespace TL50 {

TSoundFader::TSoundFader(float seconds, float start, float end, bool stopAtEnd, bool pauseAtEnd)
    : mClock(TClock::Create()),
      mDuration(seconds),
      mStart(start),
      mEnd(end),
      mStopAtEnd(stopAtEnd),
      mPauseAtEnd(pauseAtEnd) {
  mClock->Resume();
}

float TSoundFader::Evaluate(bool* finished) const {
  const float t = float(mClock->Now()) / 1000.0f;
  if (mDuration < t) {
    *finished = true;
    return mEnd;
  }
  *finished = false;
  const float f = t / mDuration;
  // With start 0, end 1 and 2 seconds, the factor at 0.5 s is 0.25.
  return mStart * (1.0f - f) + f * mEnd;
}

}  // namespace TL50
