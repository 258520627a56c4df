/*
 * Checks how T2dAnimationInstance plays keyframe timelines from animation files: timed frames,
 * pauses, Lua keyframes, Gosub and Returnsub across files, timeline switches, cycle detection and
 * per-instance Lua data. Each test writes XML through AnimTest, loads it as a texture, and plays a
 * timeline on a fresh clock. FramesAt sets that clock to exact readings and updates after each
 * one. GetTextureFrame then reports the zero-based frame shown. Tests that rewrite a file drop the
 * cached asset before playing and release the held textures afterwards.
 */
#include "core/anim/keyframe_player.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/script/lua_wrappers.h"
#include "tests/core/anim/anim_test_support.h"

namespace TL50 {
namespace {

// An animation file of eight 8x8 frames with the given timelines.
std::string Animation(const std::string& timelines) {
  std::string frames;
  // Frame i covers x from 8i to 8i+7, so the 64-pixel-wide sheet holds exactly eight frames.
  for (int i = 0; i < 8; ++i) frames += "<frame x='" + std::to_string(8 * i) + "' y='0' w='8' h='8'/>";
  return "<seq><img name='sheet.png' w='64' h='8'/><framelist>" + frames + "</framelist>" + timelines +
         "</seq>";
}

class KeyframePlayerTest : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    // The sheet image is written for every test so that the texture can load it.
    WriteImage("anims/sheet.png", 64, 8);
  }

  // Plays the timeline of the animation file on a clock that starts now.
  T2dAnimationInstanceHandle Play(const std::string& file, const char* timeline) {
    TAnimatedTextureHandle texture = Load(file);
    EXPECT_TRUE(texture) << file;
    // Holding the texture keeps it loaded while the instance plays. Later checks compare switched
    // textures against mTextures[0].
    mTextures.push_back(texture);
    // Each Play replaces mClock. Instances created afterwards from the same texture share it, so
    // FramesAt drives all of them together.
    mClock = TClock::Create();
    mClock->Resume();
    return T2dAnimationInstance::Create(texture->FindAnimation(timeline), mClock);
  }

  // Texture frames shown by updates at the given clock readings.
  std::vector<int32_t> FramesAt(T2dAnimationInstance& instance, const std::vector<uint32_t>& readings) {
    std::vector<int32_t> frames;
    for (uint32_t reading : readings) {
      // Readings are absolute clock values in milliseconds, not increments.
      mClock->SetTime(reading);
      instance.Update();
      frames.push_back(instance.GetTextureFrame());
    }
    return frames;
  }

  TClockHandle mClock;
  std::vector<TAnimatedTextureHandle> mTextures;
};

using Frames = std::vector<int32_t>;

TEST_F(KeyframePlayerTest, TimedKeyFramesPlayAndSlowFramesAreCappedAt200Ms) {
  struct Case {
    const char* what;
    const char* timeline;
    std::vector<uint32_t> readings;
    Frames frames;
    bool playingAfter;
  };
  // The first case loops every 200 ms: 350 is 150 ms into the second loop (frame 1) and 400 starts
  // a third (frame 0). The third case's 2000 ms stall counts as 200, four keyframes, reaching
  // frame 6; 100 ms later it runs off the end and stops on 7. In the last case the time-only
  // keyframe keeps frame 2 for 300 more ms, so frame 4 appears at 400.
  const Case cases[] = {
      {"two frames looping at 100 ms",
       "<timeline><keyframe frame='1' time='100'/><keyframe frame='2' time='100'/>"
       "<keyframe jumpto='0'/></timeline>",
       {0, 50, 99, 100, 199, 200, 350, 400}, {0, 0, 0, 1, 1, 0, 1, 0}, true},
      {"no frame time and no times: the first frame holds",
       "<timeline><keyframe frame='2'/><keyframe frame='3'/></timeline>",
       {0, 100, 1000}, {1, 1, 1}, true},
      {"10 frames a second over 50 ms frames: two keyframes an update; a stall gives 200 ms",
       "<timeline frametime='50'><keyframe frame='1'/><keyframe frame='2'/><keyframe frame='3'/>"
       "<keyframe frame='4'/><keyframe frame='5'/><keyframe frame='6'/><keyframe frame='7'/>"
       "<keyframe frame='8'/></timeline>",
       {0, 100, 2100, 2200}, {0, 2, 6, 7}, false},
      {"time only keeps the frame; the end stops on the last one",
       "<timeline><keyframe frame='3' time='100'/><keyframe time='300'/><keyframe frame='5' time='10'/>"
       "</timeline>",
       {0, 200, 399, 400, 410}, {2, 2, 2, 4, 4}, false},
  };
  for (const Case& c : cases) {
    Write("anims/t.xml", Animation(c.timeline));
    // Dropping the cached asset makes the rewritten file load again.
    mManager.RemoveAsset("anims/t");
    T2dAnimationInstanceHandle instance = Play("anims/t", "main");
    EXPECT_EQ(FramesAt(*instance, c.readings), c.frames) << c.what;
    EXPECT_EQ(instance->IsPlaying(), c.playingAfter) << c.what;
    mTextures.clear();
  }
}

