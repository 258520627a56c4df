// Sprites drawn by the renderer on the OpenGL device under Xvfb and Mesa:
// a sprite tree compared with a golden image, animation frames taken from an
// atlas page, and the pixel hit test, which draws into a 4 x 4 render target
// and reads one pixel back.
#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/asset/asset_manager.h"
#include "core/asset/kind_cast.h"
#include "core/atlas/texture_atlas.h"
#include "core/file/asset_map.h"
#include "core/settings/global_settings.h"
#include "core/sprite/animated_sprite.h"
#include "core/texture/animated_texture.h"
#include "core/texture/proxy_texture.h"
#include "core/texture/surface_texture.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/platform/renderer/gl_test_context.h"
#include "tests/platform/renderer/renderer_impl_fixture.h"

namespace TL50 {
namespace {

class SpriteGlTest : public RendererImplTest {
 protected:
  void SetUp() override {}

  // A device of that size, the platform's textures on it, and the
  // animation fixtures in the assets tree.
  void Open(int32_t width, int32_t height) {
    std::string problem;
    ASSERT_TRUE(mContext.Open(width, height, &problem)) << problem;
    Start(mContext.GetDevice(), width, height);
    InstallTextures();
    for (const char* name : {"sheet.png", "sheet.xml", "hit.png"}) {
      mTree.MakeFolder("assets/anims");
      std::filesystem::copy_file(std::filesystem::path(TRELLIS_ANIM_FIXTURE_DIR) / name,
                                 mTree.Path(std::string("assets/anims/") + name),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    BuildAssetMap();
    mAssets = std::make_unique<TAssetManager>();
    ASSERT_EQ(GetAssetManager(), mAssets.get());
  }

  void TearDown() override {
    mSheet.reset();
    mAssets.reset();
    RendererImplTest::TearDown();
  }

  TAnimatedSpriteHandle Frame(int32_t layer, float x, float y, int32_t frame) {
    TAnimatedSpriteHandle sprite = TAnimatedSprite::Create(layer);
    sprite->SetTexture(mSheet);
    sprite->SetFrame(frame);
    sprite->GetDrawSpec() = TDrawSpec(x, y, 1.0f, 1.0f, 0);
    return sprite;
  }

  // The fill colour of a frame of the sheet: inside its one-pixel border,
  // away from its number.
  uint32_t FillOf(int32_t frame) {
    if (mSheetPicture.width == 0) {
      EXPECT_TRUE(ReadPng(std::string(TRELLIS_ANIM_FIXTURE_DIR) + "/sheet.png", &mSheetPicture));
    }
    return mSheetPicture.At(frame * 32 + 2, 2);
  }

  TFileTestTree mTree;
  TGlTestContext mContext;
  std::unique_ptr<TAssetManager> mAssets;
  TAnimatedTextureHandle mSheet;
  TGoldenPicture mSheetPicture;
};

uint32_t Channel(uint32_t color, int shift) { return (color >> shift) & 0xFF; }

void ExpectColor(uint32_t actual, uint32_t expected, int tolerance, const char* what) {
  for (int shift : {0, 8, 16}) {
    EXPECT_NEAR(double(Channel(actual, shift)), double(Channel(expected, shift)), tolerance) << what;
  }
}

// Per channel: a * alpha + b * (1 - alpha).
uint32_t Mix(uint32_t a, uint32_t b, float alpha) {
  uint32_t out = 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    out |= uint32_t(Channel(a, shift) * alpha + Channel(b, shift) * (1 - alpha) + 0.5f) << shift;
  }
  return out;
}

uint32_t Add(uint32_t a, uint32_t b) {
  uint32_t out = 0xFF000000u;
  for (int shift : {0, 8, 16}) out |= std::min(Channel(a, shift) + Channel(b, shift), 255u) << shift;
  return out;
}

// Four cells over a grey background:
//   1. a root on frame 0 with children of layers -1 (frame 1), 0 (frame 2)
//      and 5 (frame 5): behind, then in front in layer order; two sprites
//      of the one texture show their own frames;
//   2. a texture-less parent at alpha 0.5 over a child at alpha 0.5;
//   3. a flipped parent with additive blending over a flipped child that
//      keeps the parent's blend mode: the flips cancel;
//   4. a parent hidden by SetFrame(-1) whose child still draws, on frame 6,
//      turned a quarter round its registration point at its top-left corner.
TEST_F(SpriteGlTest, ATreeDrawsLayersCombinedSpecsAndFrameTransforms) {
  Open(256, 64);
  mSheet = GetAnimatedTexture("anims/sheet", true);
  ASSERT_TRUE(mSheet);
  ASSERT_EQ(mSheet->GetFrameCount(), 8);
  const uint32_t grey = 0xFF404040u;

  TSpriteHandle scene = TSprite::Create(0);
  TAnimatedSpriteHandle root = Frame(0, 32, 32, 0);
  root->GetDrawSpec().blendMode = 0;
  root->AddChild(Frame(5, 12, 12, 5));
  root->AddChild(Frame(-1, -12, -12, 1));
  root->AddChild(Frame(0, 12, -12, 2));
  scene->AddChild(root);

  TSpriteHandle faded = TSprite::Create(0);
  faded->GetDrawSpec() = TDrawSpec(96, 32, 0.5f, 1.0f, 0);
  faded->GetDrawSpec().blendMode = 0;
  TAnimatedSpriteHandle fadedChild = Frame(0, 0, 0, 3);
  fadedChild->GetDrawSpec().alpha = 0.5f;
  faded->AddChild(fadedChild);
  scene->AddChild(faded);

  TSpriteHandle flipped = TSprite::Create(0);
  flipped->GetDrawSpec() = TDrawSpec(160, 32, 1.0f, 1.0f, kDrawFlipHorizontal);
  flipped->GetDrawSpec().blendMode = 2;
  flipped->AddChild(Frame(0, 0, 0, 4));
  flipped->GetChildren()[0]->GetDrawSpec().flags |= kDrawFlipHorizontal;
  scene->AddChild(flipped);

  TAnimatedSpriteHandle hidden = Frame(0, 200, 8, 0);
  hidden->GetDrawSpec().blendMode = 0;
  hidden->SetFrame(-1);
  hidden->AddChild(Frame(0, 40, 8, 6));
  scene->AddChild(hidden);

  ASSERT_TRUE(mRenderer->BeginDraw());
  mRenderer->FillRect(TRect(0, 0, 256, 64), TColor(0.25f, 0.25f, 0.25f, 1.0f));
  ASSERT_TRUE(mRenderer->Begin2d());
  scene->Draw(TDrawSpec(), kSpriteWholeTree);
  mRenderer->End2d();
  mRenderer->EndDraw(1);
  const TGoldenPicture picture = mContext.Picture();

  // Cell 1: frame 1 alone at its corner, the root over it, frame 2 over the
  // root, frame 5 over them all.
  ExpectColor(picture.At(6, 6), FillOf(1), 1, "layer -1 alone");
  ExpectColor(picture.At(18, 18), FillOf(0), 1, "the root over layer -1");
  ExpectColor(picture.At(30, 20), FillOf(2), 1, "layer 0 over the root");
  ExpectColor(picture.At(30, 30), FillOf(5), 1, "layer 5 over everything");
  // Cell 2: a quarter of frame 3 over the grey.
  ExpectColor(picture.At(82, 18), Mix(FillOf(3), grey, 0.25f), 2, "alpha 0.5 x 0.5");
  // Cell 3: added to the grey, and unflipped: the number reads the right
  // way round (the golden image shows it).
  ExpectColor(picture.At(146, 18), Add(FillOf(4), grey), 1, "inherited additive blend");
  // Cell 4: the hidden parent's place is grey; the turned frame lies left
  // of and below the child's position (240, 16).
  ExpectColor(picture.At(190, 2), grey, 1, "the hidden picture");
  ExpectColor(picture.At(238, 18), FillOf(6), 1, "the turned frame");
  ExpectColor(picture.At(242, 18), grey, 1, "right of the turned frame");
  EXPECT_EQ(CompareWithGolden("sprite_tree.png", picture, 2), "");
}

// The sheet packed into an atlas: an animation asked for by its plain name
// afterwards takes its frames from the atlas page (the cached "[i]"
// proxies), not from a second copy of the sheet, and draws them as the
// sheet would: frame 2 plain, frame 7 turned round its registration point,
// frame 8 at half alpha (keeping frame 7's turn, round its own centre).
TEST_F(SpriteGlTest, FramesTakenFromAnAtlasPageDrawLikeTheSheet) {
  Open(128, 48);
  TTextureAtlasHandle atlas = TTextureAtlas::Create("frames");
  atlas->AddAtlasImage("anims/sheet");
  atlas->StartBuild(true);
  ASSERT_EQ(atlas->GetLoadState(), kAssetLoaded);
  const std::vector<TSurfaceTextureHandle> pages = atlas->GetPages();
  ASSERT_EQ(pages.size(), 1u);

  mSheet = GetAnimatedTexture("anims/sheet", true);
  ASSERT_TRUE(mSheet);
  ASSERT_EQ(mSheet->GetFrameCount(), 8);
  for (int32_t i = 0; i < 8; ++i) {
    mSheet->SetCurrentFrame(i);
    const TTextureHandle frame = mSheet->GetCurrentFrame();
    ASSERT_TRUE(frame) << "frame " << i;
    EXPECT_EQ(frame, KindCast<TTexture>(mAssets->FindAsset(TString::Format("anims/sheet[%d]", i)))) << i;
    EXPECT_EQ(ResolveSurfaceTexture(frame), pages[0]) << "frame " << i << " on the atlas page";
  }

  TSpriteHandle scene = TSprite::Create(0);
  scene->AddChild(Frame(0, 24, 24, 1));
  scene->AddChild(Frame(0, 88, 8, 6));
  scene->AddChild(Frame(0, 112, 24, 7));
  const uint32_t grey = 0xFF404040u;
  ASSERT_TRUE(mRenderer->BeginDraw());
  mRenderer->FillRect(TRect(0, 0, 128, 48), TColor(0.25f, 0.25f, 0.25f, 1.0f));
  ASSERT_TRUE(mRenderer->Begin2d());
  scene->Draw(TDrawSpec(), kSpriteWholeTree);
  mRenderer->End2d();
  mRenderer->EndDraw(1);
  const TGoldenPicture picture = mContext.Picture();

  ExpectColor(picture.At(10, 10), FillOf(1), 1, "frame 2");
  ExpectColor(picture.At(6, 6), grey, 1, "left of and above frame 2");
  // Frame 7 turned a quarter: it lies left of and below (88, 8).
  ExpectColor(picture.At(86, 10), FillOf(6), 1, "the turned frame");
  ExpectColor(picture.At(90, 10), grey, 1, "right of the turned frame");
  ExpectColor(picture.At(100, 12), Mix(FillOf(7), grey, 0.5f), 2, "frame 8 at half alpha");
  EXPECT_EQ(CompareWithGolden("sprite_atlas_frames.png", picture, 2), "");
}

// An 8 x 8 image with one transparent texel at (2, 3), centred on (20, 20):
// it covers (16, 16) to (24, 24), the texel lands on (18, 19).
TEST_F(SpriteGlTest, ThePixelHitTestReadsTheAlphaDrawnAtThePoint) {
  Open(64, 64);
  TTextureHandle image = CreateTexture("anims/hit", true);
  ASSERT_TRUE(image);
  TSpriteHandle sprite = TSprite::Create(0, image);
  sprite->GetDrawSpec() = TDrawSpec(20, 20, 1.0f, 1.0f, 0);
  const TDrawSpec parent;

  struct Case {
    int32_t x, y, threshold;
    bool hit;
  };
  const Case cases[] = {
      {18, 19, -1, true},  {18, 19, 1, false},  {17, 19, 1, true},  {19, 19, 1, true},
      {18, 18, 1, true},   {16, 16, 255, true}, {23, 23, 1, true},  {24, 20, 1, false},
      {20, 24, 1, false},  {24, 20, -1, false}, {15, 20, -1, false},
      // A miss after hits reads the texel, not what the hits left.
      {18, 19, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sprite->HitTest(TPoint(c.x, c.y), parent, c.threshold, 0), c.hit)
        << c.x << ", " << c.y << " threshold " << c.threshold;
  }
  // Hidden sprites never hit.
  sprite->SetVisible(false);
  EXPECT_FALSE(sprite->HitTest(TPoint(20, 20), parent, -1, 0));
  EXPECT_FALSE(sprite->HitTest(TPoint(20, 20), parent, 1, 0));
}

}  // namespace
}  // namespace TL50
