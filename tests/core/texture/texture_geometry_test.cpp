// Quad geometry shared by every texture, proxies into pages, and the null
// texture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/asset/asset_manager.h"
#include "core/asset/kind_cast.h"
#include "core/settings/global_settings.h"
#include "core/texture/null_texture.h"
#include "core/texture/proxy_texture.h"
#include "tests/core/render/render_test_support.h"
#include "tests/core/texture/fake_texture.h"

namespace TL50 {
namespace {

// Bounds of a drawn quad, needed because flipped or turned quads do not keep their top-left corner
// first.
struct TBox {
  float left, top, right, bottom;
};

// Joins the four edges with commas so a whole rectangle is compared, and shown on failure, as one
// string.
std::string Text(const TRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Starts from corner 0 and widens over corners 1 to 3, so the order in which GetQuadCorners writes
// them does not matter.
TBox BoundingBox(const TVec2 corners[4]) {
  TBox box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (int i = 1; i < 4; ++i) {
    box.left = std::min(box.left, corners[i].x);
    box.right = std::max(box.right, corners[i].x);
    box.top = std::min(box.top, corners[i].y);
    box.bottom = std::max(box.bottom, corners[i].y);
  }
  return box;
}

// For the 20 x 10 texture, centred spans -10..10 by -5..5 about the position, and
// kDrawExplicitCenter puts the top-left corner there (0..20). A horizontal flip alone mirrors that
// to -20..0, while kDrawFlipInside keeps 0..20 and moves texture coordinate (0, 0) to (20, 0).
TEST(TextureGeometryTest, FlipsMirrorAroundTheDrawPositionOrInsideTheQuad) {
  TFakeTexture texture(20, 10);
  struct TCase {
    const char* what;
    int32_t flags;
    TBox box;
    TVec2 firstCorner;  // where texture coordinate (0, 0) lands
  } cases[] = {
      {"centred", 0, {-10, -5, 10, 5}, TVec2(-10, -5)},
      {"centred, flipped", kDrawFlipHorizontal, {-10, -5, 10, 5}, TVec2(10, -5)},
      {"corner at the position", kDrawExplicitCenter, {0, 0, 20, 10}, TVec2(0, 0)},
      {"corner, flipped around the position", kDrawExplicitCenter | kDrawFlipHorizontal, {-20, 0, 0, 10}, TVec2(0, 0)},
      {"corner, flipped inside", kDrawExplicitCenter | kDrawFlipHorizontal | kDrawFlipInside, {0, 0, 20, 10},
       TVec2(20, 0)},
      {"corner, flipped vertically inside", kDrawExplicitCenter | kDrawFlipVertical | kDrawFlipInside,
       {0, 0, 20, 10}, TVec2(0, 10)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TDrawSpec spec(100, 200, 1.0f, 1.0f, c.flags);
    TVec2 corners[4];
    texture.GetQuadCorners(spec, corners, nullptr);
    const TBox box = BoundingBox(corners);
    EXPECT_FLOAT_EQ(box.left, c.box.left + 100);
    EXPECT_FLOAT_EQ(box.top, c.box.top + 200);
    EXPECT_FLOAT_EQ(box.right, c.box.right + 100);
    EXPECT_FLOAT_EQ(box.bottom, c.box.bottom + 200);
    // The box cannot tell a flip inside from no flip, so the first corner shows which way the
    // texture runs.
    EXPECT_EQ(corners[0], TVec2(c.firstCorner.x + 100, c.firstCorner.y + 200));
  }
}

// Source (10, 20)-(30, 60) of the 100 x 80 texture gives a 20 x 40 quad and texture coordinates
// from 10/100 = 0.1, 20/80 = 0.25 to 30/100 = 0.3, 60/80 = 0.75.
TEST(TextureGeometryTest, SourceRectanglesAndTurnedSources) {
  TFakeTexture texture(100, 80);
  TDrawSpec spec;
  spec.flags = kDrawSourceRect | kDrawExplicitCenter;
  spec.sourceRect.Set(10, 20, 30, 60);
  TVec2 corners[4];
  TVec2 uv[2];
  texture.GetQuadCorners(spec, corners, uv);
  EXPECT_EQ(corners[2], TVec2(20, 40));
  EXPECT_EQ(uv[0], TVec2(0.1f, 0.25f));
  EXPECT_EQ(uv[1], TVec2(0.3f, 0.75f));

  // Stored turned: a 40 x 20 quad whose first corner is its top-right one.
  spec.flags |= kDrawRotated;
  texture.GetQuadCorners(spec, corners, nullptr);
  EXPECT_EQ(corners[0], TVec2(40, 0));
  EXPECT_EQ(corners[2], TVec2(0, 20));
  const TBox box = BoundingBox(corners);
  EXPECT_EQ(box.right - box.left, 40);
  EXPECT_EQ(box.bottom - box.top, 20);
}

// Rectangle (128, 64)-(192, 128) on the 256 x 256 page gives fractions 0.5 and 0.25 and width
// 0.25. rotated starts true, so the check shows that GetSourceRect writes false.
TEST(TextureGeometryTest, ProxiesDrawTheirRectangleOfThePage) {
  auto page = std::make_shared<TFakeTexture>(256, 256);
  TProxyTextureHandle plain = CreateProxyTexture("plain?norotate", page, TRect(128, 64, 192, 128));
  TTextureSourceRect fraction;
  bool rotated = true;
  ASSERT_TRUE(plain->GetSourceRect(fraction, rotated));
  EXPECT_FALSE(rotated);
  EXPECT_FLOAT_EQ(fraction.u, 0.5f);
  EXPECT_FLOAT_EQ(fraction.v, 0.25f);
  EXPECT_FLOAT_EQ(fraction.width, 0.25f);
  EXPECT_TRUE(plain->IsNoRotate());
  EXPECT_EQ(plain->GetLoadState(), kAssetLoaded);
  // A whole draw of the proxy reaches the page as a draw of the proxy's rectangle with
  // kDrawSourceRect.
  plain->Draw(TDrawSpec());
  ASSERT_EQ(page->fake.draws.size(), 1u);
  EXPECT_EQ(Text(page->fake.draws[0].sourceRect), "128,64,192,128");
  EXPECT_EQ(page->fake.draws[0].flags, kDrawSourceRect);

  // This overload takes the rectangle before the page, plus a turned flag. The 40 x 100 page area
  // reports as 100 x 40, and part (0, 0)-(10, 5) lands as a 5 x 10 area at the rectangle's origin,
  // drawn with kDrawRotated added.
  TProxyTextureHandle turned = CreateProxyTexture("turned", TRect(64, 32, 104, 132), page, true);
  EXPECT_EQ(turned->GetWidth(), 100);
  EXPECT_EQ(turned->GetHeight(), 40);
  EXPECT_FALSE(turned->IsNoRotate());
  TDrawSpec part;
  part.flags = kDrawSourceRect;
  part.sourceRect.Set(0, 0, 10, 5);
  turned->Draw(part);
  ASSERT_EQ(page->fake.draws.size(), 2u);
  EXPECT_EQ(Text(page->fake.draws[1].sourceRect), "64,32,69,42");
  EXPECT_EQ(page->fake.draws[1].flags, kDrawSourceRect | kDrawRotated);

  EXPECT_EQ(CreateProxyTexture("none", TRect(0, 0, 1, 1), nullptr, false), nullptr);
}

TEST(TextureGeometryTest, ResolvingAndKindsOfTheSmallTextures) {
  auto page = std::make_shared<TFakeTexture>(64, 64);
  TProxyTextureHandle inner = CreateProxyTexture("inner", TRect(0, 0, 8, 8), page, false);
  TProxyTextureHandle outer = CreateProxyTexture("outer", TRect(0, 0, 4, 4), inner, false);
  // Resolving walks through both proxies to the page, and the null texture resolves to no surface.
  EXPECT_EQ(ResolveSurfaceTexture(outer), page);
  EXPECT_EQ(ResolveSurfaceTexture(GetNullTexture()), nullptr);

  std::shared_ptr<TNullTexture> null = GetNullTexture();
  // Each call answers the same shared null texture.
  EXPECT_EQ(null, GetNullTexture());
  EXPECT_TRUE(null->IsKindOf(TTexture::GetClassId()));
  EXPECT_FALSE(null->IsKindOf(TSurfaceTexture::GetClassId()));
  EXPECT_TRUE(null->IsNoRotate());
  EXPECT_EQ(null->GetWidth(), 0);
  uint32_t* pixels = nullptr;
  int32_t pitch = 0;
  EXPECT_FALSE(null->Lock(&pixels, &pitch, kLockReadOnly));
  EXPECT_FALSE(outer->Lock(&pixels, &pitch, kLockReadOnly));
  EXPECT_FALSE(outer->Save("x.png", 1.0f));
}

// GetTexture answers an animated texture too, but gives null for a cached asset that is not a
// texture, which FindCachedAsset still finds.
TEST(TextureLookupTest, GetTextureAnswersTheCachedTextureOfAnyKind) {
  TAssetManager assets;
  ASSERT_EQ(GetAssetManager(), &assets);
  auto animated = std::make_shared<TFakeAnimated>();
  auto other = std::make_shared<TAsset>();
  assets.AddAsset("anim/door.xml", animated);
  assets.AddAsset("scripts/door.lua", other);
  EXPECT_EQ(GetTexture("anim/door.xml"), animated);
  EXPECT_EQ(GetTexture("scripts/door.lua"), nullptr);
  EXPECT_EQ(FindTexture("scripts/door.lua"), nullptr);
  EXPECT_EQ(FindCachedAsset("scripts/door.lua"), other);
  EXPECT_EQ(GetTexture(""), nullptr);
}

// DrawAt records nothing outside Begin2d.
TEST_F(RendererTest, DrawAtBuildsATurnedSpecAndHonoursFixDrawSprite) {
  auto texture = std::make_shared<TFakeTexture>(8, 8);
  texture->DrawAt(10, 20, 0.5f, 2.0f, 0.0f, kDrawFlipHorizontal);
  EXPECT_TRUE(texture->fake.draws.empty()) << "only inside the 2D state";

  ASSERT_TRUE(mRenderer->BeginDraw());
  ASSERT_TRUE(mRenderer->Begin2d());
  // A quarter turn at scale 2 turns the transform's x axis to (0, 2), and its third row holds the
  // position (10, 20, 1).
  texture->DrawAt(10, 20, 0.5f, 2.0f, float(M_PI / 2), kDrawFlipHorizontal);
  // With 'fixdrawsprite' on, the flip is dropped from the draw. Clearing it afterwards keeps the
  // setting from reaching other tests.
  SetGlobalSetting("fixdrawsprite", "1");
  texture->DrawAt(10, 20, 0.5f, 1.0f, 0.0f, kDrawFlipHorizontal);
  SetGlobalSetting("fixdrawsprite", "");
  ASSERT_EQ(texture->fake.draws.size(), 2u);
  const TDrawSpec& turned = texture->fake.draws[0];
  EXPECT_EQ(turned.flags, kDrawFlipHorizontal);
  EXPECT_FLOAT_EQ(turned.alpha, 0.5f);
  EXPECT_NEAR(turned.transform[0].x, 0.0f, 1e-6f);
  EXPECT_NEAR(turned.transform[0].y, 2.0f, 1e-6f);
  EXPECT_EQ(turned.transform[2], TVec3(10, 20, 1));
  EXPECT_EQ(texture->fake.draws[1].flags, 0);
}

}  // namespace
}  // namespace TL50