TEST_F(KeyframePlayerTest, APauseKeyFrameHoldsUntilResumedThenTheNextGetsItsFullTime) {
  Write("anims/p.xml", Animation("<timeline><keyframe frame='1' time='pause'/><keyframe frame='2' time='100'/>"
                                 "<keyframe frame='3' time='100'/></timeline>"));
  // The pause is reached while the clock reads 0.
  T2dAnimationInstanceHandle instance = Play("anims/p", "main");
  EXPECT_EQ(FramesAt(*instance, {0, 5000}), (Frames{0, 0}));
  EXPECT_TRUE(instance->IsPaused());
  instance->SetPaused(false);
  // Unpausing at reading 5000 gives the next keyframe its full 100 ms from there: frame 1 until
  // 5099, frame 2 at 5100.
  EXPECT_EQ(FramesAt(*instance, {5099, 5100}), (Frames{1, 2}));
}

TEST_F(KeyframePlayerTest, LuaKeyFramesDelaySetFramesAndJump) {
  UseScript();
  struct Case {
    const char* what;
    const char* lua;
    std::vector<uint32_t> readings;
    Frames frames;
    bool paused;
  };
  // The Lua keyframe runs at 100, after the first keyframe's 100 ms. The textureframe value is
  // shown as given (3), while XML frame numbers are one-based; it lasts the 80 ms default, then
  // frame='2' shows index 1. GotoFrame(3) counts keyframes from 0, landing on the fourth, which
  // shows frame 7. defaulttime 300 makes the next keyframe last 300 ms, so frame 7 appears at 400.
  const Case cases[] = {
      {"delay 500 holds the frame, then the next keyframe", "thisAnim.delay = 500",
       {0, 100, 300, 500, 599, 600}, {0, 0, 0, 0, 0, 1}, false},
      {"textureframe 3 shows frame 3 for one default frame time", "thisAnim.textureframe = 3",
       {0, 100, 179, 180}, {0, 3, 3, 1}, false},
      {"delay kTimePause pauses on the frame", "thisAnim.delay = kTimePause", {0, 100, 900}, {0, 0, 0}, true},
      {"GotoFrame to a label", "GotoFrame('last')", {0, 100, 199}, {0, 7, 7}, false},
      {"GotoFrame to a number", "GotoFrame(3)", {0, 100}, {0, 7}, false},
      // Outside the timeline: no frame to show while paused.
      {"GotoFrame to a missing label pauses", "GotoFrame('nowhere')", {0, 100, 900}, {0, -1, -1}, true},
      {"a default time changes later keyframes", "thisAnim.defaulttime = 300", {0, 100, 300, 399, 400},
       {0, 1, 1, 1, 7}, false},
  };
  for (const Case& c : cases) {
    Write("anims/l.xml",
          Animation(std::string("<timeline frametime='80'><keyframe frame='1' time='100'/>"
                                "<keyframe lua=\"") + c.lua + "\"/><keyframe frame='2'/>"
                                "<keyframe frame='8' name='last'/></timeline>"));
    mManager.RemoveAsset("anims/l");
    T2dAnimationInstanceHandle instance = Play("anims/l", "main");
    EXPECT_EQ(FramesAt(*instance, c.readings), c.frames) << c.what;
    EXPECT_EQ(instance->IsPaused(), c.paused) << c.what;
    mTextures.clear();
  }
}

