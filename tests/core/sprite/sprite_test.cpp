/*
 * Tests the TSprite tree against journal textures that record each draw's texture name and
 * combined draw spec. A sprite's children are ordered by layer around its own texture: children
 * with negative layers draw before it, all others after it, and children with equal layers keep
 * the order they were added in. The depth argument limits how many levels are drawn. The tests
 * also check how a child's spec combines with its parent's, how hidden sprites still count when
 * measured, that reparenting refuses loops, and that the live sprite count is published as a
 * global setting.
 */
#include "core/sprite/sprite.h"

#include <gtest/gtest.h>

#include "core/settings/global_settings.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/core/sprite/sprite_test_support.h"

namespace TL50 {
namespace {

using Names = std::vector<std::string>;

class SpriteTest : public ::testing::Test {
 protected:
  // Each sprite gets a 10x10 journal texture under the given name, drawn into the fixture's
  // journal.
  TSpriteHandle Make(const std::string& name, int32_t layer) {
    return TSprite::Create(layer, std::make_shared<TJournalTexture>(name, &journal));
  }

  TFileTestTree tree;  // for the log
  std::vector<TJournalDraw> journal;
};

TEST_F(SpriteTest, ChildrenDrawByLayerAroundTheParentsTexture) {
  TSpriteHandle parent = Make("parent", 0);
  TSpriteHandle front = Make("front", 5);
  TSpriteHandle behind = Make("behind", -1);
  TSpriteHandle firstTwo = Make("first2", 2);
  TSpriteHandle zero = Make("zero", 0);
  TSpriteHandle secondTwo = Make("second2", 2);
  TSpriteHandle moved = Make("moved", 9);
  for (const TSpriteHandle& child : {front, behind, firstTwo, zero, secondTwo, moved}) parent->AddChild(child);
  moved->SetLayer(1);  // re-sorts; the two of layer 2 keep their order
  behind->AddChild(Make("grandchild", 0));

  // The whole tree is drawn, so the grandchild draws right after its parent "behind", before the
  // top parent's own texture; "zero" has the parent's layer and still comes after it.
  parent->Draw(TDrawSpec(), kSpriteWholeTree);
  EXPECT_EQ(DrawnNames(journal),
            (Names{"behind", "grandchild", "parent", "zero", "moved", "first2", "second2", "front"}));

  journal.clear();
  parent->Draw(TDrawSpec(), 1);  // the children, not the grandchild
  EXPECT_EQ(DrawnNames(journal), (Names{"behind", "parent", "zero", "moved", "first2", "second2", "front"}));
  journal.clear();
  parent->Draw(TDrawSpec(), 0);
  EXPECT_EQ(DrawnNames(journal), (Names{"parent"}));

  // Many added without sorting, sorted once.
  TSpriteHandle bulk = Make("bulk", 0);
  // Passing true skips the sort on each add, so the children stay in the order added until
  // SortChildren puts layer 1 first.
  bulk->AddChild(Make("c", 3), true);
  bulk->AddChild(Make("a", 1), true);
  bulk->SortChildren();
  EXPECT_EQ(bulk->GetChildren()[0]->GetLayer(), 1);
}

TEST_F(SpriteTest, AChildsSpecCombinesWithItsParents) {
  TSpriteHandle parent = Make("parent", 0);
  TSpriteHandle child = Make("child", 1);
  TSpriteHandle own = Make("own", 2);
  parent->AddChild(child);
  parent->AddChild(own);
  TDrawSpec& parentSpec = parent->GetDrawSpec();
  parentSpec.transform.Scale(2.0f);
  parentSpec.transform[2] = TVec3(100.0f, 50.0f, 1.0f);
  parentSpec.alpha = 0.5f;
  parentSpec.flags = kDrawFlipHorizontal | kDrawSourceRect;
  parentSpec.blendMode = 3;
  child->GetDrawSpec().transform[2] = TVec3(10.0f, 0.0f, 1.0f);
  child->GetDrawSpec().alpha = 0.5f;
  child->GetDrawSpec().flags = kDrawFlipHorizontal;
  child->GetDrawSpec().color = TColor(1.0f, 0.0f, 0.0f, 1.0f);
  own->GetDrawSpec().blendMode = 2;

  parent->Draw(TDrawSpec(), kSpriteWholeTree);
  ASSERT_EQ(journal.size(), 3u);
  const TDrawSpec& drawn = journal[1].spec;
  // Alphas multiply: 0.5 × 0.5 = 0.25.
  EXPECT_FLOAT_EQ(drawn.alpha, 0.25f);
  EXPECT_EQ(drawn.flags, 0);  // the flips cancel; the parent's other bits stay its own
  // The child sets no blend mode of its own, so it takes the parent's 3; "own" sets 2, and that
  // value wins.
  EXPECT_EQ(drawn.blendMode, 3);
  EXPECT_FLOAT_EQ(drawn.color.g, 0.0f);  // colour is not passed down
  // The child's offset of 10 is scaled by the parent's 2 and added to the parent's 100, giving
  // 120.
  EXPECT_FLOAT_EQ(drawn.transform[2].x, 120.0f);
  EXPECT_FLOAT_EQ(drawn.transform[0].x, 2.0f);
  EXPECT_EQ(journal[2].spec.blendMode, 2);
}

TEST_F(SpriteTest, HiddenSpritesDrawNothingAndNeverHitButStillMeasure) {
  TSpriteHandle parent = TSprite::Create(0);
  // An empty tree measures as an inverted rectangle, so the union with any real rectangle replaces
  // it.
  EXPECT_EQ(parent->GetRect(TDrawSpec(), kSpriteWholeTree).left, 10000000);
  EXPECT_EQ(parent->GetRect(TDrawSpec(), kSpriteWholeTree).right, -10000000);

  TSpriteHandle child = Make("child", 0);  // 10 x 10, centred on its position
  child->GetDrawSpec().transform[2] = TVec3(20.0f, 30.0f, 1.0f);
  parent->AddChild(child);
  // The 10x10 child is centred on (20, 30), so it spans 15..25 across and 25..35 down.
  const TRect rect = parent->GetRect(TDrawSpec(), kSpriteWholeTree);
  EXPECT_EQ(rect.left, 15);
  EXPECT_EQ(rect.top, 25);
  EXPECT_EQ(rect.right, 25);
  EXPECT_EQ(rect.bottom, 35);

  struct Case {
    TPoint point;
    bool hit;
  };
  // The hit area is half-open: the left and top edges (15, 25) hit, while x 25 and y 35 fall
  // outside, as does x 14.
  const Case cases[] = {{{15, 25}, true}, {{24, 34}, true}, {{25, 30}, false}, {{20, 35}, false}, {{14, 30}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(parent->HitTest(c.point, TDrawSpec(), -1, kSpriteWholeTree), c.hit) << c.point.x << "," << c.point.y;
  }

  child->SetVisible(false);
  parent->Draw(TDrawSpec(), kSpriteWholeTree);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(child->HitTest(TPoint(20, 30), TDrawSpec(), -1, 0));
  // Being hidden stops drawing and hits but not measuring, so the rectangle still starts at 15.
  EXPECT_EQ(parent->GetRect(TDrawSpec(), kSpriteWholeTree).left, 15);
  parent->SetVisible(false);
  EXPECT_FALSE(parent->HitTest(TPoint(20, 30), TDrawSpec(), -1, kSpriteWholeTree));
}

TEST_F(SpriteTest, AddingMovesAChildAndRefusesLoops) {
  TSpriteHandle first = TSprite::Create(0);
  TSpriteHandle second = TSprite::Create(0);
  TSpriteHandle child = TSprite::Create(0);
  first->AddChild(child);
  // Adding a child that is already there changes nothing and leaves one child.
  first->AddChild(child);  // already there: nothing
  EXPECT_EQ(first->GetChildren().size(), 1u);

  // The caller passes the old parent's own handle: it is copied first.
  second->AddChild(first->GetChildren()[0]);
  EXPECT_TRUE(first->GetChildren().empty());
  ASSERT_EQ(second->GetChildren().size(), 1u);
  // The move takes the child out of the first parent's list and sets its parent pointer to the new
  // one.
  EXPECT_EQ(child->GetParent(), second.get());

  child->AddChild(child);
  child->AddChild(second);  // its grandparent
  EXPECT_TRUE(child->GetChildren().empty());
  // Each refused add, of itself and of its grandparent, writes one log line, so there are two.
  EXPECT_EQ(tree.CountLogLines("cannot be added below itself"), 2);

  // RemoveChild reports true only while the child is present; the second call finds nothing to
  // remove.
  EXPECT_TRUE(second->RemoveChild(child));
  EXPECT_FALSE(second->RemoveChild(child));
  EXPECT_EQ(child->GetParent(), nullptr);
  second->AddChild(child);
  second.reset();  // a parent that goes lets its children go
  EXPECT_EQ(child->GetParent(), nullptr);
}

TEST_F(SpriteTest, TheLiveCountIsPublished) {
  const int32_t before = TSprite::GetLiveCount();
  {
    TSpriteHandle a = TSprite::Create(0);
    TSpriteHandle b = TSprite::Create(0);
    TSpriteHandle c = TSprite::Create(0);
    c.reset();
    // Resetting c lowers the published count at once, leaving two more than before.
    EXPECT_EQ(GetGlobalSetting("current_sprite_count").ToInt(), before + 2);
  }
  EXPECT_EQ(GetGlobalSetting("current_sprite_count").ToInt(), before);
}

}  // namespace
}  // namespace TL50
