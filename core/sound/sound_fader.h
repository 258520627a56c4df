// A running fade of one instance: a factor moving from a start value to an
// end value over a duration of its own clock, and what to do at its end.
//
// Threads: made by the instance's operations and evaluated by the sound
// thread, always under the instance's lock.
#pragma once

#include "core/task/clock.h"

namespace TL50 {

class TSoundFader {
 public:
  // Makes and starts the fader's clock.
  TSoundFader(float seconds, float start, float end, bool stopAtEnd, bool pauseAtEnd);

  // The factor now; `finished` is set once the duration has passed, and the
  // factor is then the end value.
  float Evaluate(bool* finished) const;

  bool StopsAtEnd() const { return mStopAtEnd; }
  bool PausesAtEnd() const { return mPauseAtEnd; }

 private:
  TClockHandle mClock;
  float mDuration;
  float mStart;
  float mEnd;
  bool mStopAtEnd;
  bool mPauseAtEnd;
};

}  // namespace TL50
