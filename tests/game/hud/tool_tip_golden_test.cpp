// A framed tool tip with a (2, 2) text shadow drawn by its overlay window
// on the OpenGL device under Xvfb and Mesa, compared with a golden image.
#include <gtest/gtest.h>

#include "game/hud/tool_tip_graphic.h"
#include "game/hud/tool_tip_overlay_window.h"
#include "tests/game/game_golden_fixture.h"

namespace TL50 {
namespace {

constexpr uint32_t kBackground = 0xFF305030u;
constexpr uint32_t kFrame = 0xFFE0C890u;

class TFilledWindow : public TWindow {
 public:
  void Draw() override { TRenderer::GetInstance()->FillRect(GetClientRect(), TColor(TPackedColor(kBackground))); }
};

class ToolTipGoldenTest : public GameGoldenTest {
 protected:
  TWindow* MakeRoom() override { return new TFilledWindow(); }
};

// White text "Hi" with its black shadow 2 pixels right and down, on a
// frame of 6 + stretched middle + 6 pixels, 20 high, centred at (32, 24).
TEST_F(ToolTipGoldenTest, AFramedTipWithAShadow) {
  TToolTipGraphic graphic;
  graphic.SetStyle(0.0f, "", 14, TColor(1, 1, 1, 1), 2, 2);
  graphic.SetFrame(SolidTexture(6, 20, kFrame), SolidTexture(4, 20, kFrame), SolidTexture(6, 20, kFrame), false,
                   2);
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
