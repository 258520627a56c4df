// Tool tips: the fade steps, nothing drawn before the first step, the text
// box inside a frame, the hover area showing and hiding its overlay, and the
// wrapper that keeps a tip already shown.
#include "game/hud/tool_tip_window.h"

#include <gtest/gtest.h>

#include <limits>

#include "game/hud/tool_tip_overlay_window.h"
#include "game/hud/tool_tip_wrapper.h"
#include "tests/core/texture/fake_texture.h"
#include "tests/core/window/window_test_support.h"

namespace TL50 {
namespace {

// Wraps a TFakeTexture of the given size in a texture handle; the frame checks below work from
// these widths and heights.
TTextureHandle Texture(int32_t width, int32_t height) { return std::make_shared<TFakeTexture>(width, height); }

class ToolTipTest : public WindowFixture {
 protected:
  // The dialog is 640 by 480, which is why a tip with no frame gets a text offset of (-320, -240),
  // half the display in each direction.
  void SetUp() override {
    WindowFixture::SetUp();
    MakeScript();
    script_->RegisterWindowType("ToolTip", &TToolTipWindow::Create);
    dialog_ = Push("dialog", TRect(0, 0, 640, 480));
  }

  // Builds a 50 by 20 tip at (100, 100) inside the dialog, with the test's own fields appended;
  // pointer points such as (5, 5) and (49, 19) fall inside its area and (60, 5) falls outside.
  TToolTipWindow* Make(const std::string& fields) {
    Run("MakeDialog{ ToolTip{ name = 'tip', x = 100, y = 100, w = 50, h = 20, " + fields + " } }");
    return WindowCast<TToolTipWindow>(dialog_->FindWindow("tip", -1));
  }
  // Each tip being shown adds one overlay to the manager, so this count tells whether the tip's
  // overlay is open.
  size_t Overlays() const { return manager_->GetOverlays().size(); }

