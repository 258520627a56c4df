// Tasks: objects that act on their own over time (script threads, window
// and sprite animations, caret blinking), run by a task list once or twice
// per frame.
//
// TAnimTask adds a schedule in milliseconds: run every N ms, once after a
// delay, or not at all while stopped. Times are unsigned 32-bit millisecond
// counts; differences are taken modulo 2^32 and read as signed where their
// sign matters.
#pragma once

#include <cstdint>

#include "core/task/clock.h"

namespace TL50 {

// The time of tasks that run on the platform clock. Until the platform layer
// installs its timer, milliseconds of a monotonic clock since first use.
using TTaskTimer = uint32_t (*)();
void SetTaskPlatformTimer(TTaskTimer timer);
uint32_t GetTaskPlatformTime();

// The draw phase of a task-list pass; every other phase is an update phase.
constexpr int32_t kTaskDrawPhase = 1;

class TTask {
 public:
  TTask() = default;
  virtual ~TTask();
  TTask(const TTask&) = delete;
  TTask& operator=(const TTask&) = delete;

  // Whether the task wants to run in this pass; always in TTask.
  virtual bool IsReady(int32_t phase);
  // The task's step; false when the task is finished and may be deleted.
  virtual bool Run() = 0;
};

class TAnimTask : public TTask {
 public:
  // The value of the next due time while the task is not scheduled.
  static constexpr uint32_t kNotScheduled = 0xFFFFFFFFu;

  // Due at once, period 0, not ready in the draw phase. Without a clock the
  // task runs on the platform timer.
  explicit TAnimTask(TClockHandle clock = TClockHandle());
  ~TAnimTask() override;

  // Draw phase: the draw-ready flag. Other phases: scheduled and due.
  bool IsReady(int32_t phase) override;
  // Moves the due time on by the period (forgetting runs more than a second
  // late) and runs the body; with catch-up the body runs again while the
  // task is still behind. "Behind" is the signed difference of the due time
  // and the time of the run, so a clock that wraps past 2^32 ms between the
  // two does not make the task catch up four billion milliseconds.
  bool Run() override;
  // The task body; false ends the task.
  virtual bool Animate() = 0;

  // The task's clock's reading, or the platform timer without a clock.
  uint32_t GetTime() const;
  // Mode 0: once the delay has passed, then every pass. 1: every delay ms
  // from the previous run. 2: one run per delay ms from the previous due
  // time. 3: as 2, catching up missed runs (needs a period of 1 ms or more).
  void Schedule(uint32_t delay, int32_t mode);
  // Not scheduled and not draw-ready: the task stays in its list, idle.
  void Stop();
  void SetDrawReady(bool ready) { mDrawReady = ready; }
  // -1 while not scheduled, else the time since the task fell due.
  int32_t GetTimeSinceDue() const;
  // Empty for the platform timer.
  TClockHandle GetClock() const { return mClock; }
  // A scheduled task keeps its time since due: it falls due on the new clock
  // as far from now as it was on the old one.
  void SetClock(TClockHandle clock);

 private:
  bool mDrawReady = false;
  uint32_t mNextDue;
  uint32_t mPeriod = 0;
  bool mFromNow = false;
  bool mCatchUp = false;
  TClockHandle mClock;
};

}  // namespace TL50
