// The HUD's windows drawn by the window manager on the OpenGL device under
// Xvfb and Mesa, compared with golden images: a framed tool tip with a (2, 2)
// text shadow, the dialog's caption over its (1, 1) shadow and the tutorial
// bubble. The dialog and the bubble read their style from Lua globals of a
// script of their own.
#include <gtest/gtest.h>

#include "core/script/script.h"
#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/window/text.h"
#include "core/window/window_style.h"
#include "game/hud/dialog_window.h"
#include "game/hud/tool_tip_graphic.h"
#include "game/hud/tool_tip_overlay_window.h"
#include "game/hud/tutorial_window.h"
#include "tests/game/game_golden_fixture.h"

namespace TL50 {
namespace {

constexpr uint32_t kBackground = 0xFF305030u;
constexpr uint32_t kFrame = 0xFFE0C890u;

class HudGoldenTest : public GameGoldenTest {
 protected:
  TWindow* MakeRoom() override { return new TSolidWindow(kBackground); }

  void SetUp() override {
    GameGoldenTest::SetUp();
    UseAssetManager();
  }

  void TearDown() override {
    if (mManager != nullptr) {
      mManager->CloseAll();
      mManager.reset();
    }
    ReleaseAssets();
    TFontCache::ReleaseAll();
    THvMiniVecDraw::DestroyInstance();
    GameGoldenTest::TearDown();
  }

  // The window initialised from the style globals and added to the room.
  void InitAndAdd(TWindow* window, const char* style) {
    ASSERT_TRUE(mScript.DoLuaString(style));
    TWindowStyle windowStyle(mScript, nullptr);
    window->Init(windowStyle);
    window->PostChildrenInit(windowStyle);
    mRoom->AddChild(window, true);
  }

  TScript mScript;
};

// White text "Hi" with its black shadow 2 pixels right and down, on a
// frame of 6 + stretched middle + 6 pixels, 20 high, centred at (32, 24).
TEST_F(HudGoldenTest, AFramedTipWithAShadow) {
  TToolTipGraphic graphic;
  graphic.SetStyle(0.0f, "", 14, TColor(1, 1, 1, 1), 2, 2);
  graphic.SetFrame(SolidTexture(6, 20, kFrame), SolidTexture(4, 20, kFrame), SolidTexture(6, 20, kFrame), false, 2);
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

// A dialog 640 wide whose 600-pixel caption box starts 20 pixels in, placed
// so the caption's left edge is the picture's: white "Hi" at 18 pixels
// centred on y 20, over its black shadow one pixel right and down.
TEST_F(HudGoldenTest, DialogCaptionOverItsShadow) {
  auto* dialog = new TDialogWindow();
  InitAndAdd(dialog, "name = 'hud_dialogwindow' x = -20 y = 0 w = 640 h = 48 textoffsety = -20");
  ASSERT_EQ(dialog->GetCaption()->GetRect().left, 20);
  dialog->SetText("Hi");
  ASSERT_TRUE(mManager->DrawWindows());
  const TGoldenPicture picture = mContext.Picture();
  EXPECT_EQ(picture.At(60, 44) & 0xFFFFFFu, kBackground & 0xFFFFFFu);
  EXPECT_EQ(CompareWithGolden("../../hud/golden/dialog_caption_shadow.png", picture, 2), "");
}

// A bubble "Hi" on a 6 + middle + 6 frame 20 high, centred at (32, 24),
// fading in over 1,000 ms: nothing at its first draw, whole after a second.
TEST_F(HudGoldenTest, TutorialBubbleFadedIn) {
  AddSolidAsset("tip/left", 6, 20, kFrame);
  AddSolidAsset("tip/middle", 4, 20, kFrame);
  AddSolidAsset("tip/right", 6, 20, kFrame);
  auto* bubble = new TTutorialWindow();
  InitAndAdd(bubble,
             "name = 'Hi' w = 64 h = 48 posx = 32 posy = 24 lefttex = 'tip/left' middletex = 'tip/middle' "
             "righttex = 'tip/right' fontsize = 14 fontcolor = { 0, 0, 0, 1 } fadein = 1000 visible = true");
  ASSERT_TRUE(bubble->IsShown());
  ASSERT_TRUE(mManager->DrawWindows());
  EXPECT_EQ(mContext.Picture().At(32, 24), mContext.Picture().At(2, 2)) << "nothing drawn at alpha 0";
  mTime.Advance(1000);
  ASSERT_TRUE(mManager->DrawWindows());
  ASSERT_EQ(bubble->GetAlpha(), 1.0f);
  const TGoldenPicture picture = mContext.Picture();
  EXPECT_EQ(picture.At(2, 2) & 0xFFFFFFu, kBackground & 0xFFFFFFu);
  EXPECT_EQ(CompareWithGolden("../../hud/golden/tutorial_bubble.png", picture, 2), "");
}

}  // namespace
}  // namespace TL50
