// A framed tool tip with a (2, 2) text shadow drawn by its overlay window
// on the OpenGL device under Xvfb and Mesa, compared with a golden image.
#include <gtest/gtest.h>

#include "core/texture/surface_texture.h"
#include "game/hud/tool_tip_graphic.h"
#include "game/hud/tool_tip_overlay_window.h"
#include "tests/core/window/window_test_support.h"
#include "tests/platform/renderer/gl_test_context.h"
#include "tests/platform/renderer/renderer_impl_fixture.h"

namespace TL50 {
namespace {

constexpr uint32_t kBackground = 0xFF305030u;
constexpr uint32_t kFrame = 0xFFE0C890u;

TColor Color(uint32_t argb) {
  return TColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                float(argb & 0xFF) / 255.0f, 1.0f);
}

class TFilledWindow : public TWindow {
 public:
  void Draw() override { TRenderer::GetInstance()->FillRect(GetClientRect(), Color(kBackground)); }
};

TTextureHandle Piece(int32_t width, int32_t height) {
  TSurfaceTextureHandle image = TSurfaceTexture::Create(width, height, true, kSurfacePlain, true, true);
  uint32_t* pixels = nullptr;
  int32_t pitch = 0;
  if (!image || !image->Lock(&pixels, &pitch, kLockWriteOnly)) return TTextureHandle();
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) pixels[y * pitch + x] = kFrame;
  }
  image->Unlock();
  return image;
}

class ToolTipGoldenTest : public RendererImplTest {
 protected:
  static constexpr int32_t kWidth = 64;
  static constexpr int32_t kHeight = 48;

  void SetUp() override {
    std::string problem;
    ASSERT_TRUE(mContext.Open(kWidth, kHeight, &problem)) << problem;
    Start(mContext.GetDevice(), kWidth, kHeight);
    InstallTextures();
    mHost.displayWidth = kWidth;
    mHost.displayHeight = kHeight;
    mManager = std::make_unique<TWindowManager>(&mHost);
    mScreen = new TScreen();
    mManager->SetRootModal(mScreen);
    mScreen->SetSize(kWidth, kHeight);
    auto* room = new TFilledWindow();
    room->SetSize(kWidth, kHeight);
    mScreen->AddChild(room, true);
  }

  void TearDown() override {
    if (mManager != nullptr) {
      mManager->CloseAll();
      mManager.reset();
    }
    RendererImplTest::TearDown();
  }

  TFakeTaskTime mTime;
  TTestWindowHost mHost;
  TGlTestContext mContext;
  std::unique_ptr<TWindowManager> mManager;
  TScreen* mScreen = nullptr;
};

// White text "Hi" with its black shadow 2 pixels right and down, on a
// frame of 6 + stretched middle + 6 pixels, 20 high, centred at (32, 24).
TEST_F(ToolTipGoldenTest, AFramedTipWithAShadow) {
  TToolTipGraphic graphic;
  graphic.SetStyle(0.0f, "", 14, TColor(1, 1, 1, 1), 2, 2);
  graphic.SetFrame(Piece(6, 20), Piece(4, 20), Piece(6, 20), false, 2);
  graphic.Show(mScreen, "Hi", TVec2(32, 24));
  ASSERT_TRUE(TToolTipOverlayWindow::Open(&graphic));
  ASSERT_TRUE(mManager->DrawWindows());
  EXPECT_EQ(mContext.Picture().At(32, 24), mContext.Picture().At(2, 2)) << "nothing drawn before the first step";
  graphic.UpdateFade(16);
  ASSERT_EQ(graphic.GetAlpha(), 1.0f);

  ASSERT_TRUE(mManager->DrawWindows());
  const TGoldenPicture picture = mContext.Picture();
  EXPECT_EQ(picture.At(2, 2) & 0xFFFFFFu, kBackground & 0xFFFFFFu);
  EXPECT_EQ(CompareWithGolden("../../hud/golden/tool_tip_framed_shadow.png", picture, 2), "");
}

}  // namespace
}  // namespace TL50
