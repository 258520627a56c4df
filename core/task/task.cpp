/*
 * Supplies the millisecond time base for tasks and clocks, which the platform can replace, and
 * implements TAnimTask's schedule. A task's due time is stored in mNextDue and measured on its
 * clock, or on the platform timer when it has none. IsReady compares the due time with now as a
 * signed difference, Run moves it on by the period before calling Animate, and Schedule and
 * SetClock set it relative to the current time.
 */
#include "core/task/task.h"

#include <chrono>
#include <utility>

namespace TL50 {

namespace {

uint32_t MonotonicMilliseconds() {
  using namespace std::chrono;
  static const steady_clock::time_point start = steady_clock::now();
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

TTaskTimer gPlatformTimer = &MonotonicMilliseconds;

}  // namespace

// A null timer restores the monotonic default.
void SetTaskPlatformTimer(TTaskTimer timer) { gPlatformTimer = timer ? timer : &MonotonicMilliseconds; }

uint32_t GetTaskPlatformTime() { return gPlatformTimer(); }

TTask::~TTask() = default;

bool TTask::IsReady(int32_t) { return true; }

TAnimTask::TAnimTask(TClockHandle clock) : mClock(std::move(clock)) { mNextDue = GetTime(); }

TAnimTask::~TAnimTask() = default;

uint32_t TAnimTask::GetTime() const { return mClock ? mClock->Now() : GetTaskPlatformTime(); }

bool TAnimTask::IsReady(int32_t phase) {
  if (phase == kTaskDrawPhase) return mDrawReady;
  return mNextDue != kNotScheduled && static_cast<int32_t>(GetTime() - mNextDue) >= 0;
}

bool TAnimTask::Run() {
  const uint32_t now = GetTime();
  // A task more than 1000 ms late is moved to now, dropping its missed runs: due at 1000 and run
  // at 3500, the next due time becomes 3500 plus the period.
  if (static_cast<int32_t>(now - mNextDue) > 1000) mNextDue = GetTime();
  bool result;
  do {
    mNextDue = mFromNow ? now + mPeriod : mNextDue + mPeriod;
    result = Animate();
  } while (result && mCatchUp && static_cast<int32_t>(mNextDue - now) < 0);
  return result;
}

void TAnimTask::Schedule(uint32_t delay, int32_t mode) {
  mPeriod = delay;
  mFromNow = false;
  mCatchUp = false;
  switch (mode) {
    case 0: mPeriod = 0; break;
    case 1: mFromNow = true; break;
    case 3: mCatchUp = delay > 0; break;  // a zero period cannot catch up
    default: break;
  }
  // Modes 0, 2 and 3 on a scheduled task count on from the old due time. Mode 1, or a task that is
  // not scheduled, counts from now. Mode 0 still adds the delay even though its period is 0.
  if (!mFromNow && mNextDue != kNotScheduled) {
    mNextDue += delay;
  } else {
    mNextDue = GetTime() + delay;
  }
}

void TAnimTask::Stop() {
  mNextDue = kNotScheduled;
  mDrawReady = false;
}

void TAnimTask::SetClock(TClockHandle clock) {
  const int32_t sinceDue = GetTimeSinceDue();
  const bool scheduled = mNextDue != kNotScheduled;
  mClock = std::move(clock);
  // Example: 30 ms past due on the old clock, with the new clock reading 200, gives a due time of
  // 170.
  if (scheduled) mNextDue = GetTime() - static_cast<uint32_t>(sinceDue);
}

int32_t TAnimTask::GetTimeSinceDue() const {
  if (mNextDue == kNotScheduled) return -1;
  return static_cast<int32_t>(GetTime() - mNextDue);
}

}  // namespace TL50