  TModalWindow* dialog_ = nullptr;
};

// A fade-in of 0.5 seconds is 500 ms, so each 16 ms step adds 0.032: step 31 reaches 496 / 500 =
// 0.992, and step 32 would pass 1, so the alpha holds at 1.
TEST_F(ToolTipTest, AlphaRisesBy16Over500PerStepAndIsFullFromStep32) {
  TToolTipWindow* tip = Make("text = 'Hello', fadein = 0.5, posx = 320, posy = 40");
  ASSERT_NE(tip, nullptr);
  EXPECT_NE(tip->GetAnim(), nullptr);
  tip->OnAnimate();  // the animation has been running before the pointer came
  tip->OnMouseMove(TPoint(5, 5));
  ASSERT_TRUE(tip->IsShowingTip());
  EXPECT_EQ(Overlays(), 1u);
  // Right after the hover no time has been counted yet, so the fade starts at 0 and the tip sits
  // at posx.
  EXPECT_EQ(tip->GetGraphic()->GetAlpha(), 0.0f);
  EXPECT_EQ(tip->GetGraphic()->GetPosition().x, 320.0f);
  for (int step = 1; step <= 33; ++step) {
    time_.Advance(16);
    tip->OnAnimate();
    const float expected = step >= 32 ? 1.0f : float(16 * step) / 500.0f;
    EXPECT_NEAR(tip->GetGraphic()->GetAlpha(), expected, 1e-6) << "step " << step;
  }
}

TEST_F(ToolTipTest, NothingIsDrawnBeforeTheFirstStepEvenWithoutAFade) {
  TToolTipWindow* tip = Make("text = 'Hello', posx = 320, posy = 40");
  tip->OnMouseMove(TPoint(5, 5));
  ASSERT_TRUE(tip->IsShowingTip());
  // The recorded calls are cleared so that only the overlay's own draw is counted.
  impl_->ClearCalls();
  const size_t before = impl_->GetDraws().size();
  tip->GetOverlay()->Draw();
  EXPECT_EQ(impl_->GetDraws().size(), before);
  time_.Advance(16);
  tip->OnAnimate();
  EXPECT_EQ(tip->GetGraphic()->GetAlpha(), 1.0f);
  // Without a frame the box is the display's, centred on the position.
  EXPECT_EQ(tip->GetGraphic()->GetTextOffset().x, -320.0f);
  EXPECT_EQ(tip->GetGraphic()->GetTextOffset().y, -240.0f);
  EXPECT_FALSE(tip->GetGraphic()->GetFrame());
}

TEST_F(ToolTipTest, LeavingOrMovingOutHidesTheTipAndADeletedWindowTakesItsOverlay) {
  TToolTipWindow* tip = Make("text = 'Hello'");
  tip->OnMouseMove(TPoint(5, 5));
  // (49, 19) is the last point inside a 50 by 20 area, so the tip stays shown.
  tip->OnMouseMove(TPoint(49, 19));
  EXPECT_TRUE(tip->IsShowingTip());
  tip->OnMouseMove(TPoint(60, 5));  // outside, with no leave event
  EXPECT_FALSE(tip->IsShowingTip());
  EXPECT_EQ(Overlays(), 0u);
  EXPECT_FALSE(tip->GetGraphic()->IsShown());

  tip->OnMouseMove(TPoint(5, 5));
  tip->OnMouseLeave();
  EXPECT_EQ(Overlays(), 0u);
  tip->OnMouseMove(TPoint(5, 5));
  EXPECT_EQ(Overlays(), 1u);
  dialog_->RemoveChild(tip);
  delete tip;
  EXPECT_EQ(Overlays(), 0u);
}

TEST_F(ToolTipTest, AFrameFitsTheTextBoxInsideItsMiddleLessTheBorder) {
  TToolTipGraphic graphic;
  graphic.SetStyle(0.0f, "", 14, TColor(0, 0, 0, 1), 0, 0);
  // The frame is horizontal with a 6 pixel border, so only the height shrinks; the width stays the
  // display's, and x stays -320.
  graphic.SetFrame(Texture(6, 40), Texture(10, 40), Texture(6, 40), false, 6);
  EXPECT_EQ(graphic.GetTextOffset().y, -14.0f) << "a box 28 high, centred";
  EXPECT_EQ(graphic.GetTextOffset().x, -320.0f);
  // A vertical frame 30 wide with a border of 5 leaves a box 20 wide, so x becomes -10 while y
  // goes back to half the display's height.
  graphic.SetFrame(Texture(30, 6), Texture(30, 10), Texture(30, 6), true, 5);
  EXPECT_EQ(graphic.GetTextOffset().x, -10.0f);
  EXPECT_EQ(graphic.GetTextOffset().y, -240.0f);
  // A frame of fewer than three textures changes nothing.
  graphic.SetFrame(Texture(6, 40), TTextureHandle(), Texture(6, 40), false, 0);
  EXPECT_EQ(graphic.GetTextOffset().x, -10.0f);
  EXPECT_TRUE(graphic.GetFrame()->IsVertical());
}

// The seconds become milliseconds capped at kMaxFadeInMs; a negative or NaN fade counts as none,
// so one 16 ms step already gives full alpha.
TEST_F(ToolTipTest, AStylesFadeInIsClampedToAMinute) {
  const struct {
    float seconds;
    float alphaAfter16Ms;
  } cases[] = {
      {0.5f, 16.0f / 500.0f},
      {1.0e10f, 16.0f / float(TToolTipGraphic::kMaxFadeInMs)},
      {std::numeric_limits<float>::infinity(), 16.0f / float(TToolTipGraphic::kMaxFadeInMs)},
      {-3.0f, 1.0f},
      {std::numeric_limits<float>::quiet_NaN(), 1.0f},
  };
  for (const auto& c : cases) {
    TToolTipGraphic graphic;
    graphic.SetStyle(c.seconds, "", 14, TColor(0, 0, 0, 1), 0, 0);
    graphic.Show(dialog_, "tip", TVec2(10, 10));
    graphic.UpdateFade(16);
    EXPECT_NEAR(graphic.GetAlpha(), c.alphaAfter16Ms, 1e-7) << c.seconds;
  }
}

TEST_F(ToolTipTest, ShowingAgainKeepsTheFadeAndTheWrapperKeepsItsFirstText) {
  TToolTipGraphic graphic;
  graphic.SetStyle(0.5f, "", 14, TColor(0, 0, 0, 1), 0, 0);
  graphic.Show(dialog_, "one", TVec2(10, 10));
  graphic.UpdateFade(100);
  // The same text again keeps the fade, so 100 ms of 500 stays at 0.2, while new text starts it
  // over at 0.
  graphic.Show(dialog_, "one", TVec2(10, 10));
  EXPECT_NEAR(graphic.GetAlpha(), 0.2f, 1e-6);
  graphic.Show(dialog_, "two", TVec2(10, 10));
  EXPECT_EQ(graphic.GetAlpha(), 0.0f);
  graphic.Hide();
  graphic.UpdateFade(16);
  EXPECT_EQ(graphic.GetAlpha(), 0.0f);

  TToolTipWrapper wrapper;
  // With nothing shown, Update reports false.
  EXPECT_FALSE(wrapper.Update(0));
  wrapper.Show(dialog_, "first", 100, 30);
  // A second Show while the first tip is up is ignored, so the text and position stay those of the
  // first call.
  wrapper.Show(dialog_, "second", 200, 60);
  EXPECT_EQ(wrapper.GetText(), TString("first"));
  EXPECT_EQ(wrapper.GetGraphic()->GetPosition().x, 100.0f);
  EXPECT_EQ(Overlays(), 1u);
  EXPECT_TRUE(wrapper.Update(0));
  EXPECT_EQ(wrapper.GetGraphic()->GetAlpha(), 1.0f);
  // Hide closes the overlay and drops the graphic, which GetGraphic then returns as null.
  wrapper.Hide();
  EXPECT_EQ(Overlays(), 0u);
  EXPECT_EQ(wrapper.GetGraphic(), nullptr);
  {
    // A wrapper that goes out of scope while showing closes its overlay.
    TToolTipWrapper shown;
    shown.Show(dialog_, "gone with its owner", 10, 10);
    EXPECT_EQ(Overlays(), 1u);
  }
  EXPECT_EQ(Overlays(), 0u);
}

}  // namespace
}  // namespace TL50
