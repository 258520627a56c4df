/*
 * Checks how TAnimationInstance tracks play time against a fake task clock: reading it, pausing,
 * setting it directly, clamping it to the animation's duration, and following a shared clock that
 * is reset. TFixedAnimation supplies only a fixed duration.
 */
#include "core/anim/animation.h"

#include <gtest/gtest.h>

#include "tests/core/task/fake_time.h"

namespace TL50 {
namespace {

class TFixedAnimation : public TAnimation {
 public:
  explicit TFixedAnimation(float duration) : TAnimation("fixed"), mDuration(duration) {}
  float GetDuration() const override { return mDuration; }

 private:
  float mDuration;
};

TEST(AnimationInstanceTest, PlayTimeFollowsTheClockPausesAndMoves) {
  TFakeTaskTime time(7000);
  // Given an empty clock handle, the instance uses its own clock reading 0, even though task time
  // stands at 7000.
  TAnimationInstance instance(std::make_shared<TFixedAnimation>(2.0f), TClockHandle());
  EXPECT_FLOAT_EQ(instance.GetTime(), 0.0f);  // its own clock, started at 0
  time.Advance(1500);
  EXPECT_FLOAT_EQ(instance.GetTime(), 1.5f);

  instance.SetPaused(true);
  time.Advance(2000);
  EXPECT_FLOAT_EQ(instance.GetTime(), 1.5f);
  EXPECT_FLOAT_EQ(instance.GetClampedTime(), 2.0f);  // reads the clock, not the pause
  instance.SetPaused(false);
  time.Advance(100);
  // The 2000 ms spent paused do not count: 1.5 plus 0.1 gives 1.6.
  EXPECT_FLOAT_EQ(instance.GetTime(), 1.6f);

  // SetTime clamps below at 0 but not above the duration, so 2.5 is kept while paused even though
  // the animation lasts 2.0.
  instance.SetTime(-3.0f);
  EXPECT_FLOAT_EQ(instance.GetTime(), 0.0f);
  instance.SetPaused(true);
  instance.SetTime(2.5f);
  time.Advance(400);
  EXPECT_TRUE(instance.IsPaused());
  EXPECT_FLOAT_EQ(instance.GetTime(), 2.5f);

  instance.SetPaused(false);
  time.Advance(5000);
  EXPECT_FLOAT_EQ(instance.GetClampedTime(), 2.0f);  // the duration caps it
}

TEST(AnimationInstanceTest, ASharedClockSetBackRestartsAtZero) {
  TFakeTaskTime time;
  TClockHandle clock = TClock::Create();
  clock->Resume();
  time.Advance(3000);
  // The instance starts at the shared clock's reading of 3000, so 500 ms later it reads 0.5.
  TAnimationInstance instance(std::make_shared<TFixedAnimation>(10.0f), clock);
  time.Advance(500);
  EXPECT_FLOAT_EQ(instance.GetTime(), 0.5f);
  clock->Reset();
  clock->Resume();
  // Once the clock is reset and reads 0, timing restarts from the new reading, so 250 ms later the
  // time is 0.25.
  EXPECT_FLOAT_EQ(instance.GetClampedTime(), 0.0f);  // the clock reads below the start
  EXPECT_EQ(instance.Update(), 0u);
  time.Advance(250);
  EXPECT_FLOAT_EQ(instance.GetTime(), 0.25f);
}

TEST(AnimationInstanceTest, PausingWhileTheClockReadsZeroStillPauses) {
  TFakeTaskTime time;
  TClockHandle clock = TClock::Create();
  clock->Resume();  // reads 0
  TAnimationInstance instance(std::make_shared<TFixedAnimation>(10.0f), clock);
  // Pausing at a clock reading of 0 must still register and hold the time for the next 800 ms.
  instance.SetPaused(true);
  EXPECT_TRUE(instance.IsPaused());
  time.Advance(800);
  EXPECT_FLOAT_EQ(instance.GetTime(), 0.0f);
  instance.SetPaused(false);
  time.Advance(200);
  EXPECT_FLOAT_EQ(instance.GetTime(), 0.2f);
}

TEST(AnimationInstanceTest, ResetDropsTheAnimationAndKeepsTheClock) {
  TFakeTaskTime time;
  TClockHandle clock = TClock::Create();
  clock->Resume();
  TAnimationInstance instance(std::make_shared<TFixedAnimation>(1.0f), clock);
  instance.SetPaused(true);
  // Reset clears the animation and the pause but leaves the clock handle in place.
  instance.Reset();
  EXPECT_FALSE(instance.GetAnimation());
  EXPECT_FALSE(instance.IsPaused());
  EXPECT_EQ(instance.GetClock(), clock);
}

}  // namespace
}  // namespace TL50
