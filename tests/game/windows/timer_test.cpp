// The countdown, the fade value and the hint and map timers with their
// script functions.
#include "game/windows/timer.h"

#include <gtest/gtest.h>

#include "game/windows/hint_timer.h"
#include "tests/core/window/window_test_support.h"

namespace TL50 {
namespace {

// Counts the hooks.
class TCountingTimer : public TTimer {
 public:
  // Each hook only counts its calls, so the test can check when TTimer fires them.
  void OnStart() override { ++starts; }
  void OnTick() override { ++ticks; }
  void OnExpire() override { ++expiries; }
  int starts = 0, ticks = 0, expiries = 0;
};

// Traced: 5400 takes 400 and leaves 600. 5900 leaves 100. 6200 would go to -200, is held at 0 and
// expires, so Update returns false.
TEST(TimerTest, CountsTheClocksAdvanceAndExpiresOnce) {
  TCountingTimer timer;
  timer.Start(1000);
  EXPECT_EQ(timer.starts, 1);
  const struct {
    int32_t now;
    bool running;
    int32_t remaining;
  } rows[] = {
      {5000, true, 1000},  // the first update only records the clock
      {5400, true, 600},   {5400, true, 600},  // the same clock counts nothing
      {5900, true, 100},   {6200, false, 0},
      {7000, false, 0},  // expired: nothing changes, no hook
  };
  for (const auto& row : rows) {
    EXPECT_EQ(timer.Update(row.now), row.running) << row.now;
    EXPECT_EQ(timer.GetRemaining(), row.remaining) << row.now;
  }
  // Five ticks: one per update up to and including the expiring one at 6200, and none at 7000.
  // Elapsed stops at the 1000 duration, not the 1200 the clock moved.
  EXPECT_EQ(timer.expiries, 1);
  EXPECT_EQ(timer.ticks, 5);
  EXPECT_EQ(timer.GetElapsed(), 1000);
}

TEST(TimerTest, StartWithZeroIsExpiredAndPauseLosesThePausedTime) {
  TCountingTimer zero;
  // Start(0) expires at once, and the later update fires neither tick nor expiry.
  zero.Start(0);
  EXPECT_TRUE(zero.IsExpired());
  EXPECT_FALSE(zero.Update(100));
  EXPECT_EQ(zero.ticks + zero.expiries, 0);

  TTimer timer;
  timer.Start(1000);
  timer.Update(100);
  // The update at 100 only records the clock; the one at 200 takes 100.
  timer.Update(200);  // 900 left
  timer.SetPaused(true);
  // While paused, updates still report running but count nothing.
  EXPECT_TRUE(timer.Update(500));
  EXPECT_TRUE(timer.Update(800));
  EXPECT_EQ(timer.GetRemaining(), 900);
  timer.SetPaused(false);
  // 850 - 800 = 50 is taken, leaving 850. The 600 spent paused (200 to 800) is not counted.
  EXPECT_TRUE(timer.Update(850));  // only from the last paused update on
  EXPECT_EQ(timer.GetRemaining(), 850);
}

TEST(FaderTest, StartValuesStepCountsAndRefusedSpeeds) {
  TFader fader;
  // The start value comes from the direction: 0 towards one, 1 towards zero. The third argument
  // (2.0, -1.0) does not change it.
  EXPECT_TRUE(fader.Start(TFader::kTowardsOne, 3, 2.0f));
  EXPECT_EQ(fader.GetValue(), 0.0f);
  EXPECT_TRUE(fader.Start(TFader::kTowardsZero, 3, -1.0f));
  EXPECT_EQ(fader.GetValue(), 1.0f);
  EXPECT_TRUE(fader.Start(TFader::kTowardsZero, 0, 0.3f));
  EXPECT_FALSE(fader.Step());
  EXPECT_EQ(fader.GetValue(), 0.0f);
  EXPECT_FALSE(fader.Step()) << "a finished fade stays finished";

  // Calls from one end to the other, per speed index, both directions.
  const int calls[TFader::kSpeedCount] = {1, 2, 4, 10, 20, 101};
  // count includes the final Step, which returns false on reaching the end. Speed 0 ends on its
  // first Step. Speed 5 gives 100 steps that return true and a 101st that returns false.
  for (int speed = 0; speed < TFader::kSpeedCount; ++speed) {
    for (int direction : {TFader::kTowardsOne, TFader::kTowardsZero}) {
      TFader f;
      f.Start(direction, speed, 5.0f);
      int count = 1;
      while (f.Step()) ++count;
      EXPECT_EQ(count, calls[speed]) << "speed " << speed << " direction " << direction;
      EXPECT_EQ(f.GetValue(), direction == TFader::kTowardsOne ? 1.0f : 0.0f);
    }
  }

  // Another direction stands still and is done at once.
  TFader still;
  // Direction 7 is neither constant, so the given 0.4 is kept and the fade is done at once.
  still.Start(7, 2, 0.4f);
  EXPECT_TRUE(still.IsDone());
  EXPECT_FALSE(still.Step());
  EXPECT_EQ(still.GetValue(), 0.4f);
}

class HintTimerTest : public WindowFixture {
 protected:
  // Both singletons are made after the script and destroyed before the fixture, so the script
  // functions find them during each test.
  void SetUp() override {
    WindowFixture::SetUp();
    MakeScript();
    THintTimer::CreateInstance();
    TMapTimer::CreateInstance();
  }
  void TearDown() override {
    THintTimer::DestroyInstance();
    TMapTimer::DestroyInstance();
    WindowFixture::TearDown();
  }
};

// stepTime is total / steps truncated, and the total is rebuilt as steps * stepTime: 1000 / 3 =
// 333, giving 999. Refused calls (steps of 0 or below, or 4 / 5 = 0) keep the previous setting and
// log a line naming InitHintTimer.
TEST_F(HintTimerTest, InitHintTimerRowsAndRefusals) {
  THintTimer& hint = *THintTimer::GetInstance();
  const struct {
    const char* call;
    int32_t steps, stepTime, total;
    bool logged;
  } rows[] = {
      {"InitHintTimer(4, 1000)", 4, 250, 1000, false},
      {"InitHintTimer(3, 1000)", 3, 333, 999, false},
      {"InitHintTimer(0, 1000)", 3, 333, 999, true},   // refused: no step
      {"InitHintTimer(-2, 1000)", 3, 333, 999, true},
      {"InitHintTimer(5, 4)", 3, 333, 999, true},      // a step time of 0
      {"InitHintTimer(5, 5)", 5, 1, 5, false},
  };
  for (const auto& row : rows) {
    // Emptying the log first leaves only this call's message to check.
    TakeLog();
    Run(row.call);
    EXPECT_EQ(hint.GetNumSteps(), row.steps) << row.call;
    EXPECT_EQ(hint.GetStepTime(), row.stepTime) << row.call;
    EXPECT_EQ(hint.GetTotalTime(), row.total) << row.call;
    EXPECT_EQ(TakeLog().find("InitHintTimer") != std::string::npos, row.logged) << row.call;
  }
}

TEST_F(HintTimerTest, ChargesOnItsOwnTickValueFillsAndEmpties) {
  THintTimer& hint = *THintTimer::GetInstance();
  Run("InitHintTimer(2, 8)");  // two steps of 4 units
  // The hint button passes the tick value as the clock: the first two
  // calls count nothing, then each counts 2 units.
  const struct {
    int32_t step;
    float fraction;
    bool charging;
  } rows[] = {{0, 0.0f, true}, {0, 0.0f, true}, {0, 0.25f, true},
              {1, 0.5f, true}, {1, 0.75f, true}, {2, 1.0f, false}};
  for (const auto& row : rows) {
    EXPECT_EQ(hint.Update(hint.GetTickValue()), row.charging);
    EXPECT_EQ(hint.GetCurrentStep(), row.step);
    EXPECT_FLOAT_EQ(hint.GetFillFraction(), row.fraction);
  }
  EXPECT_TRUE(hint.IsFull());

  // Empty restarts the charge. Fill makes it full at once, yet the fraction then reads 0 and
  // Update keeps returning false.
  hint.Empty();
  EXPECT_FALSE(hint.IsFull());
  EXPECT_TRUE(hint.Update(hint.GetTickValue()));
  hint.Fill();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(hint.Update(hint.GetTickValue()));
    EXPECT_TRUE(hint.IsFull());
    EXPECT_EQ(hint.GetFillFraction(), 0.0f);
  }

