/*
 * Checks ReadTimeline and TKeyFramedAnimation on timelines parsed from XML strings: keyframe kinds
 * chosen from attributes, one-based frame numbers stored zero-based, time values, jump labels
 * resolved to indices, and durations. The time rules GetKeyFrameTime and GetKeyFrameDuration apply
 * are also covered. Parse first asserts that TinyXML accepted the text, then reads the root
 * element.
 */
#include "core/anim/keyframed_animation.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "tests/core/file/file_test_tree.h"

namespace TL50 {
namespace {

TKeyFramedAnimationHandle Parse(const std::string& xml) {
  TiXmlDocument document;
  document.Parse(xml.c_str());
  EXPECT_FALSE(document.Error()) << xml;
  return ReadTimeline(*document.RootElement());
}

TEST(KeyFramedAnimationTest, KeyFrameAttributesGiveKindsFramesAndTimes) {
  struct Case {
    const char* attributes;
    int32_t kind;
    int32_t frame;
    int32_t time;
    const char* command;
  };
  // Frame numbers drop by one. An empty frame gives a time-only keyframe. Only lowercase 'pause'
  // pauses, and 'Pause' reads 0. A missing or empty time gives the default. Jump and switch
  // keyframes store frame 0 and their command with entities decoded. lua wins over comment, and
  // empty jumpto, switchtotimeline and lua attributes fall through to comment.
  const Case cases[] = {
      {"frame='1' time='100'", kKeyFrameShowFrame, 0, 100, ""},
      {"time='300'", kKeyFrameTimeOnly, 0, 300, ""},
      {"frame='' time='pause'", kKeyFrameTimeOnly, 0, kKeyFrameTimePause, ""},
      {"frame='3' time='Pause'", kKeyFrameShowFrame, 2, 0, ""},  // only "pause" pauses
      {"frame='3'", kKeyFrameShowFrame, 2, kKeyFrameTimeDefault, ""},
      {"frame='3' time=''", kKeyFrameShowFrame, 2, kKeyFrameTimeDefault, ""},
      {"frame='4' jumpto='0'", kKeyFrameJump, 0, kKeyFrameTimeDefault, "0"},
      {"frame='4' switchtotimeline='fx&lt;spin&gt;'", kKeyFrameSwitch, 0, kKeyFrameTimeDefault, "fx<spin>"},
      {"frame='4' lua='GotoFrame(1)' comment='no'", kKeyFrameLua, 3, kKeyFrameTimeDefault, "GotoFrame(1)"},
      {"frame='4' comment='hello'", kKeyFrameComment, 3, kKeyFrameTimeDefault, "hello"},
      {"jumpto='' switchtotimeline='' lua='' comment='last'", kKeyFrameComment, 0, kKeyFrameTimeDefault,
       "last"},
  };
  for (const Case& c : cases) {
    const TKeyFramedAnimationHandle timeline =
        Parse(std::string("<timeline><keyframe ") + c.attributes + "/></timeline>");
    ASSERT_EQ(timeline->GetKeyFrames().size(), 1u) << c.attributes;
    const T2dKeyFrame& keyFrame = timeline->GetKeyFrames()[0];
    EXPECT_EQ(keyFrame.kind, c.kind) << c.attributes;
    EXPECT_EQ(keyFrame.frame, c.frame) << c.attributes;
    EXPECT_EQ(keyFrame.time, c.time) << c.attributes;
    EXPECT_STREQ(keyFrame.command.CStr(), c.command) << c.attributes;
  }
}

TEST(KeyFramedAnimationTest, LabelJumpsResolveAndDurationsAddUp) {
  TFileTestTree tree;  // for the log
  const TKeyFramedAnimationHandle timeline = Parse(
      "<timeline name='walk' frametime='40'>"
      "<keyframe frame='1' time='100' name='start'/><keyframe frame='2' time='100'/>"
      "<keyframe frame='3' name='third' lua='x = 1'/><keyframe jumpto='third'/>"
      "<keyframe jumpto='nowhere'/><keyframe jumpto='0'/><keyframe time='pause'/></timeline>");
  EXPECT_STREQ(timeline->GetName().CStr(), "walk");
  EXPECT_EQ(timeline->GetDefaultFrameTime(), 40);
  const auto& keyFrames = timeline->GetKeyFrames();
  // A label jump becomes "index;label", with 'third' at index 2. An unknown label gives index 0
  // and a log line. A numeric target is kept as written.
  EXPECT_STREQ(keyFrames[3].command.CStr(), "2;third");
  EXPECT_STREQ(keyFrames[4].command.CStr(), "0;nowhere");
  EXPECT_EQ(tree.CountLogLines("Frame name not found: nowhere"), 1);
  EXPECT_STREQ(keyFrames[5].command.CStr(), "0");
  EXPECT_EQ(timeline->FindKeyFrame("third"), 2);
  EXPECT_EQ(timeline->FindKeyFrame("Third"), -1);
  // Shown and timed keyframes count; the Lua one and jumps do not, a pause
  // lasts 0.
  EXPECT_FLOAT_EQ(timeline->GetDuration(), 0.2f);

  // With no frametime, keyframes on the default time add nothing to the duration. After
  // SetDefaultFrameTime(80), the three keyframes give 3×80=240 ms.
  const TKeyFramedAnimationHandle untimed =
      Parse("<timeline><keyframe frame='1'/><keyframe frame='2'/><keyframe frame='3'/></timeline>");
  EXPECT_STREQ(untimed->GetName().CStr(), "main");
  EXPECT_FLOAT_EQ(untimed->GetDuration(), 0.0f);
  untimed->SetDefaultFrameTime(80);
  EXPECT_FLOAT_EQ(untimed->GetDuration(), 0.24f);
}

TEST(KeyFramedAnimationTest, KeyFrameTimesFollowTheOverrideAndTheDefault) {
  const TKeyFramedAnimationHandle timeline = Parse("<timeline frametime='40'/>");
  // A pause lasts 0 whatever the override. A default time takes the override when one is given,
  // otherwise the timeline's 40. An explicit 250 ignores the override.
  EXPECT_EQ(timeline->GetKeyFrameTime(kKeyFrameTimePause, 90), 0);
  EXPECT_EQ(timeline->GetKeyFrameTime(kKeyFrameTimeDefault, kKeyFrameTimeDefault), 40);
  EXPECT_EQ(timeline->GetKeyFrameTime(kKeyFrameTimeDefault, 90), 90);
  EXPECT_EQ(timeline->GetKeyFrameTime(250, 90), 250);
  T2dKeyFrame lua;
  lua.kind = kKeyFrameLua;
  lua.time = 500;
  // A Lua keyframe takes no time, even with time 500.
  EXPECT_EQ(timeline->GetKeyFrameDuration(lua, 90), 0);
}

}  // namespace
}  // namespace TL50
