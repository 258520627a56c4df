/*
 * Tests animated textures loaded from animation files over a 64x64 sheet: how names are found,
 * cached and carry options, how frames are measured, chosen and clipped to the sheet, how atlas
 * frames come from the asset cache, and how old chunked files load only with the setting on.
 */
#include "core/texture/animated_texture.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/asset/kind_cast.h"
#include "tests/core/texture/fake_texture.h"
#include "tests/core/anim/anim_test_support.h"

namespace TL50 {
namespace {

// Frame 0 is 30x40 at (10,20) with registration point (5,6), frame 1 8x9 at (40,20); the "walk"
// timeline has one keyframe.
const char kTwoFrames[] =
    "<seq><img name='sheet.png' w='64' h='64'/><framelist>"
    "<frame x='10' y='20' w='30' h='40' regx='5' regy='6'/><frame x='40' y='20' w='8' h='9'/>"
    "</framelist><timeline name='walk'><keyframe frame='2' time='10'/></timeline></seq>";

class AnimatedTextureTest : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    // Every test's sheet is 64x64, the bounds the clipping test checks against.
    WriteImage("anims/sheet.png", 64, 64);
  }
};

TEST_F(AnimatedTextureTest, NamesAreFoundLowerCasedAndCachedAsGiven) {
  Write("anims/test.xml", kTwoFrames);
  // The path is lower-cased and given ".xml", and the options after '?' are kept; a name that
  // already has an extension keeps it.
  EXPECT_STREQ(FindAnimationFile("Anims/Test?keepsurface").CStr(), "anims/test.xml?keepsurface");
  EXPECT_STREQ(FindAnimationFile("a/B.XML").CStr(), "a/b.xml");

  TAnimatedTextureHandle texture = Load("Anims/Test?keepsurface,norotate");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetLoadState(), kAssetLoaded);
  // The cache is keyed by the name as given: that exact string is found, the lower-cased plain
  // name is not.
  EXPECT_EQ(FindAnimatedTexture("Anims/Test?keepsurface,norotate"), texture);
  EXPECT_FALSE(FindAnimatedTexture("anims/test"));
  EXPECT_EQ(GetAnimatedTexture("Anims/Test?keepsurface,norotate", false), texture);
  EXPECT_STREQ(texture->GetFileName().CStr(), "Anims/Test?keepsurface,norotate");
  EXPECT_TRUE(texture->GetData().keepSurface);
  EXPECT_TRUE(texture->IsNoRotate());
  // The directory keeps the caller's casing.
  EXPECT_STREQ(texture->GetData().directory.CStr(), "Anims/");
  // The name's options travel with the image name.
  EXPECT_STREQ(texture->GetData().imageName.CStr(), "sheet.png?keepsurface,norotate");

  // A missing file gives nothing, and says nothing.
  EXPECT_FALSE(GetAnimatedTexture("anims/missing", true));
  EXPECT_EQ(LogLines("missing"), 0);
}

TEST_F(AnimatedTextureTest, TheImageOptionReplacesTheFilesImage) {
  Write("anims/test.xml", kTwoFrames);
  WriteImage("anims/other.png", 32, 16);
  TAnimatedTextureHandle texture = Load("anims/test?image=other.png,keepsurface");
  ASSERT_TRUE(texture);
  // The option's value replaces the file's sheet.png, and the whole option string still travels
  // with it.
  EXPECT_STREQ(texture->GetData().imageName.CStr(), "other.png?image=other.png,keepsurface");
}

TEST_F(AnimatedTextureTest, FramesAreMeasuredAndChosenByIndex) {
  Write("anims/test.xml", kTwoFrames);
  TAnimatedTextureHandle texture = Load("anims/test");
  ASSERT_EQ(texture->GetFrameCount(), 2);
  const TRect rect = texture->GetFrameRect(0);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  // Right is x + w and bottom y + h: 10 + 30 = 40, 20 + 40 = 60. Index 2 is past the end and gives
  // an empty rectangle; index -1 gives a zero registration point.
  EXPECT_EQ(rect.right, 40);
  EXPECT_EQ(rect.bottom, 60);
  EXPECT_EQ(texture->GetFrameRect(2).right, 0);
  EXPECT_EQ(texture->GetFrameRegPoint(0).x, 5);
  EXPECT_EQ(texture->GetFrameRegPoint(-1).y, 0);

  EXPECT_EQ(texture->GetWidth(), 30);  // frame 0 is current at first
  texture->SetCurrentFrame(1);
  EXPECT_EQ(texture->GetHeight(), 9);
  texture->SetCurrentFrame(2);  // the frame count: ignored
  EXPECT_EQ(texture->GetCurrentFrameIndex(), 1);
  texture->SetCurrentFrame(-1);  // none
  EXPECT_EQ(texture->GetWidth(), 0);
  EXPECT_FALSE(texture->GetCurrentFrame());

  TKeyFramedAnimationHandle walk = texture->FindAnimation("walk");
  ASSERT_TRUE(walk);
  EXPECT_EQ(walk->GetAnimatedTexture(), texture);
  EXPECT_FALSE(texture->FindAnimation("Walk"));
}

