#include "core/task/task.h"

#include <gtest/gtest.h>

namespace TL50 {
namespace {

uint32_t gNow = 0;
uint32_t FakeTime() { return gNow; }

class TCountingTask : public TAnimTask {
 public:
  bool Animate() override {
    ++runs;
    return true;
  }
  int runs = 0;
};

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gNow = 10000;
    SetTaskPlatformTimer(&FakeTime);
  }
  void TearDown() override { SetTaskPlatformTimer(nullptr); }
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
  };
  for (const Case& c : cases) {
    gNow = 10000;
    TCountingTask task;
    task.Schedule(c.period, c.mode);
    gNow += c.period + c.late;
    ASSERT_TRUE(task.IsReady(0));
    EXPECT_TRUE(task.Run());
    EXPECT_EQ(task.runs, c.expectedRuns) << "mode " << c.mode << " late " << c.late;
    EXPECT_EQ(task.GetTimeSinceDue(), c.expectedTimeSinceDue)
        << "mode " << c.mode << " late " << c.late;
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

}  // namespace
}  // namespace TL50
