/*
 * Steps the countdown timer and the 0-to-1 fader that their owners drive by hand. Start arms each
 * one and calls OnStart, and Update or Step moves it on and calls OnTick or OnStep. The call that
 * finishes it calls OnExpire or OnDone once per start and returns false.
 */
#include "game/windows/timer.h"

#include "core/base/debug_log.h"

namespace TL50 {

namespace {

// Step sizes by speed index; index 1 moves the value by 0.5, so a fade from 0 towards 1 is done on
// its second Step.
const float kFaderSpeeds[TFader::kSpeedCount] = {1.0f, 0.5f, 0.25f, 0.1f, 0.05f, 0.01f};

}  // namespace

void TTimer::Start(int32_t duration) {
  mDuration = mRemaining = duration;
  mLastTime = 0;
  OnStart();
}

bool TTimer::Update(int32_t now) {
  if (IsExpired()) return false;
  // The first update after Start finds mLastTime at 0 and only records the clock, so it counts 0
  // ms.
  if (mLastTime <= 0) mLastTime = now;
  const int32_t elapsed = mPaused ? 0 : now - mLastTime;
  mLastTime = now;
  mRemaining -= elapsed;
  if (mRemaining < 0) mRemaining = 0;
  OnTick();
  if (IsExpired()) {
    OnExpire();
    return false;
  }
  mLastTick = now;
  return true;
}

bool TFader::Start(int32_t direction, int32_t speedIndex, float startValue) {
  if (speedIndex < 0 || speedIndex >= kSpeedCount) {
    WriteLogLine(TString::Format("TFader::Start: speed index %d is not between 0 and %d; the fade is not started",
                                 speedIndex, kSpeedCount - 1));
    return false;
  }
  mDirection = direction;
  mStep = kFaderSpeeds[speedIndex];
  if (startValue >= 0.0f && startValue <= 1.0f) {
    mValue = startValue;
  } else if (direction == kTowardsOne) {
    mValue = 0.0f;
  } else if (direction == kTowardsZero) {
    mValue = 1.0f;
  }
  OnStart();
  return true;
}

bool TFader::IsDone() const {
  if (mDirection == kTowardsOne) return mValue >= 1.0f;
  if (mDirection == kTowardsZero) return mValue <= 0.0f;
  return true;
}

bool TFader::Step() {
  if (IsDone()) return false;
  if (mDirection == kTowardsOne) {
    mValue += mStep;
    if (mValue > 1.0f) mValue = 1.0f;
  } else if (mDirection == kTowardsZero) {
    mValue -= mStep;
    if (mValue < 0.0f) mValue = 0.0f;
  }
  OnStep();
  if (IsDone()) {
    OnDone();
    return false;
  }
  return true;
}

}  // namespace TL50
