// TTimer: a countdown in milliseconds of whatever clock the caller passes to
// Update (usually TPlatform::GetTimer), with a pause flag. TFader: a value
// between 0 and 1 stepped by a fixed amount per Step call, towards 1 or
// towards 0. Both are stepped by hand by their owners' animation handlers.
//
// Main thread only.
#pragma once

#include <cstdint>

namespace TL50 {

class TTimer {
 public:
  TTimer() = default;
  virtual ~TTimer() = default;
  TTimer(const TTimer&) = default;
  TTimer& operator=(const TTimer&) = default;

  // Arms the timer: remaining = duration; the next Update only records the
  // clock. A start with 0 leaves it expired at once.
  void Start(int32_t duration);
  // Counts the clock's advance since the previous update (nothing while
  // paused); true while the timer still runs. An expired timer answers
  // false and changes nothing.
  bool Update(int32_t now);

  virtual bool IsExpired() const { return mRemaining <= 0; }
  // Hooks for derived timers; empty here.
  virtual void OnStart() {}
  virtual void OnTick() {}
  virtual void OnExpire() {}

  int32_t GetRemaining() const { return mRemaining; }
  int32_t GetElapsed() const { return mDuration - mRemaining; }
  int32_t GetDuration() const { return mDuration; }
  bool IsPaused() const { return mPaused; }
  // A paused timer keeps running but counts no time; the clock's advance
  // during the pause is lost.
  void SetPaused(bool paused) { mPaused = paused; }
  // Adds 2 to the last tick and returns it (the hint timer's pseudo-clock).
  int32_t AdvanceTick() { return mLastTick += 2; }

 private:
  int32_t mDuration = 0;
  int32_t mLastTime = 0;  // 0: not recorded yet
  int32_t mRemaining = 0;
  int32_t mLastTick = 0;
  bool mPaused = false;
};

class TFader {
 public:
  // Direction 0 moves towards 1.0, 1 towards 0.0; any other stands still.
  static constexpr int32_t kTowardsOne = 0;
  static constexpr int32_t kTowardsZero = 1;
  // Speed indexes 0 to 5: steps of 1.0, 0.5, 0.25, 0.1, 0.05 and 0.01.
  static constexpr int32_t kSpeedCount = 6;

  TFader() = default;
  virtual ~TFader() = default;
  TFader(const TFader&) = default;
  TFader& operator=(const TFader&) = default;

  // A start value outside 0..1 starts from the direction's far end (0 for
  // direction 0, 1 for direction 1, unchanged otherwise). A speed index
  // outside 0..5 is refused with a log line and changes nothing (false).
  bool Start(int32_t direction, int32_t speedIndex, float startValue);
  // One step; true while the fade goes on. A finished fade answers false
  // and changes nothing.
  bool Step();

  virtual bool IsDone() const;
  virtual void OnStart() {}
  virtual void OnStep() {}
  virtual void OnDone() {}

  float GetValue() const { return mValue; }
  int32_t GetDirection() const { return mDirection; }
  float GetStep() const { return mStep; }

 private:
  int32_t mDirection = kTowardsOne;
  float mStep = 0.1f;
  float mValue = 0.0f;
};

}  // namespace TL50
