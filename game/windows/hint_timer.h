// The game-wide hint charge and the map countdown: two timers that live from
// the game's init callback to its shutdown callback, one instance each.
//
// THintTimer fills in a number of equal steps on a pseudo-clock: the hint
// button's animation passes the timer's own tick value as the clock, so each
// running update counts 2 units. The hint is available (IsFull) once the
// current step reaches the step count.
//
// Their constructors register the script functions "InitHintTimer",
// "StopHintTimer", "InitMapTimer" and "StopMapTimer" in the window script;
// after an instance is destroyed those functions do nothing.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/script/script_binding.h"
#include "game/app/game_singleton.h"
#include "game/windows/timer.h"

namespace TL50 {

class THintTimer : public TTimer, public TGameSingleton<THintTimer> {
 public:
  THintTimer();
  ~THintTimer() override;
  THintTimer(const THintTimer&) = delete;
  THintTimer& operator=(const THintTimer&) = delete;

  // Empty and charging: total = steps x step time. A step count or step
  // time below 1 is refused with a log line (false) and changes nothing.
  bool Init(int32_t stepCount, int32_t stepTime);
  // Charging again from step 0.
  void Empty();
  // Full at once (the timer is expired).
  void Fill();
  // Steps the timer with the clock; true while it is not full yet.
  bool Update(int32_t now);

  bool IsFull() const { return mCurrentStep == mStepCount; }
  int32_t GetCurrentStep() const { return mCurrentStep; }
  int32_t GetNumSteps() const { return mStepCount; }
  int32_t GetStepTime() const { return mStepTime; }
  int32_t GetTotalTime() const { return mTotalTime; }
  float GetFillFraction() const { return mFillFraction; }
  int32_t GetTickValue() const { return mTickValue; }

  const TScriptLiveness& GetScriptLiveness() const { return mLiveness; }

 private:
  // "InitHintTimer" (step count, total time): the step time is the total
  // divided by the count.
  void ScriptInit(int stepCount, int totalTime);
  void ScriptStop(bool paused) { SetPaused(paused); }

  int32_t mTotalTime = 0;
  int32_t mStepTime = 1;
  int32_t mStepCount = 0;
  int32_t mCurrentStep = 0;
  int32_t mTickValue = 0;
  float mFillFraction = 0.0f;
  TScriptLiveness mLiveness;
};

class TMapTimer : public TTimer, public TGameSingleton<TMapTimer> {
 public:
  TMapTimer();
  ~TMapTimer() override;
  TMapTimer(const TMapTimer&) = delete;
  TMapTimer& operator=(const TMapTimer&) = delete;

  void Init(int32_t duration);
  // Forces the countdown to its end (the developer cheat key).
  void Finish();
  int32_t GetInitialDuration() const { return mInitialDuration; }

  const TScriptLiveness& GetScriptLiveness() const { return mLiveness; }

 private:
  void ScriptInit(int duration) { Init(duration); }
  void ScriptStop(bool paused) { SetPaused(paused); }

  int32_t mInitialDuration = 0;
  TScriptLiveness mLiveness;
};

}  // namespace TL50
