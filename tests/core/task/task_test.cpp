#include "core/task/task.h"

#include <gtest/gtest.h>

#include "tests/core/task/fake_time.h"

namespace TL50 {
namespace {

class TCountingTask : public TAnimTask {
 public:
  explicit TCountingTask(TClockHandle clock = TClockHandle()) : TAnimTask(std::move(clock)) {}
  bool Animate() override {
    ++runs;
    // A bound, so a task that would catch up without end fails the test
    // instead of hanging it.
    return runs < 1000;
  }
  int runs = 0;
};

class TaskTest : public ::testing::Test {
 protected:
  TFakeTaskTime time;
};

TEST_F(TaskTest, LateTasksRunOnceOrCatchUpByMode) {
  struct Case {
    int32_t mode;
    uint32_t period;
    uint32_t late;
    int expectedRuns;
    int32_t expectedTimeSinceDue;
  };
  const Case cases[] = {
      {1, 16, 3000, 1, -16},  // every 16 ms from the last run
      {3, 10, 55, 6, -5},     // catches up the missed periods
      {3, 10, 1500, 1, -10},  // more than a second late: missed runs forgotten
      {2, 10, 55, 1, 45},     // fixed rate: still behind
      {3, 0, 55, 1, 55},      // a zero period cannot catch up
  };
  for (const Case& c : cases) {
    time.Set(10000);
    TCountingTask task;
    task.Schedule(c.period, c.mode);
    time.Advance(c.period + c.late);
    ASSERT_TRUE(task.IsReady(0));
    EXPECT_TRUE(task.Run());
    EXPECT_EQ(task.runs, c.expectedRuns) << "mode " << c.mode << " late " << c.late;
    EXPECT_EQ(task.GetTimeSinceDue(), c.expectedTimeSinceDue)
        << "mode " << c.mode << " late " << c.late;
  }
}

TEST_F(TaskTest, CatchUpAcrossTheClockWrapRunsOnlyTheMissedPeriods) {
  // Due just before the 32-bit millisecond count wraps and run a little
  // later: the next due times past the wrap (0x00000004 ...) are read as
  // ahead of the run, not billions of milliseconds behind it, and due times
  // before the wrap still count as behind a run after it.
  struct Case {
    uint32_t due;
    uint32_t period;
    uint32_t late;
    int expectedRuns;
  };
  const Case cases[] = {
      {0xFFFFFFF0u, 20, 15, 1},
      {0xFFFFFFF0u, 10, 25, 3},
      {0xFFFFFFFEu, 1, 3, 3},
  };
  for (const Case& c : cases) {
    time.Set(c.due - c.period);
    TCountingTask task;
    task.Schedule(c.period, 3);
    time.Set(c.due + c.late);
    ASSERT_TRUE(task.IsReady(0));
    EXPECT_TRUE(task.Run());
    EXPECT_EQ(task.runs, c.expectedRuns) << "period " << c.period;
  }
}

TEST_F(TaskTest, StoppedTaskIsNeverReadyAndDrawPhaseFollowsTheFlag) {
  TCountingTask task;
  EXPECT_TRUE(task.IsReady(0));  // due at once
  EXPECT_FALSE(task.IsReady(kTaskDrawPhase));
  task.SetDrawReady(true);
  EXPECT_TRUE(task.IsReady(kTaskDrawPhase));
  task.Stop();
  EXPECT_FALSE(task.IsReady(0));
  EXPECT_FALSE(task.IsReady(kTaskDrawPhase));
  EXPECT_EQ(task.GetTimeSinceDue(), -1);
  task.Schedule(0, 1);
  EXPECT_EQ(task.GetTimeSinceDue(), 0);
}

TEST_F(TaskTest, ATaskOnAClockFollowsItAndKeepsItsTimeSinceDueWhenMoved) {
  TClockHandle clock = TClock::Create();
  clock->Resume();
  TCountingTask task(clock);
  task.Schedule(100, 1);
  time.Advance(60);
  EXPECT_EQ(task.GetTimeSinceDue(), -40);
  clock->Pause();
  time.Advance(500);  // a paused clock holds its tasks back
  EXPECT_FALSE(task.IsReady(0));
  clock->Resume();
  time.Advance(40);
  EXPECT_TRUE(task.IsReady(0));

  // Moved to a clock that reads something else entirely, the task is still
  // due now.
  TClockHandle other = TClock::Create();
  other->SetTime(70000);
  task.SetClock(other);
  EXPECT_EQ(task.GetClock(), other);
  EXPECT_EQ(task.GetTimeSinceDue(), 0);
  task.SetClock(TClockHandle());  // back to the platform timer
  EXPECT_EQ(task.GetTimeSinceDue(), 0);

  task.Stop();
  task.SetClock(clock);  // a stopped task stays stopped
  EXPECT_EQ(task.GetTimeSinceDue(), -1);
}

}  // namespace
}  // namespace TL50