TEST_F(KeyframePlayerTest, GosubIntoAnotherFileAndReturnsubComeBack) {
  UseScript();
  Write("anims/fx.xml", Animation("<timeline name='spin'><keyframe frame='4' time='100'/>"
                                  "<keyframe lua='Returnsub()'/></timeline>"));
  Write("anims/walker.xml",
        Animation("<timeline><keyframe frame='1' time='100'/><keyframe lua=\"Gosub('anims/fx&lt;spin&gt;', 0)\"/>"
                  "<keyframe frame='2' time='100'/><keyframe frame='3' time='100'/></timeline>"));
  T2dAnimationInstanceHandle instance = Play("anims/walker", "main");
  // The Gosub runs at 100, and fx's first keyframe (frame='4', index 3) shows in the same update.
  EXPECT_EQ(FramesAt(*instance, {0, 100}), (Frames{0, 3}));
  // Moving to another file's timeline hands out that file's texture once, for the caller to draw
  // with.
  TAnimatedTextureHandle fx = instance->TakeSwitchedTexture();
  ASSERT_TRUE(fx);
  EXPECT_STREQ(fx->GetFileName().CStr(), "anims/fx");
  EXPECT_FALSE(instance->TakeSwitchedTexture());  // taken once

  // Back in the calling file, after the calling keyframe.
  EXPECT_EQ(FramesAt(*instance, {200, 299, 300}), (Frames{1, 1, 2}));
  EXPECT_EQ(instance->TakeSwitchedTexture(), mTextures[0]);
  EXPECT_STREQ(instance->GetTimeline()->GetName().CStr(), "main");

  // Returnsub with nothing to return to only reports.
  EXPECT_TRUE(mScript->DoLuaString("thisAnim = { stack = {} }; Returnsub()"));
  EXPECT_EQ(LogLines("Error! Animation stack empty, but Returnsub() was called!"), 1);
}

TEST_F(KeyframePlayerTest, TimelineNamesWithQuotesReachReturnsubIntact) {
  UseScript();
  // The name holds an apostrophe, double quotes and a trailing backslash. The XML entity and
  // escapes produce the string passed to Play.
  Write("anims/q.xml",
        Animation("<timeline name='it&apos;s \"q\" \\'><keyframe frame='1' time='100'/>"
                  "<keyframe lua=\"Gosub('sub')\"/><keyframe frame='6' time='100'/></timeline>"
                  "<timeline name='sub'><keyframe lua='Returnsub()'/></timeline>"));
  T2dAnimationInstanceHandle instance = Play("anims/q", "it's \"q\" \\");
  // Returnsub goes back to the quoted timeline, which shows frame='6' (index 5) at 100.
  EXPECT_EQ(FramesAt(*instance, {0, 100}), (Frames{0, 5}));
  EXPECT_STREQ(instance->GetTimeline()->GetName().CStr(), "it's \"q\" \\");
}

TEST_F(KeyframePlayerTest, SwitchesFollowTargetsAndMissingOnesActAsComments) {
  UseScript();
  Write("anims/other.xml", Animation("<timeline name='glow'><keyframe frame='7' time='100'/></timeline>"));
  Write("anims/s.xml",
        Animation("<timeline><keyframe frame='1' time='100'/><keyframe switchtotimeline='missing'/>"
                  "<keyframe frame='2' time='100'/><keyframe switchtotimeline='idle'/></timeline>"
                  "<timeline name='idle'><keyframe frame='4' time='100'/>"
                  "<keyframe lua=\"GotoTimeline('anims/other&lt;glow&gt;')\"/></timeline>"));
  T2dAnimationInstanceHandle instance = Play("anims/s", "main");
  // The unknown target is logged and passed over, so frame index 1 shows at 100 and idle's index 3
  // at 200.
  EXPECT_EQ(FramesAt(*instance, {0, 100, 200}), (Frames{0, 1, 3}));
  EXPECT_EQ(LogLines("Animation switch-to command has invalid target animation missing"), 1);
  EXPECT_FALSE(instance->TakeSwitchedTexture());  // the same file
  // GotoTimeline to another file's timeline shows glow's index 6 and hands out that file's
  // texture.
  EXPECT_EQ(FramesAt(*instance, {300}), (Frames{6}));
  EXPECT_STREQ(instance->GetTimeline()->GetName().CStr(), "glow");
  EXPECT_TRUE(instance->TakeSwitchedTexture());
}

