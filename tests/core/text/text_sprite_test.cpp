// Text sprites: anchors from the flags, the text drawn about its anchor
// under the parents' draw state, and bounds that leave the text out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/base/matrix.h"
#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/text/text_sprite.h"
#include "tests/core/render/render_test_support.h"

namespace TL50 {
namespace {

// The box around every pixel the recorded line lists cover.
struct TInk {
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  float Width() const { return right - left; }
  float Height() const { return bottom - top; }
};

class TextSpriteTest : public RendererTest {
 protected:
  void TearDown() override {
    TFontCache::ReleaseAll();
    THvMiniVecDraw::DestroyInstance();
    RendererTest::TearDown();
  }

  TInk DrawAndMeasure(TSprite& root, const TDrawSpec& spec) {
    mImpl->ClearCalls();
    EXPECT_TRUE(mRenderer->BeginDraw());
    EXPECT_TRUE(mRenderer->Begin2d());
    root.Draw(spec, kSpriteWholeTree);
    mRenderer->End2d();
    mRenderer->EndDraw(1);
    TInk ink;
    for (const TRecordedDraw& draw : mImpl->GetDraws()) {
      if (draw.primitiveType != kLineList || draw.kind != kScreenVertexKind) continue;
      for (int32_t i = 0; i < draw.vertexCount; ++i) {
        const TScreenVertex v = draw.Vertex<TScreenVertex>(i);
        ink.left = std::min(ink.left, v.position.x);
        ink.right = std::max(ink.right, v.position.x);
        ink.top = std::min(ink.top, v.position.y);
        ink.bottom = std::max(ink.bottom, v.position.y);
      }
    }
    return ink;
  }
};

TEST_F(TextSpriteTest, FlagsPlaceTheAnchorInTheBox) {
  const struct {
    int32_t flags;
    float x, y;
  } cases[] = {
      {0, 0, 0},
      {kHAlignCenter, 100, 0},
      {kHAlignRight, 200, 0},
      {kVAlignCenter, 0, 20},
      {kVAlignBottom | kHAlignRight, 200, 40},
      {kHAlignCenter | kVAlignCenter | kNoWrap, 100, 20},
  };
  for (const auto& c : cases) {
    auto sprite = TTextSprite::Create(200, 40, c.flags, TString(), 16, TColor(1, 1, 1, 1), 0);
    EXPECT_EQ(sprite->GetAnchor().x, c.x) << c.flags;
    EXPECT_EQ(sprite->GetAnchor().y, c.y) << c.flags;
    EXPECT_EQ(sprite->GetGraphic().GetFlags(), c.flags);
  }
  auto sprite = TTextSprite::Create(200, 40, 0, TString(), 16, TColor(1, 1, 1, 1), 3);
  EXPECT_STREQ(sprite->GetClassName(), "TTextSprite");
  EXPECT_TRUE(sprite->IsKindOf(TTextSprite::GetClassId()));
  EXPECT_TRUE(sprite->IsKindOf(TSprite::GetClassId()));
  EXPECT_EQ(sprite->GetLayer(), 3);
  EXPECT_EQ(sprite->GetGraphic().GetFontName(), TString("__DEFAULT"));
  EXPECT_EQ(sprite->GetGraphic().GetFontSize(), 16);
}

TEST_F(TextSpriteTest, TheTextIsLeftOutOfTheBoundsAndHitTest) {
  auto sprite = TTextSprite::Create(200, 40, kHAlignCenter | kVAlignCenter, TString(), 16, TColor(1, 1, 1, 1), 0);
  sprite->SetText("Ambervale");
  sprite->GetDrawSpec() = TDrawSpec(100, 100, 1.0f, 1.0f, 0);
  const TRect rect = sprite->GetRect(TDrawSpec(), kSpriteWholeTree);
  EXPECT_GT(rect.left, rect.right);
  EXPECT_FALSE(sprite->HitTest(TPoint(100, 100), TDrawSpec(), -1, kSpriteWholeTree));
  EXPECT_FALSE(sprite->HitTest(TPoint(100, 100), TDrawSpec(), 0, kSpriteWholeTree));

  // A texture counts (a quad centred on the position), and hits without a
  // pixel test.
  sprite->SetTexture(std::make_shared<TFakeTexture>(20, 10));
  EXPECT_TRUE(sprite->HitTest(TPoint(105, 103), TDrawSpec(), 255, kSpriteWholeTree));
  EXPECT_FALSE(sprite->HitTest(TPoint(112, 100), TDrawSpec(), 255, kSpriteWholeTree));
}

// Centred both ways at (100, 100) in a 200 x 40 box, the text sits inside
// (0, 80)-(200, 120) around (100, 100); a parent scaled by 2 doubles it
// about the anchor; a parent turned a quarter turn stands it on end there.
TEST_F(TextSpriteTest, TheTextHangsFromItsAnchorAndFollowsTheParent) {
  auto root = TSprite::Create(0);
  auto sprite = TTextSprite::Create(200, 40, kHAlignCenter | kVAlignCenter, TString(), 16, TColor(1, 1, 1, 1), 0);
  sprite->SetText("Ambervale");
  sprite->GetDrawSpec() = TDrawSpec(100, 100, 1.0f, 1.0f, 0);
  root->AddChild(sprite);

  const TInk plain = DrawAndMeasure(*root, TDrawSpec());
  EXPECT_GE(plain.left, 0.0f);
  EXPECT_LE(plain.right, 200.0f);
  EXPECT_GE(plain.top, 80.0f);
  EXPECT_LE(plain.bottom, 120.0f);
  EXPECT_GT(plain.Width(), 40.0f);
  EXPECT_NEAR((plain.left + plain.right) / 2.0f, 100.0f, 3.0f);
  EXPECT_NEAR((plain.top + plain.bottom) / 2.0f, 100.0f, 4.0f);

  // The parent's scale moves the anchor to (200, 200) and doubles the text.
  const TInk doubled = DrawAndMeasure(*root, TDrawSpec(0, 0, 1.0f, 2.0f, 0));
  EXPECT_NEAR(doubled.Width(), 2.0f * plain.Width(), 3.0f);
  EXPECT_NEAR(doubled.Height(), 2.0f * plain.Height(), 3.0f);
  EXPECT_NEAR((doubled.left + doubled.right) / 2.0f, 200.0f, 5.0f);
  EXPECT_NEAR((doubled.top + doubled.bottom) / 2.0f, 200.0f, 8.0f);

  // A quarter turn about the origin, then 300 pixels right, moves the
  // anchor to (200, 100).
  TDrawSpec turned;
  turned.transform = TMat3::Rotation(float(M_PI / 2.0));
  turned.transform.rows[2] = TVec3(300.0f, 0.0f, 1.0f);
  const TInk standing = DrawAndMeasure(*root, turned);
  EXPECT_NEAR(standing.Width(), plain.Height(), 3.0f);
  EXPECT_NEAR(standing.Height(), plain.Width(), 3.0f);
  EXPECT_NEAR((standing.left + standing.right) / 2.0f, 200.0f, 4.0f);
  EXPECT_NEAR((standing.top + standing.bottom) / 2.0f, 100.0f, 3.0f);

  // Hidden, or faded out at scale 0, nothing is drawn.
  EXPECT_LT(DrawAndMeasure(*root, TDrawSpec(0, 0, 1.0f, 0.0f, 0)).Width(), 0.0f);
  sprite->SetVisible(false);
  EXPECT_LT(DrawAndMeasure(*root, TDrawSpec()).Width(), 0.0f);
}

}  // namespace
}  // namespace TL50
