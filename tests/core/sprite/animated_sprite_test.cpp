/*
 * Tests TAnimatedSprite on one shared animated texture, "anims/sheet", whose six frame textures
 * are replaced by journal textures, so each draw records "f" plus its frame index. Every sprite
 * from Make points at that same sheet, so the tests check that each sprite draws and measures its
 * own frame even when a sibling or child has just set another frame on the shared texture. The
 * tests also cover frame -1 and out-of-range frames, and timelines that play only while drawn and
 * pause down a tree. The keyframe frame attributes in the XML are one-based, while sprite frames
 * are zero-based: keyframe frame='1' shows sprite frame 0.
 */
#include "core/sprite/animated_sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/anim/anim_test_support.h"
#include "tests/core/sprite/sprite_test_support.h"

namespace TL50 {
namespace {

using Names = std::vector<std::string>;

// Six 16x16 frames with their registration points at (2, 3); frame 6 has a
// transform and half alpha.
const char kSheet[] =
    "<seq><img name='sheet.png' w='96' h='16'/><framelist>"
    "<frame x='0' w='16' h='16' regx='2' regy='3'/><frame x='16' w='16' h='16'/>"
    "<frame x='32' w='16' h='16'/><frame x='48' w='16' h='16'/><frame x='64' w='16' h='16'/>"
    "<frame x='80' w='16' h='16' alpha='0.5' xform='0 1 -1 0 0 0'/></framelist>"
    "<timeline name='walk'><keyframe frame='1' time='100'/><keyframe frame='2' time='100'/></timeline>"
    "<timeline name='stop'><keyframe frame='3' time='pause'/><keyframe frame='4' time='100'/></timeline>"
    "<timeline name='away'><keyframe frame='2' time='100'/><keyframe switchtotimeline='anims/other&lt;glow&gt;'/>"
    "</timeline></seq>";

// The second file has three 8x8 frames, and its single timeline "glow" shows keyframe frame='3',
// which is sprite frame 2; the "away" timeline of kSheet switches into it.
const char kOther[] =
    "<seq><img name='sheet.png' w='96' h='16'/><framelist><frame w='8' h='8'/><frame w='8' h='8'/>"
    "<frame w='8' h='8'/></framelist><timeline name='glow'><keyframe frame='3' time='1000'/></timeline></seq>";

// SetUp writes the image and both XML files before loading, so the sheet and the file its timeline
// switches to are both present.
class AnimatedSpriteTest : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    WriteImage("anims/sheet.png", 96, 16);
    Write("anims/sheet.xml", kSheet);
    Write("anims/other.xml", kOther);
    sheet = Load("anims/sheet");
    ASSERT_TRUE(sheet);
    JournalFrames(sheet, "f");
  }

  // Frame textures that write their draws into the journal as prefix and
  // index.
  void JournalFrames(const TAnimatedTextureHandle& texture, const std::string& prefix) {
    // The frames are swapped in place inside the texture's own data, so sprites that draw the
    // sheet reach the journal textures; each one is 16x16 like the frames in kSheet.
    std::vector<TTextureHandle>& frames = texture->GetData().frameTextures;
    for (size_t i = 0; i < frames.size(); ++i) {
      frames[i] = std::make_shared<TJournalTexture>(prefix + std::to_string(i), &journal, 16, 16);
    }
  }

  // Each call makes a new sprite, but all of them share the one sheet loaded in SetUp.
  TAnimatedSpriteHandle Make(int32_t layer = 0) {
    TAnimatedSpriteHandle sprite = TAnimatedSprite::Create(layer);
    sprite->SetTexture(sheet);
    return sprite;
  }

  TAnimatedTextureHandle sheet;
  std::vector<TJournalDraw> journal;
};

