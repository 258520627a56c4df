/*
 * Two timers built on TTimer. THintTimer splits a total time into equal steps and, on each Update,
 * works out the current step and fill fraction from the remaining time. TMapTimer is a single
 * countdown that the cheat can end at once. Each constructor registers its script functions, but
 * only when a window script exists.
 */
#include "game/windows/hint_timer.h"

#include "core/base/debug_log.h"
#include "game/windows/script_state.h"

namespace TL50 {

THintTimer::THintTimer() {
  if (lua_State* L = GameScriptState("THintTimer")) {
    RegisterScriptFunction(L, "InitHintTimer", this, &THintTimer::ScriptInit);
    RegisterScriptFunction(L, "StopHintTimer", this, &THintTimer::ScriptStop);
  }
}

THintTimer::~THintTimer() = default;

bool THintTimer::Init(int32_t stepCount, int32_t stepTime) {
  if (stepCount < 1 || stepTime < 1) {
    WriteLogLine(TString::Format("THintTimer: %d steps of %d are refused; a hint needs at least one step of at least 1",
                                 stepCount, stepTime));
    return false;
  }
  // For example, 4 steps of 250 give a total of 1000.
  mTotalTime = stepCount * stepTime;
  mStepTime = stepTime;
  mStepCount = stepCount;
  mCurrentStep = 0;
  mTickValue = 0;
  Start(mTotalTime);
  return true;
}

void THintTimer::ScriptInit(int stepCount, int totalTime) {
  // Refusing a total below the count keeps the integer step time at least 1. For example, (4,
  // 1003) gives a step of 250 and a total of 1000, and the remainder is dropped.
  if (stepCount < 1 || totalTime < stepCount) {
    WriteLogLine(TString::Format("InitHintTimer(%d, %d): needs at least one step and a total time of at least the "
                                 "step count; the hint timer is left as it was",
                                 stepCount, totalTime));
    return;
  }
  Init(stepCount, totalTime / stepCount);
}

void THintTimer::Empty() {
  mCurrentStep = 0;
  Start(mTotalTime);
}

void THintTimer::Fill() {
  mCurrentStep = mStepCount;
  Start(0);
}

bool THintTimer::Update(int32_t now) {
  TTimer::Update(now);
  mTickValue = AdvanceTick();
  // Steps are counted from the time used up: with a total of 1000, a step of 250 and 400
  // remaining, (1000 - 400) / 250 = 2.
  mCurrentStep = (mTotalTime - GetRemaining()) / mStepTime;
  mFillFraction = mTotalTime > 0 ? float(GetElapsed()) / float(mTotalTime) : 0.0f;
  return mCurrentStep < mStepCount;
}

TMapTimer::TMapTimer() {
  if (lua_State* L = GameScriptState("TMapTimer")) {
    RegisterScriptFunction(L, "InitMapTimer", this, &TMapTimer::ScriptInit);
    RegisterScriptFunction(L, "StopMapTimer", this, &TMapTimer::ScriptStop);
  }
}

TMapTimer::~TMapTimer() = default;

void TMapTimer::Init(int32_t duration) {
  mInitialDuration = duration;
  Start(duration);
}

void TMapTimer::Finish() {
  Start(0);
  Update(mInitialDuration);
  AdvanceTick();
}

}  // namespace TL50