TEST_F(KeyframePlayerTest, CyclesWithoutATimedKeyFrameStopTheInstance) {
  UseScript();
  // Three cycles with no timed keyframe: jumps between a and b, switches between other and third
  // through a comment, and a Lua GotoFrame aimed at its own keyframe.
  const char* cycles[] = {
      "<timeline><keyframe frame='1' time='100'/><keyframe name='a' jumpto='b'/>"
      "<keyframe name='b' jumpto='a'/></timeline>",
      "<timeline><keyframe frame='1' time='100'/><keyframe switchtotimeline='other'/></timeline>"
      "<timeline name='other'><keyframe switchtotimeline='third'/></timeline>"
      "<timeline name='third'><keyframe comment='back'/><keyframe switchtotimeline='other'/></timeline>",
      "<timeline><keyframe frame='1' time='100'/><keyframe name='x' lua=\"GotoFrame('x')\"/></timeline>",
  };
  int expectedLines = 0;
  for (const char* timelines : cycles) {
    Write("anims/c.xml", Animation(timelines));
    mManager.RemoveAsset("anims/c");
    T2dAnimationInstanceHandle instance = Play("anims/c", "main");
    FramesAt(*instance, {0, 100, 200});
    EXPECT_FALSE(instance->IsPlaying()) << timelines;
    // The log accumulates across cases, so the expected count rises by one for each cycle.
    EXPECT_EQ(LogLines("runs in a cycle of keyframes without one that lasts"), ++expectedLines) << timelines;
    mTextures.clear();
  }
}

TEST_F(KeyframePlayerTest, AnimationDataBelongsToOneInstanceEach) {
  TScript& script = UseScript();
  Write("anims/d.xml", Animation("<timeline><keyframe frame='1' time='100'/>"
                                 "<keyframe lua='thisAnim.seen = true'/><keyframe frame='2' time='100'/>"
                                 "</timeline>"));
  T2dAnimationInstanceHandle first = Play("anims/d", "main");
  // second and idle play the same timeline on the same clock, and each gets its own identity.
  T2dAnimationInstanceHandle second = T2dAnimationInstance::Create(mTextures[0]->FindAnimation("main"), mClock);
  T2dAnimationInstanceHandle idle = T2dAnimationInstance::Create(mTextures[0]->FindAnimation("main"), mClock);
  EXPECT_NE(first->GetIdentity(), second->GetIdentity());
  EXPECT_EQ(first->GetIdentity().Length(), 10);  // "0x" and eight digits
  FramesAt(*first, {0, 100});
  // The clock already reads 100, so this update runs second's Lua keyframe as well.
  FramesAt(*second, {100});

  // gAnimData holds one entry per identity whose Lua has run; first and second give two.
  ASSERT_TRUE(script.DoLuaString("count = 0; for _ in pairs(gAnimData) do count = count + 1 end"));
  EXPECT_EQ(script.GetGlobalNumber("count"), 2);
  const TString secondIdentity = second->GetIdentity();
  first.reset();
  idle.reset();  // never ran Lua: runs none
  ASSERT_TRUE(script.DoLuaString("count = 0; for _ in pairs(gAnimData) do count = count + 1 end"));
  // Destroying first removes its entry. idle never added one, so only second's entry remains.
  EXPECT_EQ(script.GetGlobalNumber("count"), 1);
  ASSERT_TRUE(script.DoLuaString(TString::Format("left = gAnimData['%s'] ~= nil and 1 or 0", secondIdentity.CStr())));
  EXPECT_EQ(script.GetGlobalNumber("left"), 1);
}

TEST_F(KeyframePlayerTest, LuaKeyFramesWithoutAScriptActAsComments) {
  Write("anims/n.xml", Animation("<timeline><keyframe frame='1' time='100'/><keyframe lua='GotoFrame(0)'/>"
                                 "<keyframe frame='3' time='100'/></timeline>"));
  T2dAnimationInstanceHandle instance = Play("anims/n", "main");
  // Without UseScript the Lua keyframe is passed over and GotoFrame(0) never runs, so frame='3'
  // (index 2) shows at 100. The missing script is logged once.
  EXPECT_EQ(FramesAt(*instance, {0, 100, 150}), (Frames{0, 2, 2}));
  EXPECT_EQ(LogLines("no window script to run Lua keyframes in"), 1);
}

}  // namespace
}  // namespace TL50
