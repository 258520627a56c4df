// COLLADA animations on short documents: whole-matrix channels become bone
// channels, keys taken apart into rotation, translation and scale.
#include <gtest/gtest.h>

#include <cmath>

#include "core/model/quaternion.h"
#include "core/model/skeletal_animation.h"
#include "tests/core/model/dae_test_documents.h"
#include "tests/core/model/model_test_support.h"

namespace TL50 {
namespace {

using namespace dae_test;

// One "animation" driving the target with a key per time; the matrices
// are given row by row, 16 values a key.
std::string Animation(const std::string& id, const std::string& target, const std::vector<float>& times,
                      const std::vector<float>& matrices) {
  // Each call builds one "animation" element. Its ids come from id: "a" gives sources "a-t" and
  // "a-m" and sampler "a-s". Two calls in one document therefore need different ids, or their
  // sources and samplers would collide. The sampler's INPUT is the times and its OUTPUT the
  // matrices, and the channel points the sampler at target.
  return "<animation id=\"" + id + "\">" + FloatSource(id + "-t", times, {"TIME"}) +
         FloatSource(id + "-m", matrices, {"TRANSFORM"}, "float4x4") + "<sampler id=\"" + id +
         "-s\"><input semantic=\"INPUT\" source=\"#" + id + "-t\"/><input semantic=\"OUTPUT\" source=\"#" + id +
         "-m\"/></sampler><channel source=\"#" + id + "-s\" target=\"" + target + "\"/></animation>";
}

// Concatenates count copies of matrix. A 16-value matrix repeated 30 times gives 480 values, one
// per key, and a count of 0 gives an empty vector.
std::vector<float> Repeat(const std::vector<float>& matrix, size_t count) {
  std::vector<float> values;
  for (size_t i = 0; i < count; ++i) values.insert(values.end(), matrix.begin(), matrix.end());
  return values;
}


// Each test writes short COLLADA documents into the test's file store and loads them through the
// container file API.
class DaeAnimationTest : public ModelFileTest {
 protected:
  // mDocuments is incremented before use, so the first call writes models/anim1.dae and no two
  // calls in one test share a name. meter is passed to Document as the document's unit.
  TContainerFileHandle Load(const std::string& libraries, const char* meter = "1") {
    const std::string name = "models/anim" + std::to_string(++mDocuments) + ".dae";
    PutFile(name, Document(libraries, meter));
    return GetContainerFile(name.c_str(), true);
  }

  // Walks the file's animation list from Begin until the iterator Equals End and casts each entry.
  // KindCast can yield null, which is why a test checks the first entry against nullptr before
  // use.
  std::vector<TSkeletalAnimationHandle> Animations(const TContainerFileHandle& file) {
    std::vector<TSkeletalAnimationHandle> animations;
    const TAnimationList& list = file->GetAnimations();
    for (auto it = list.Begin(), end = list.End(); !it->Equals(*end); it->Next()) {
      animations.push_back(KindCast<TSkeletalAnimation>(it->Get()));
    }
    return animations;
  }

