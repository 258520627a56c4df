// The set-up of the game's golden-image tests: a 64 x 48 OpenGL device
// under Xvfb and Mesa, a window manager over it with a screen, and a room
// window the test supplies filling the screen. The host's string table
// answers each label with the label itself.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/asset/asset_manager.h"
#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/texture/surface_texture.h"
#include "tests/core/window/window_test_support.h"
#include "tests/platform/renderer/gl_test_context.h"
#include "tests/platform/renderer/renderer_impl_fixture.h"

namespace TL50 {

// A texture of one colour (0xAARRGGBB) made in memory; empty when the
// device cannot make it.
inline TTextureHandle SolidTexture(int32_t width, int32_t height, uint32_t colour) {
  TSurfaceTextureHandle image = TSurfaceTexture::Create(width, height, true, kSurfacePlain, true, true);
  uint32_t* pixels = nullptr;
  int32_t pitch = 0;
  if (!image || !image->Lock(&pixels, &pitch, kLockWriteOnly)) return TTextureHandle();
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) pixels[y * pitch + x] = colour;
  }
  image->Unlock();
  return image;
}

// A window filling itself with one colour (0xAARRGGBB).
class TSolidWindow : public TWindow {
 public:
  explicit TSolidWindow(uint32_t colour) : mColour(colour) {}
  void Draw() override { TRenderer::GetInstance()->FillRect(GetClientRect(), TColor(TPackedColor(mColour))); }

 private:
  uint32_t mColour;
};

class TLabelHost : public TTestWindowHost {
 public:
  TString GetString(const TString& key, const TString*) override { return key; }
};

class GameGoldenTest : public RendererImplTest {
 protected:
  static constexpr int32_t kWidth = 64;
  static constexpr int32_t kHeight = 48;

  // The window drawn under what the test shows.
  virtual TWindow* MakeRoom() = 0;

  void SetUp() override {
    std::string problem;
    ASSERT_TRUE(mContext.Open(kWidth, kHeight, &problem)) << problem;
    Start(mContext.GetDevice(), kWidth, kHeight);
    InstallTextures();
    // The glyph rasteriser made before the first frame, as the game makes
    // it: its calibration needs a render-target pass, which cannot open
    // inside a frame (text drawn before it would lie a pixel off).
    THvMiniVecDraw::GetInstance();
    mHost.displayWidth = kWidth;
    mHost.displayHeight = kHeight;
    mManager = std::make_unique<TWindowManager>(&mHost);
    mScreen = new TScreen();
    mManager->SetRootModal(mScreen);
    mScreen->SetSize(kWidth, kHeight);
    mRoom = MakeRoom();
    mRoom->SetSize(kWidth, kHeight);
    mScreen->AddChild(mRoom, true);
  }

  void TearDown() override {
    if (mManager != nullptr) {
      mManager->CloseAll();
      mManager.reset();
    }
    ReleaseAssets();
    TFontCache::ReleaseAll();
    THvMiniVecDraw::DestroyInstance();
    RendererImplTest::TearDown();
  }

  // Makes the test's own asset manager when the process has none.
  void UseAssetManager() {
    if (GetAssetManager() == nullptr) mAssets = std::make_unique<TAssetManager>();
  }

  // A texture of one colour cached under the name (UseAssetManager first).
  // The cache holds its assets weakly: the test keeps them until
  // ReleaseAssets.
  void AddSolidAsset(const char* name, int32_t width, int32_t height, uint32_t colour) {
    UseAssetManager();
    mTextures.push_back(SolidTexture(width, height, colour));
    GetAssetManager()->AddAsset(name, mTextures.back());
  }

  // Drops the textures AddSolidAsset made and the test's asset manager.
  void ReleaseAssets() {
    mTextures.clear();
    mAssets.reset();
  }

  TFakeTaskTime mTime;
  TLabelHost mHost;
  TGlTestContext mContext;
  std::unique_ptr<TWindowManager> mManager;
  TScreen* mScreen = nullptr;
  TWindow* mRoom = nullptr;
  std::unique_ptr<TAssetManager> mAssets;
  std::vector<TTextureHandle> mTextures;
};

}  // namespace TL50
