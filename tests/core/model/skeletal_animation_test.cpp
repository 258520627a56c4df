// Skeletal animations: frame count and rate, sampling with clamping and
// interpolation, and what their messages may hold that the keys cannot.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/model/proto/skeletalanimation.pb.h"
#include "core/model/quaternion.h"
#include "core/model/skeletal_animation.h"
#include "tests/core/model/model_test_support.h"

namespace TL50 {
namespace {

// A channel whose key k translates by (k, 0, 0), turns by k tenths of a
// radian about z and scales by 1 + k.
TBoneChannel Channel(const char* node, int keys) {
  TBoneChannel channel;
  channel.nodeName = node;
  for (int k = 0; k < keys; ++k) {
    channel.rotations.push_back(TVec4(0.0f, 0.0f, std::sin(0.05f * float(k)), std::cos(0.05f * float(k))));
    channel.translations.push_back(TVec3(float(k), 0.0f, 0.0f));
    channel.scales.push_back(TVec3(1.0f + float(k), 1.0f, 1.0f));
  }
  return channel;
}

struct TSample {
  bool found = false;
  TVec4 rotation;
  TVec3 translation;
  TVec3 scale;
};

TSample Sample(const TSkeletalAnimation& animation, const char* node, float time) {
  TSample sample;
  sample.found = animation.SampleChannel(node, time, sample.rotation, sample.translation, sample.scale);
  return sample;
}

TEST(SkeletalAnimation, SamplesTenFramesOverOneSecond) {
  TSkeletalAnimation animation("walk", {Channel("hip", 10), Channel("short", 3)}, 1.0f);
  EXPECT_EQ(animation.GetFrameCount(), 10u);
  EXPECT_FLOAT_EQ(animation.GetFrameRate(), 10.0f);
  struct Case {
    float time;
    float key;  // the expected key, fractional between two
  } cases[] = {{0.55f, 5.5f}, {0.95f, 9.0f}, {2.0f, 9.0f}, {-1.0f, 0.0f}, {0.0f, 0.0f}, {0.3f, 3.0f}};
  for (const Case& c : cases) {
    const TSample sample = Sample(animation, "hip", c.time);
    ASSERT_TRUE(sample.found) << c.time;
    EXPECT_NEAR(sample.translation.x, c.key, 1e-4f) << c.time;
    EXPECT_NEAR(sample.scale.x, 1.0f + c.key, 1e-4f) << c.time;
    const TMat4 expected = QuatToMatrix(TVec4(0.0f, 0.0f, std::sin(0.05f * c.key), std::cos(0.05f * c.key)));
    EXPECT_EQ(MatrixDifference(QuatToMatrix(sample.rotation), expected, 1e-4f), "") << c.time;
  }
  // A channel of three keys holds its last from the third frame on.
  EXPECT_FLOAT_EQ(Sample(animation, "short", 0.25f).translation.x, 2.0f);
  EXPECT_FLOAT_EQ(Sample(animation, "short", 0.75f).translation.x, 2.0f);
  EXPECT_FLOAT_EQ(Sample(animation, "short", 0.15f).translation.x, 1.5f);
}

TEST(SkeletalAnimation, FrameCountComesFromTheFirstChannelWithTwoKeys) {
  TSkeletalAnimation animation("a", {Channel("one", 1), Channel("five", 5), Channel("seven", 7)}, 1.0f);
  EXPECT_EQ(animation.GetFrameCount(), 5u);
  // One key answers at every time; a node without a channel leaves the
  // outputs alone.
  EXPECT_FLOAT_EQ(Sample(animation, "one", 0.7f).scale.x, 1.0f);
  TVec4 rotation(9, 9, 9, 9);
  TVec3 translation(9, 9, 9);
  TVec3 scale(9, 9, 9);
  EXPECT_FALSE(animation.SampleChannel("other", 0.5f, rotation, translation, scale));
  EXPECT_EQ(translation, TVec3(9, 9, 9));
  EXPECT_FALSE(animation.SampleChannel("ONE", 0.5f, rotation, translation, scale)) << "names compare with case";
}

TEST(SkeletalAnimation, DurationsThatGiveNoRateSampleSafely) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float duration;
    float time;
    float key;
  } cases[] = {
      {0.0f, 0.5f, 0.0f},    // not above 0: key 0
      {-2.0f, 1.0f, 0.0f},
      {nan, 0.5f, 0.0f},
      {tiny, 0.0f, 0.0f},    // an infinite rate times 0
      {tiny, 1.0f, 9.0f},    // an infinite rate: the last key
      {1.0f, nan, 9.0f},     // a time that is no number counts as the end
  };
  for (const Case& c : cases) {
    TSkeletalAnimation animation("a", {Channel("hip", 10)}, c.duration);
    const TSample sample = Sample(animation, "hip", c.time);
    ASSERT_TRUE(sample.found);
    EXPECT_EQ(sample.translation.x, c.key) << c.duration << " " << c.time;
  }
}

TEST(SkeletalAnimation, ChannelsAreCutToWhatAllThreeListsHold) {
  TlProtoBuf::SkeletalAnimation message;
  message.set_name("walk");
  message.set_duration(1.0f);
  TlProtoBuf::SkeletalAnimation_AnimationChannel* empty = message.add_channels();
  empty->set_bone_name("empty");
  TlProtoBuf::SkeletalAnimation_AnimationChannel* cut = message.add_channels();
  cut->set_bone_name("cut");
  for (int k = 0; k < 5; ++k) {
    cut->add_rotations()->mutable_value()->set_w(1.0f);
    if (k < 3) cut->add_translations()->set_x(float(k));
    cut->add_scales()->set_x(1.0f);
  }
  TFileTestTree tree;
  TAssetManager assets;
  TSkeletalAnimationHandle animation = CreateAnimationFromMessage("models/m", message);
  ASSERT_NE(animation, nullptr);
  ASSERT_EQ(animation->GetChannels().size(), 1u);
  EXPECT_EQ(animation->GetChannels()[0].nodeName, "cut");
  EXPECT_EQ(animation->GetChannels()[0].GetKeyCount(), 3u);
  EXPECT_EQ(animation->GetFrameCount(), 3u);
  EXPECT_FLOAT_EQ(Sample(*animation, "cut", 1.0f).translation.x, 2.0f);
  EXPECT_EQ(tree.CountLogLines("models/m<walk>: channel empty has no keys"), 1);
  EXPECT_EQ(tree.CountLogLines("models/m<walk>: channel cut has fewer translations"), 1);
  EXPECT_EQ(assets.FindAsset("models/m<walk>"), animation);
}

}  // namespace
}  // namespace TL50
