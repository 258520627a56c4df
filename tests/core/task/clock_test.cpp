#include "core/task/clock.h"

#include <gtest/gtest.h>

#include "tests/core/task/fake_time.h"

namespace TL50 {
namespace {

TEST(ClockTest, StartsPausedAtZeroAndFirstResumeStartsAtZero) {
  TFakeTaskTime time(5000);
  TClockHandle clock = TClock::Create();
  EXPECT_TRUE(clock->IsPaused());
  EXPECT_EQ(clock->Now(), 0u);
  time.Advance(300);
  EXPECT_EQ(clock->Now(), 0u);

  clock->SetTime(5000);
  EXPECT_EQ(clock->Now(), 5000u);  // paused: reads the set time
  clock->Resume();                  // but the first resume starts at 0
  EXPECT_EQ(clock->Now(), 0u);
  time.Advance(1200);
  EXPECT_EQ(clock->Now(), 1200u);

  EXPECT_FALSE(clock->Pause());
  time.Advance(2000);
  EXPECT_TRUE(clock->Pause());  // already paused: the frozen time stays
  EXPECT_EQ(clock->Now(), 1200u);
  clock->Resume();
  EXPECT_EQ(clock->Now(), 1200u);
  time.Advance(30);
  EXPECT_EQ(clock->Now(), 1230u);
}

TEST(ClockTest, SetTimeKeepsTheRunStateAndResetPauses) {
  TFakeTaskTime time(0xFFFFFF00u);  // the platform timer wraps on the way
  TClockHandle clock = TClock::Create();
  clock->Resume();
  time.Advance(100);
  clock->SetTime(5000);  // a started clock continues from there
  EXPECT_FALSE(clock->IsPaused());
  time.Advance(400);
  EXPECT_EQ(clock->Now(), 5400u);

  clock->Pause();
  clock->SetTime(7000);
  time.Advance(50);
  EXPECT_EQ(clock->Now(), 7000u);
  clock->Resume();  // started before: goes on from 7000, not 0
  time.Advance(50);
  EXPECT_EQ(clock->Now(), 7050u);

  clock->Reset();
  EXPECT_TRUE(clock->IsPaused());
  EXPECT_EQ(clock->Now(), 0u);
  time.Advance(80);
  clock->Resume();
  time.Advance(20);
  EXPECT_EQ(clock->Now(), 20u);
}

}  // namespace
}  // namespace TL50