  // "StopHintTimer" pauses the charge.
  hint.Empty();
  Run("StopHintTimer(true)");
  for (int i = 0; i < 5; ++i) hint.Update(hint.GetTickValue());
  EXPECT_EQ(hint.GetCurrentStep(), 0);
  Run("StopHintTimer(false)");
  EXPECT_FALSE(hint.IsPaused());
}

TEST_F(HintTimerTest, MapTimerScriptFunctionsAndFinish) {
  TMapTimer& map = *TMapTimer::GetInstance();
  // Both the remaining and the initial duration take the script's value.
  Run("InitMapTimer(5000)");
  EXPECT_EQ(map.GetRemaining(), 5000);
  EXPECT_EQ(map.GetInitialDuration(), 5000);
  Run("StopMapTimer(true)");
  EXPECT_TRUE(map.IsPaused());
  // Finish expires the timer even while it is paused, and the remaining time becomes 0.
  map.Finish();
  EXPECT_TRUE(map.IsExpired());
  EXPECT_EQ(map.GetRemaining(), 0);
}

TEST_F(HintTimerTest, FunctionsOfADestroyedTimerDoNothing) {
  THintTimer::DestroyInstance();
  TMapTimer::DestroyInstance();
  EXPECT_EQ(THintTimer::GetInstance(), nullptr);
  THintTimer::DestroyInstance();  // a second destroy does nothing
  // With both instances gone, these functions must run without effect; the test passes if Run
  // returns.
  Run("InitHintTimer(4, 1000) StopHintTimer(true) InitMapTimer(10) StopMapTimer(false)");
}

}  // namespace
}  // namespace TL50