  int mDocuments = 0;
};

// Two channels in one library_animations become one animation with one bone channel each.
TEST_F(DaeAnimationTest, MatrixChannelsBecomeBoneChannels) {
  std::vector<float> times;
  // Thirty times spread evenly from 0 to 1.2: k = 29 gives 1.2 * 29 / 29.
  for (int k = 0; k < 30; ++k) times.push_back(1.2f * float(k) / 29.0f);
  // "transform" and "matrix" after the slash are both read as whole-matrix targets. The part
  // before the slash becomes the channel's node name.
  TContainerFileHandle file = Load("<library_animations>" +
                                   Animation("a", "Hips/transform", times, Repeat(kIdentity, 30)) +
                                   Animation("b", "Spine/matrix", {0, 3}, Repeat(kIdentity, 2)) +
                                   "</library_animations>");
  ASSERT_EQ(file->GetLoadState(), kAssetLoaded);
  // A document of animations only makes neither meshes nor models.
  EXPECT_EQ(file->GetMeshes().Size() + file->GetModels().Size(), 0);
  const auto animations = Animations(file);
  ASSERT_EQ(animations.size(), 1u);
  ASSERT_NE(animations[0], nullptr);
  EXPECT_EQ(animations[0]->GetName(), TString("animation"));
  // Channel "a" ends at 1.2 and channel "b" at 3, so the duration is 3.
  EXPECT_EQ(animations[0]->GetDuration(), 3.0f);  // the latest key of all
  ASSERT_EQ(animations[0]->GetChannels().size(), 2u);
  const TBoneChannel& hips = animations[0]->GetChannels()[0];
  EXPECT_EQ(hips.nodeName, TString("Hips"));
  // Thirty times and thirty matrices give thirty keys, and each key gets its own translation and
  // scale.
  EXPECT_EQ(hips.GetKeyCount(), 30u);
  EXPECT_EQ(hips.translations.size(), 30u);
  EXPECT_EQ(hips.scales.size(), 30u);
  EXPECT_EQ(animations[0]->GetChannels()[1].nodeName, TString("Spine"));
}

// The first library holds "a". The second holds "b" plus two targets that are not read, and the
// third holds only an unread target. That third library yields no animation, so two animations are
// expected.
TEST_F(DaeAnimationTest, EveryLibraryIsAnAnimationAndOtherTargetsAreSkipped) {
  const std::vector<float> keys = Repeat(kIdentity, 2);
  TContainerFileHandle file = Load(
      "<library_animations>" + Animation("a", "Hips/transform", {0, 1.2f}, keys) + "</library_animations>"
      "<library_animations>" + Animation("b", "Hips/transform", {0, 2}, keys) +
      Animation("c", "Hips/rotateX.ANGLE", {0, 1}, keys) + Animation("d", "Hips/transform(3)(2)", {0, 5}, keys) +
      "</library_animations><library_animations>" + Animation("e", "Hips/rotateX.ANGLE", {0, 1}, keys) +
      "</library_animations>");
  // animations[0] comes from the first library and animations[1] from the second.
  const auto animations = Animations(file);
  ASSERT_EQ(animations.size(), 2u);
  // EXPECT_NEAR is used because 1.2f is not exact.
  EXPECT_NEAR(animations[0]->GetDuration(), 1.2f, 1e-6f);
  EXPECT_EQ(animations[1]->GetName(), TString("animation"));
  EXPECT_EQ(animations[1]->GetChannels().size(), 1u);
  // The skipped channel "d" ends at 5 but does not lengthen the animation; only "b"'s last key at
  // 2 counts.
  EXPECT_EQ(animations[1]->GetDuration(), 2.0f);
  // The first target not read is named, once for the file.
  EXPECT_EQ(LogLines("channel target \"Hips/rotateX.ANGLE\" not read (nor any later channel target of this file): "
                     "export animations as baked matrices"),
            1);
  // "transform(3)(2)" comes after the first unread target, so it is skipped without a line of its
  // own.
  EXPECT_EQ(LogLines("channel target \"Hips/transform(3)(2)\""), 0);
}

// Channels wrapped in an inner "animation" element are dropped. Only the channel standing straight
// in library_animations remains.
TEST_F(DaeAnimationTest, NestedAnimationsAreNamedOnceAndLeftOut) {
  // Two identity keys, shared by every channel of the document.
  const std::vector<float> keys = Repeat(kIdentity, 2);
  // A clip of channels inside an "animation" of its own, twice.
  TContainerFileHandle file = Load("<library_animations><animation id=\"Walk\">" +
                                   Animation("a", "Hips/transform", {0, 1}, keys) +
                                   "</animation><animation id=\"Run\">" +
                                   Animation("b", "Hips/transform", {0, 1}, keys) + "</animation>" +
                                   Animation("c", "Spine/transform", {0, 2}, keys) + "</library_animations>");
  // Dropping nested clips does not fail the load while one channel is still read.
  ASSERT_EQ(file->GetLoadState(), kAssetLoaded);
  const auto animations = Animations(file);
  ASSERT_EQ(animations.size(), 1u);
  ASSERT_EQ(animations[0]->GetChannels().size(), 1u);
  EXPECT_EQ(animations[0]->GetChannels()[0].nodeName, TString("Spine"));
  EXPECT_EQ(LogLines("\"animation\" nested in animation \"Walk\" not read (nor any later nested animation of this "
                     "file): export each channel's animation straight in \"library_animations\", as baked matrices"),
            1);
  // "Run" is the second nested animation, so the single log line names only "Walk".
  EXPECT_EQ(LogLines("nested in animation \"Run\""), 0);
}

// One key built as rotation * scale with a translation, then taken apart again. The test checks
// that each part comes back and that the translation alone is scaled by the unit.
TEST_F(DaeAnimationTest, KeysComeApartIntoRotationTranslationAndScale) {
  // Rotation by 90 degrees about z (column vectors), a scale of (2, 3, 4)
  // (uneven, on a rotated bone) and a translation of (0, 0, 100) file units.
  const TMat4 rotation(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  // With column vectors, rotation * scale applies the scale first. Each column of the rotation is
  // then stretched by 2, 3 and 4, and the column lengths give the scale back.
  const TMat4 scale(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1);
  TMat4 key = rotation * scale;
  // Row 2's w is the z translation in the row-by-row layout that Animation expects.
  key[2].w = 100.0f;
  std::vector<float> values;
  // Flattened row by row, 16 values for the single key.
  for (int row = 0; row < 4; ++row) values.insert(values.end(), {key[row].x, key[row].y, key[row].z, key[row].w});
  TContainerFileHandle file =
      Load("<library_animations>" + Animation("a", "Bone/transform", {0}, values) + "</library_animations>", "0.01");
  const auto animations = Animations(file);
  ASSERT_EQ(animations.size(), 1u);
  const TBoneChannel& channel = animations[0]->GetChannels()[0];
  // 100 file units times 0.01 gives 1 metre on z.
  EXPECT_EQ(VectorDifference(channel.translations[0], TVec3(0, 0, 1)), "");
  // The scale is not multiplied by the unit; only the translation is.
  EXPECT_EQ(VectorDifference(channel.scales[0], TVec3(2, 3, 4)), "");
  // The rotation gives back the unscaled rotation, as bones use it.
  EXPECT_EQ(MatrixDifference(QuatToMatrix(channel.rotations[0]), rotation), "");
  // The rotation is a unit quaternion; the scale has not leaked into its length.
  EXPECT_NEAR(channel.rotations[0].Length(), 1.0f, 1e-6f);
}

// Each case loads its own document, so the plain ids "t", "m" and "s" can repeat between cases.
TEST_F(DaeAnimationTest, ChannelsThatCannotBeReadAreLeftOut) {
  struct Case {
    const char* what;
    std::string animation;
    size_t keyCount;  // 0: no channel
  } cases[] = {
      // Three keys, one matrix: the channel is cut to one key.
      {"few matrices", Animation("a", "Hips/transform", {0, 1, 2}, Repeat(kIdentity, 1)), 1},
      {"no times", "<animation>" + FloatSource("t", {}, {"TIME"}) + FloatSource("m", Repeat(kIdentity, 1), {"TRANSFORM"}, "float4x4") +
           "<sampler id=\"s\"><input semantic=\"INPUT\" source=\"#t\"/><input semantic=\"OUTPUT\" source=\"#m\"/>"
           "</sampler><channel source=\"#s\" target=\"Hips/transform\"/></animation>",
       0},
      {"no sampler", "<animation><channel source=\"#s\" target=\"Hips/transform\"/></animation>", 0},
      {"no output", "<animation>" + FloatSource("t", {0}, {"TIME"}) +
                        "<sampler id=\"s\"><input semantic=\"INPUT\" source=\"#t\"/></sampler>"
                        "<channel source=\"#s\" target=\"Hips/transform\"/></animation>",
       0},
  };
  // Load numbers each document afresh, so every case is read on its own.
  for (const Case& c : cases) {
    const auto animations = Animations(Load("<library_animations>" + c.animation + "</library_animations>"));
    // A keyCount of 0 expects the whole file to yield no animation, not an animation with an empty
    // channel.
    if (c.keyCount == 0) {
      EXPECT_TRUE(animations.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(animations.size(), 1u) << c.what;
    // Three times against one matrix gives one key: the count of whichever list is shorter.
    EXPECT_EQ(animations[0]->GetChannels()[0].GetKeyCount(), c.keyCount) << c.what;
  }
}

}  // namespace
}  // namespace TL50
