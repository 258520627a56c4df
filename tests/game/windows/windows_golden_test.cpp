// The software cursor and the full-screen fade drawn by the window manager
// on the OpenGL device under Xvfb and Mesa, compared with golden images: the
// cursor held at the screen's bottom-right edge, and the fade half-way over
// a two-coloured room.
#include <gtest/gtest.h>

#include "core/texture/surface_texture.h"
#include "game/windows/custom_cursor.h"
#include "game/windows/full_screen_effect.h"
#include "tests/core/window/window_test_support.h"
#include "tests/platform/renderer/gl_test_context.h"
#include "tests/platform/renderer/renderer_impl_fixture.h"

namespace TL50 {
namespace {

constexpr uint32_t kRed = 0xFFC03020u;
constexpr uint32_t kBlue = 0xFF2040C0u;

// The room: red on the left half, blue on the right.
class TTwoColourWindow : public TWindow {
 public:
  void Draw() override {
    const TRect client = GetClientRect();
    const int32_t middle = client.GetWidth() / 2;
    TRenderer::GetInstance()->FillRect(TRect(0, 0, middle, client.bottom), TColor(TPackedColor(kRed)));
    TRenderer::GetInstance()->FillRect(TRect(middle, 0, client.right, client.bottom), TColor(TPackedColor(kBlue)));
  }
};

uint32_t Channel(uint32_t color, int shift) { return (color >> shift) & 0xFF; }

void ExpectColor(uint32_t actual, uint32_t expected, int tolerance, const char* what) {
  for (int shift : {0, 8, 16}) {
    EXPECT_NEAR(double(Channel(actual, shift)), double(Channel(expected, shift)), tolerance) << what;
  }
}

class GameWindowsGoldenTest : public RendererImplTest {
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
    mRoom = new TTwoColourWindow();
    mRoom->SetSize(kWidth, kHeight);
    mScreen->AddChild(mRoom, true);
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
  TWindow* mRoom = nullptr;
};

// An 8 x 8 white cursor with a black frame and its hot spot at (2, 2), the
// pointer far past the bottom-right corner: the hot spot stops at
// (2 + 62, 2 + 46), so only the cursor's top-left corner shows.
TEST_F(GameWindowsGoldenTest, TheSoftwareCursorHeldAtTheBottomRightEdge) {
  TSurfaceTextureHandle image = TSurfaceTexture::Create(8, 8, true, kSurfacePlain, true, true);
  ASSERT_TRUE(image);
  uint32_t* pixels = nullptr;
  int32_t pitch = 0;
  ASSERT_TRUE(image->Lock(&pixels, &pitch, kLockWriteOnly));
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      const bool frame = x == 0 || y == 0 || x == 7 || y == 7;
      pixels[y * pitch + x] = frame ? 0xFF000000u : 0xFFFFFFFFu;
    }
  }
  image->Unlock();

  auto* cursor = new TCustomCursor();
  ASSERT_TRUE(mManager->AddOverlayWindow(cursor));
  cursor->SetCursor(TSprite::Create(0, image), TVec2(2.0f, 2.0f));
  cursor->OnMouseMove(TPoint(500, 400));
  EXPECT_EQ(cursor->GetPosition().x, 64.0f);
  EXPECT_EQ(cursor->GetPosition().y, 48.0f);

  ASSERT_TRUE(mManager->DrawWindows());
  const TGoldenPicture picture = mContext.Picture();
  ExpectColor(picture.At(62, 46), 0xFF000000u, 2, "the cursor's top-left frame pixel");
  ExpectColor(picture.At(63, 47), 0xFFFFFFFFu, 2, "the cursor's inside");
  ExpectColor(picture.At(61, 47), kBlue, 2, "left of the cursor");
  ExpectColor(picture.At(10, 10), kRed, 2, "the room");
  EXPECT_EQ(CompareWithGolden("cursor_clamped_edge.png", picture, 2), "");
}

TEST_F(GameWindowsGoldenTest, TheFadeQuadHalfWay) {
  auto* effect = new TFullScreenEffect();
  effect->SetSize(kWidth, kHeight);
  mRoom->AddChild(effect, true);
  effect->FadeOut(false);
  for (int i = 0; i < 6; ++i) effect->OnAnimate();
  ASSERT_NEAR(effect->GetAlpha(), 0.5f, 1e-5);

  ASSERT_TRUE(mManager->DrawWindows());
  const TGoldenPicture picture = mContext.Picture();
  auto half = [](uint32_t color) {
    uint32_t out = 0xFF000000u;
    for (int shift : {0, 8, 16}) out |= uint32_t(Channel(color, shift) * 0.5f + 0.5f) << shift;
    return out;
  };
  ExpectColor(picture.At(5, 5), half(kRed), 2, "red under half black");
  ExpectColor(picture.At(60, 40), half(kBlue), 2, "blue under half black");
  EXPECT_EQ(CompareWithGolden("fade_half_way.png", picture, 2), "");
}

}  // namespace
}  // namespace TL50