TEST_F(AnimatedSpriteTest, SpritesSharingATextureShowTheirOwnFrames) {
  TSpriteHandle root = TSprite::Create(0);
  TAnimatedSpriteHandle two = Make(0);
  TAnimatedSpriteHandle five = Make(1);
  two->SetFrame(2);
  five->SetFrame(5);
  root->AddChild(two);
  root->AddChild(five);
  root->Draw(TDrawSpec(), kSpriteWholeTree);
  // Layers 0 and 1 draw in that order, and each sprite shows its own frame from the shared sheet,
  // so the result is f2 then f5 rather than the same frame twice.
  EXPECT_EQ(DrawnNames(journal), (Names{"f2", "f5"}));

  // Frame 5 draws centred on its registration point, turned by its
  // transform and at half alpha; frame 0 takes (2, 3) as its centre.
  const TDrawSpec& turned = journal[1].spec;
  EXPECT_TRUE(turned.flags & kDrawExplicitCenter);
  EXPECT_FLOAT_EQ(turned.alpha, 0.5f);
  // The value 1 comes from frame 5's xform='0 1 -1 0 0 0' in kSheet.
  EXPECT_FLOAT_EQ(turned.transform[0].y, 1.0f);
  journal.clear();
  two->SetFrame(0);
  two->Draw(TDrawSpec(), 0);
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_FLOAT_EQ(journal[0].spec.center.x, 2.0f);
  EXPECT_FLOAT_EQ(journal[0].spec.center.y, 3.0f);

  // Measured on its own frame around the registration point.
  const TRect rect = two->GetRect(TDrawSpec(), 0);
  // The 16x16 frame 0 has its registration point (2, 3) at the origin, so it spans -2..14 across
  // and -3..13 down.
  EXPECT_EQ(rect.left, -2);
  EXPECT_EQ(rect.top, -3);
  EXPECT_EQ(rect.right, 14);
  EXPECT_EQ(rect.bottom, 13);
  // The explicit-centre flag appears only on the spec handed to the texture; the sprite's own spec
  // keeps it clear.
  EXPECT_FALSE(two->GetDrawSpec().flags & kDrawExplicitCenter);

  // A child drawn behind on the same texture leaves the parent its frame.
  journal.clear();
  // The layer -1 child draws first and sets frame 4 on the shared sheet, yet the parent still
  // draws its own f0 after it.
  TAnimatedSpriteHandle behind = Make(-1);
  behind->SetFrame(4);
  two->AddChild(behind);
  two->Draw(TDrawSpec(), kSpriteWholeTree);
  EXPECT_EQ(DrawnNames(journal), (Names{"f4", "f0"}));
}

TEST_F(AnimatedSpriteTest, ASpriteDrawsAndMeasuresItsOwnFrameBesideChildrenSharingItsTexture) {
  TAnimatedSpriteHandle parent = Make();
  TAnimatedSpriteHandle behind = Make(-1);
  parent->AddChild(behind);
  parent->SetFrame(5);
  behind->SetFrame(2);
  parent->GetDrawSpec().transform[2].x = 100.0f;
  parent->Draw(TDrawSpec(), kSpriteWholeTree);
  EXPECT_EQ(DrawnNames(journal), (Names{"f2", "f5"}));

  // Measured as drawn, also after the child showed its frame: frame 5 is
  // turned a quarter round its registration point (2, 3), then moved by the
  // sprite.
  behind->GetRect(TDrawSpec(), 0);
  const TRect rect = parent->GetRect(TDrawSpec(), 0);
  // The child's GetRect just above left the sheet on frame 2, yet the parent is still measured on
  // frame 5: it spans 16 across and down, moved 100 to the right.
  EXPECT_EQ(rect.left, 87);
  EXPECT_EQ(rect.top, -2);
  EXPECT_EQ(rect.right, 103);
  EXPECT_EQ(rect.bottom, 14);
}

TEST_F(AnimatedSpriteTest, FrameMinusOneHidesThePictureNotTheChildren) {
  TAnimatedSpriteHandle parent = Make();
  TAnimatedSpriteHandle child = Make();
  child->SetFrame(1);
  parent->AddChild(child);
  parent->SetFrame(-1);
  parent->Draw(TDrawSpec(), kSpriteWholeTree);
  EXPECT_EQ(DrawnNames(journal), (Names{"f1"}));

  // The texture's current index is saved here to show that the out-of-range frame below is kept by
  // the sprite and never passed to the sheet.
  const int32_t shown = sheet->GetCurrentFrameIndex();
  parent->SetFrame(6);  // the frame count: kept by the sprite, not shown
  EXPECT_EQ(parent->GetFrame(), 6);
  EXPECT_EQ(sheet->GetCurrentFrameIndex(), shown);
  parent->SetFrame(-2);  // ignored
  EXPECT_EQ(parent->GetFrame(), 6);
  // kSheet has six frames, so the valid indices are 0 to 5, and 6 is one past the end.
  EXPECT_EQ(parent->GetFrameCount(), 6);
}