TEST_F(AnimatedTextureTest, FramesOutsideTheSheetAreClippedToIt) {
  Write("anims/wide.xml",
        "<seq><img name='sheet.png'/><framelist>"
        "<frame x='10' y='20' w='30' h='40'/><frame x='50' y='60' w='30' h='40'/>"
        "<frame x='100' y='0' w='8' h='8'/><frame x='10' y='10' w='-5' h='4'/>"
        "</framelist></seq>");
  TAnimatedTextureHandle texture = Load("anims/wide");
  ASSERT_TRUE(texture);
  const struct {
    int32_t left, top, right, bottom;
  } expected[] = {{10, 20, 40, 60}, {50, 60, 64, 64}, {64, 0, 64, 8}, {10, 10, 10, 14}};
  for (int32_t i = 0; i < 4; ++i) {
    const TRect rect = texture->GetFrameRect(i);
    EXPECT_EQ(std::vector<int32_t>({rect.left, rect.top, rect.right, rect.bottom}),
              std::vector<int32_t>({expected[i].left, expected[i].top, expected[i].right, expected[i].bottom}))
        << "frame " << i;
    texture->SetCurrentFrame(i);
    ASSERT_TRUE(texture->GetCurrentFrame());
    EXPECT_EQ(texture->GetCurrentFrame()->GetWidth(), expected[i].right - expected[i].left) << "frame " << i;
    EXPECT_EQ(texture->GetCurrentFrame()->GetHeight(), expected[i].bottom - expected[i].top) << "frame " << i;
  }
  EXPECT_EQ(LogLines("anims/wide"), 1) << "one line for the file";
}

TEST_F(AnimatedTextureTest, AtlasFramesAreTakenFromTheCacheByNameWithoutOptions) {
  Write("anims/test.xml", kTwoFrames);
  // The fakes are cached under the name without its options plus the frame index, which is how the
  // atlas frames are looked up.
  auto first = std::make_shared<TFakeTexture>(30, 40);
  auto second = std::make_shared<TFakeTexture>(8, 9);
  mManager.AddAsset("anims/test[0]", first);
  mManager.AddAsset("anims/test[1]", second);
  TAnimatedTextureHandle texture = CreateAnimatedTexture("anims/test?proxyload", false);
  EXPECT_EQ(texture->GetLoadState(), kAssetNotLoaded);  // waits for the atlas
  texture->LoadNow();
  ASSERT_EQ(texture->GetLoadState(), kAssetLoaded);
  texture->GetData().UseAtlasFrames();
  texture->SetCurrentFrame(1);
  EXPECT_EQ(texture->GetCurrentFrame(), second);
}

TEST_F(AnimatedTextureTest, OldChunkedFilesLoadOnlyWhenSwitchedOn) {
  // ANIM, IMGN and FRMS with no frames: the smallest chunked file.
  auto number = [](uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
  auto text = [&](const std::string& value) { return number(uint32_t(value.size())) + value; };
  const std::string anm = "ANIM" + number(0) + number(2) + text("") + text("") + "IMGN" + number(0) +
                          number(0) + number(64) + number(64) + text("sheet.png") + text("") + "FRMS" + number(0);
  Write("anims/old.anm", anm);
  // With the setting off, no asset is made.
  EXPECT_FALSE(CreateAnimationAsset("anims/old.anm"));
  SetGlobalSetting("animreadoldscript", "1");
  TAssetHandle asset = CreateAnimationAsset("anims/old.anm");
  ASSERT_TRUE(asset);
  asset->LoadNow();
  EXPECT_EQ(asset->GetLoadState(), kAssetLoaded);

  // The asset manager makes animated textures of both kinds by name.
  Write("anims/test.xml", kTwoFrames);
  // Bare names are enough: "anims/test" finds the XML file, and "anims/old" the chunked one, since
  // the setting is still on.
  TAssetHandle byName = mManager.LoadAsset("anims/test", true, false);
  EXPECT_TRUE(KindCast<TAnimatedTexture>(byName));
  EXPECT_TRUE(KindCast<TAnimatedTexture>(mManager.LoadAsset("anims/old", true, false)));
}

}  // namespace
}  // namespace TL50
