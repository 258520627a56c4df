// An atlas on the OpenGL device under Xvfb and Mesa: a tall image the
// packer stores turned on its page draws upright through its proxy.
#include <filesystem>
#include <vector>

#include "core/asset/asset_manager.h"
#include "core/asset/kind_cast.h"
#include "core/atlas/texture_atlas.h"
#include "core/effect/effect_2d.h"
#include "core/file/asset_map.h"
#include "core/file/folders.h"
#include "core/image/png_image.h"
#include "core/texture/draw_spec.h"
#include "core/texture/proxy_texture.h"
#include "core/texture/surface_texture.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/platform/renderer/gl_test_context.h"
#include "tests/platform/renderer/renderer_impl_fixture.h"

namespace TL50 {
namespace {

// An 8 x 12 image that shows which way up it is: a red top row, a green
// left column, a yellow corner pixel at the bottom right, blue elsewhere.
uint32_t TallPixel(int32_t x, int32_t y) {
  if (x == 7 && y == 11) return 0xFFFFFF00u;
  if (y == 0) return 0xFFFF0000u;
  if (x == 0) return 0xFF00FF00u;
  return 0xFF0000FFu | (uint32_t(x * 16) << 8);
}

class AtlasGoldenTest : public RendererImplTest {
 protected:
  void SetUp() override {}

  void TearDown() override {
    mAssets.reset();
    RendererImplTest::TearDown();
  }

  TFileTestTree mTree;
  TGlTestContext mContext;
  std::unique_ptr<TAssetManager> mAssets;
};

TEST_F(AtlasGoldenTest, ATurnedImageDrawsUprightThroughItsProxy) {
  std::string problem;
  ASSERT_TRUE(mContext.Open(16, 16, &problem)) << problem;
  Start(mContext.GetDevice(), 16, 16);
  InstallTextures();
  mTree.MakeFolder("user");
  mTree.MakeFolder("assets/images");
  SetDataFolders(mTree.Path("user").c_str(), mTree.Path("user").c_str(), mTree.Path("user").c_str());
  mAssets = std::make_unique<TAssetManager>();

  std::vector<uint32_t> pixels(8 * 12);
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 8; ++x) pixels[size_t(y * 8 + x)] = TallPixel(x, y);
  }
  ASSERT_TRUE(SavePngFile("user:tall.png", 1.0f, 8, 12, 8 * 4, pixels.data()));
  std::filesystem::rename(mTree.Path("user/tall.png"), mTree.Path("assets/images/tall.png"));
  BuildAssetMap();

  TTextureAtlasHandle atlas = TTextureAtlas::Create("golden");
  atlas->AddAtlasImage("images/tall.png");
  atlas->StartBuild(true);
  ASSERT_EQ(atlas->GetLoadState(), kAssetLoaded);
  std::shared_ptr<TProxyTexture> proxy = KindCast<TProxyTexture>(FindTexture("images/tall.png"));
  ASSERT_NE(proxy, nullptr);
  ASSERT_TRUE(proxy->IsRotated()) << "the test draws a turned image";

  ASSERT_TRUE(mRenderer->BeginDraw());
  ASSERT_TRUE(mRenderer->Begin2d());
  mRenderer->GetDefaultEffect()->SetTextureFilter(0);
  proxy->Draw(TDrawSpec(4.0f, 2.0f, 1.0f, 1.0f, kDrawExplicitCenter));
  mRenderer->End2d();
  mRenderer->EndDraw(1);
  const TGoldenPicture picture = mContext.Picture();
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      const bool inside = x >= 4 && x < 12 && y >= 2 && y < 14;
      EXPECT_EQ(picture.At(x, y), inside ? TallPixel(x - 4, y - 2) : 0xFF000000u) << x << ", " << y;
    }
  }
  EXPECT_EQ(CompareWithGolden("atlas_turned_image.png", picture, 0), "");
}

}  // namespace
}  // namespace TL50