TEST_F(AnimatedSpriteTest, PlayingAdvancesOnlyWhileDrawnAndAMissingNameStops) {
  TAnimatedSpriteHandle sprite = Make();
  sprite->PlayAnimation("walk");
  ASSERT_TRUE(sprite->IsPlaying(0));
  // At time 0 "walk" shows its first keyframe, frame='1', which is frame 0; after 100 ms it moves
  // to frame='2', which is frame 1.
  sprite->Draw(TDrawSpec(), 0);
  EXPECT_EQ(sprite->GetFrame(), 0);
  mTime.Advance(100);
  sprite->Draw(TDrawSpec(), 0);
  EXPECT_EQ(sprite->GetFrame(), 1);

  sprite->SetVisible(false);  // hidden: the animation holds
  mTime.Advance(100);
  sprite->Draw(TDrawSpec(), 0);
  // The instance's texture frame stays at 1 because time passed only while the sprite was hidden.
  EXPECT_EQ(sprite->GetInstance()->GetTextureFrame(), 1);
  EXPECT_TRUE(sprite->IsPlaying(0));

  // An unknown name drops the instance and stops playing, but the sprite keeps showing its last
  // frame, 1.
  sprite->PlayAnimation("nothing");
  EXPECT_FALSE(sprite->GetInstance());
  EXPECT_FALSE(sprite->IsPlaying(0));
  EXPECT_EQ(sprite->GetFrame(), 1);
}

TEST_F(AnimatedSpriteTest, PausingReachesChildrenToTheDepth) {
  TAnimatedSpriteHandle top = Make();
  TAnimatedSpriteHandle child = Make();
  TAnimatedSpriteHandle grandchild = Make();
  top->AddChild(child);
  child->AddChild(grandchild);
  grandchild->PlayAnimation("walk");
  // IsPlaying counts depth: 1 reaches only the direct child, and 2 reaches the grandchild that is
  // playing.
  EXPECT_FALSE(top->IsPlaying(1));
  EXPECT_TRUE(top->IsPlaying(2));
  EXPECT_TRUE(child->IsPlaying(1));

  child->PlayAnimation("stop");  // reaches its pause keyframe at once
  top->Draw(TDrawSpec(), kSpriteWholeTree);
  // The first keyframe of "stop" is frame='3', which is frame 2.
  EXPECT_EQ(child->GetFrame(), 2);
  // A depth of 2 reaches the grandchild, so the 500 ms that pass leave it on frame 0.
  top->SetPaused(true, 2);
  mTime.Advance(500);
  top->Draw(TDrawSpec(), kSpriteWholeTree);
  EXPECT_EQ(grandchild->GetFrame(), 0);
  top->SetPaused(false, 2);  // also moves the child past its pause
  top->Draw(TDrawSpec(), kSpriteWholeTree);
  // After resuming, the child leaves its pause for the next keyframe, frame='4', which is frame 3.
  EXPECT_EQ(child->GetFrame(), 3);
  mTime.Advance(100);
  top->Draw(TDrawSpec(), kSpriteWholeTree);
  // Only 100 ms of running time have passed since the pause, enough for walk's first keyframe, so
  // the paused 500 ms were not counted.
  EXPECT_EQ(grandchild->GetFrame(), 1);
}

// "away" shows frame 1 for 100 ms, then switches to timeline glow in anims/other (the &lt; and
// &gt; are XML escapes), which loads that file as a new texture.
TEST_F(AnimatedSpriteTest, ASwitchIntoAnotherFileHandsItsTextureToTheSprite) {
  TAnimatedSpriteHandle sprite = Make();
  sprite->PlayAnimation("away");
  sprite->Draw(TDrawSpec(), 0);
  mTime.Advance(100);
  sprite->Draw(TDrawSpec(), 0);
  TAnimatedTextureHandle other = sprite->GetAnimatedTexture();
  ASSERT_TRUE(other);
  EXPECT_STREQ(other->GetFileName().CStr(), "anims/other");
  EXPECT_EQ(sprite->GetTexture(), other);
  // The frame the new timeline shows, not the 0 a new texture starts at.
  EXPECT_EQ(sprite->GetFrame(), 2);
  EXPECT_EQ(sprite->GetInstance()->GetTextureFrame(), 2);
}

TEST_F(AnimatedSpriteTest, APlainTextureHasOneFrameAndPlaysNothing) {
  TAnimatedSpriteHandle sprite = TAnimatedSprite::Create(0);
  sprite->SetTexture(std::make_shared<TJournalTexture>("plain", &journal));
  // A texture that is not animated counts as one frame, and there is no timeline for PlayAnimation
  // to find.
  EXPECT_EQ(sprite->GetFrameCount(), 1);
  EXPECT_FALSE(sprite->GetAnimatedTexture());
  sprite->PlayAnimation("walk");
  EXPECT_FALSE(sprite->IsPlaying(0));
  sprite->Draw(TDrawSpec(), 0);
  EXPECT_EQ(DrawnNames(journal), (Names{"plain"}));
}

}  // namespace
}  // namespace TL50
