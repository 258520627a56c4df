// The quill button (disabled picture, layer 3, tool tip placement,
// "SetButtonEnabled") and the scaling skip button (fill, command, flash,
// stop, and the odd styles: no skip button, a zero duration).
#include <gtest/gtest.h>

#include "core/window/image.h"
#include "core/window/window_anim.h"
#include "game/app/window_script_globals.h"
#include "game/hud/quill_button.h"
#include "game/hud/scaling_button.h"
#include "tests/core/window/window_test_support.h"

namespace TL50 {
namespace {

// Both button types are registered before any dialog is built. The script globals singleton must
// exist first, because the buttons bind "SetButtonEnabled" through it.
class GameButtonsTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    MakeScript();
    script_->RegisterWindowType("QuillButton", &TQuillButton::Create);
    script_->RegisterWindowType("ScalingButton", &TScalingButton::Create);
    TWindowScriptGlobals::CreateInstance();
    screen_->SetSize(1024, 768);
    dialog_ = Push("dialog", TRect(0, 0, 1024, 768));
  }
  // The globals are destroyed before the window fixture tears down, and in the reverse order of
  // SetUp.
  void TearDown() override {
    TWindowScriptGlobals::DestroyInstance();
    WindowFixture::TearDown();
  }

  // Runs MakeDialog with the description, then looks the named window up from dialog_; the result
  // is null when the window is not found.
  template <class T>
  T* Make(const std::string& description, const char* name) {
    Run("MakeDialog{ " + description + " }");
    return WindowCast<T>(dialog_->FindWindow(name, -1));
  }
  // Only the window's own visible flag is checked, not whether its parents are shown.
  static bool Shown(TWindow* window) { return (window->GetFlags() & kWindowVisible) != 0; }
  // The count is the length of the script's gCommandQueue table, or 0 when the table does not
  // exist.
  int Commands() {
    Run("gCount = gCommandQueue and #gCommandQueue or 0");
    return int(script_->GetGlobalNumber("gCount"));
  }

  TModalWindow* dialog_ = nullptr;
};

// The four graphics appear as image windows (normal is image0, rollover is image2, disabled is
// image4). A window listed after them joins layer 3, which is shown only while the button is
// disabled.
TEST_F(GameButtonsTest, DisablingShowsTheFourthPictureAndLaterWindowsBelongToLayer3) {
  TQuillButton* button = Make<TQuillButton>(
      "QuillButton{ name = 'q', graphics = { 'n', 'p', 'r', 'off' }, Window{ name = 'extra', w = 5, h = 5 } }", "q");
  ASSERT_NE(button, nullptr);
  TWindow* normal = button->FindWindow("image0", -1);
  TWindow* disabled = button->FindWindow("image4", -1);
  TWindow* extra = button->FindWindow("extra", -1);
  ASSERT_NE(disabled, nullptr);
  ASSERT_NE(extra, nullptr);
  EXPECT_TRUE(Shown(normal));
  EXPECT_FALSE(Shown(disabled));
  EXPECT_FALSE(Shown(extra));

  // The script call carries no button: it reaches the quill button that bound the name.
  Run("SetButtonEnabled(false)");
  EXPECT_EQ(button->GetFlags() & kWindowEnabled, 0u);
  EXPECT_FALSE(Shown(normal));
  EXPECT_TRUE(Shown(disabled));
  EXPECT_TRUE(Shown(extra));
  // Enabling from C++ switches the pictures back just as the script call does, hiding the extra
  // window again.
  button->SetEnabled(true);
  EXPECT_TRUE(Shown(normal));
  EXPECT_FALSE(Shown(disabled));
  button->SetState(TButton::kRollover);
  EXPECT_TRUE(Shown(button->FindWindow("image2", -1)));
  EXPECT_FALSE(Shown(extra));
}

// Each new quill button takes over "SetButtonEnabled"; deleting that button leaves the name bound
// to nothing, not to the older button.
TEST_F(GameButtonsTest, SetButtonEnabledReachesTheNewestButtonAndNothingOnceItIsGone) {
  TQuillButton* first = Make<TQuillButton>("QuillButton{ name = 'a' }", "a");
  TQuillButton* second = Make<TQuillButton>("QuillButton{ name = 'b' }", "b");
  Run("SetButtonEnabled(false)");
  // The first button stays enabled because the call reached only the newest button.
  EXPECT_NE(first->GetFlags() & kWindowEnabled, 0u);
  EXPECT_EQ(second->GetFlags() & kWindowEnabled, 0u);
  second->GetParent()->RemoveChild(second);
  delete second;
  Run("SetButtonEnabled(true)");
  EXPECT_NE(first->GetFlags() & kWindowEnabled, 0u);
}

// The tip's centre is held at least 100 from the left and right edges and 30 from the top and
// bottom of the 1024 x 768 button. For example, 1020,760 becomes 924,738 (1024 - 100, 768 - 30),
// and 10,5 becomes 100,30, while 500,300 is left as it is.
TEST_F(GameButtonsTest, TheTipIsCentredOnTheClampedPointAndAnEmptyLabelGivesNone) {
  TQuillButton* button = Make<TQuillButton>("QuillButton{ name = 'q', w = 1024, h = 768, tooltip = 'tip_label' }", "q");
  ASSERT_NE(button->GetToolTip(), nullptr);
  EXPECT_EQ(button->GetToolTipText(), TString("text of tip_label ")) << "the string table's text";
  const struct {
    TPoint hover;
    TVec2 centre;
  } rows[] = {{TPoint(10, 5), TVec2(100, 30)}, {TPoint(1020, 760), TVec2(924, 738)}, {TPoint(500, 300), TVec2(500, 300)}};
  for (const auto& row : rows) {
    EXPECT_TRUE(button->OnMouseHover(row.hover));
    ASSERT_TRUE(button->GetToolTip()->IsShown());
    EXPECT_EQ(button->GetToolTip()->GetPosition().x, row.centre.x);
    EXPECT_EQ(button->GetToolTip()->GetPosition().y, row.centre.y);
    // A shown tip keeps the animation going; after this step the test expects it fully opaque.
    EXPECT_TRUE(button->OnAnimate());
    EXPECT_EQ(button->GetToolTip()->GetGraphic()->GetAlpha(), 1.0f);
    // Leaving the rollover state hides the tip again, ready for the next row.
    button->SetState(TButton::kNormal);
    EXPECT_FALSE(button->GetToolTip()->IsShown());
  }

  // An empty label makes no tip at all. The hover is still handled, but nothing animates and no
  // overlay is added.
  TQuillButton* plain = Make<TQuillButton>("QuillButton{ name = 'p', tooltip = '' }", "p");
  EXPECT_EQ(plain->GetToolTip(), nullptr);
  EXPECT_TRUE(plain->OnMouseHover(TPoint(1, 1)));
  EXPECT_FALSE(plain->OnAnimate());
  EXPECT_TRUE(manager_->GetOverlays().empty());
}

// The pointer may come to rest on a button without moving there (a dialog
// over it closed by a key): the hover that shows the tip also makes the
// button watch for the pointer to leave, so a dialog opening over it ends
// the tip with the hover.
TEST_F(GameButtonsTest, ATipShownToAPointerAtRestGoesWhenADialogOpensOverTheButton) {
  TQuillButton* button =
      Make<TQuillButton>("QuillButton{ name = 'q', x = 10, y = 700, w = 120, h = 40, tooltip = 'tip_label' }", "q");
  ASSERT_NE(button->GetToolTip(), nullptr);
  ASSERT_EQ(button->GetState(), TButton::kNormal);
  EXPECT_TRUE(button->OnMouseHover(TPoint(60, 20)));
  ASSERT_TRUE(button->GetToolTip()->IsShown());
  EXPECT_EQ(button->GetState(), TButton::kRollover);
  // The hover alone, with no mouse movement, makes the button watched by its dialog.
  EXPECT_TRUE(dialog_->IsWatched(button));

  // Pushing a modal over the button must end the rollover, the tip and the watch together, leaving
  // no overlay behind.
  Push("pause", TRect(0, 0, 1024, 768));
  EXPECT_FALSE(button->GetToolTip()->IsShown());
  EXPECT_EQ(button->GetState(), TButton::kNormal);
  EXPECT_FALSE(dialog_->IsWatched(button));
  EXPECT_EQ(manager_->GetOverlays().size(), 0u);
}

class ScalingButtonTest : public GameButtonsTest {
 protected:
  // The skip button is placed at 7,7 and given 120 x 30. The bar and flash windows come after it,
  // and an empty onbuttonfilled keeps the fill from failing.
  TScalingButton* MakeSkip(const std::string& fields, bool withSkip = true) {
    const std::string skip = withSkip ? "QuillButton{ name = 'BTN_SKIP', x = 7, y = 7, w = 120, h = 30 }, " : "";
    return Make<TScalingButton>(
        "ScalingButton{ name = 'skip', onbuttonfilled = function() end, " + fields + ", " + skip +
            "Window{ name = 'SCALING_GRAPHIC', x = 3, y = 3, w = 50, h = 10 }, Window{ name = 'BTN_FLASH', w = 120, h = 30 } }",
        "skip");
  }
  // Steps the window animation every 100 ms up to the time after the start.
  bool StepTo(TScalingButton* button, int32_t& now, int32_t until) {
    // It advances the clock and animates in 100 ms steps and returns the last step's result; when
    // now has already reached until, it returns true without stepping.
    bool going = true;
    while (now < until) {
      now += 100;
      time_.Advance(100);
      going = button->OnAnimate();
    }
    return going;
  }
};

TEST_F(ScalingButtonTest, FillsAt2500MsPostsOnceAndFlashesThreeTimes) {
  TScalingButton* button = MakeSkip("duration = 2.5");
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->GetSkipButton(), nullptr);
  // The scaling button takes the skip button's width and moves it to its own origin, disabled
  // until the bar fills.
  EXPECT_EQ(button->GetWidth(), 120);
  EXPECT_EQ(button->GetSkipButton()->GetRect().left, 0);
  EXPECT_EQ(button->GetSkipButton()->GetRect().top, 0);
  EXPECT_EQ(button->GetSkipButton()->GetFlags() & kWindowEnabled, 0u);
  EXPECT_EQ(button->GetBar()->GetWidth(), 0);
  EXPECT_NE(button->GetAnim(), nullptr);
  int32_t now = 0;
  EXPECT_TRUE(StepTo(button, now, 1000));
  // The full bar width is 120, so after 1000 of 2500 ms it is 120 * 1000 / 2500 = 48.
  EXPECT_EQ(button->GetBar()->GetWidth(), 48);
  StepTo(button, now, 2400);
  EXPECT_FALSE(button->IsFilled());
  EXPECT_EQ(Commands(), 0);
  StepTo(button, now, 2500);
  EXPECT_TRUE(button->IsFilled());
  // The fill at 2500 ms posts exactly one command, hides the bar and enables the skip button.
  EXPECT_EQ(Commands(), 1);
  EXPECT_FALSE(Shown(button->GetBar()));
  EXPECT_NE(button->GetSkipButton()->GetFlags() & kWindowEnabled, 0u);
  // The fill step's 100 ms count towards the first flash phase.
  const bool shownAt[] = {false, true, false, true, false, true, false};
  for (int phase = 0; phase < 7; ++phase) {
    // Each flash phase lasts 400 ms, checked just before and just after its last 100 ms step.
    // Phase 0 waits only 200 ms before that step, because the fill step's 100 ms already counted
    // toward it.
    StepTo(button, now, now + (phase == 0 ? 200 : 300));
    EXPECT_EQ(Shown(button->GetFlash()), phase > 0 && shownAt[phase - 1]) << "before phase " << phase;
    const bool going = StepTo(button, now, now + 100);
    EXPECT_EQ(Shown(button->GetFlash()), shownAt[phase]) << "phase " << phase;
    // After the seventh phase the flash is hidden and OnAnimate returns false.
    EXPECT_EQ(going, phase < 6) << "phase " << phase;
  }
  // Flashing posts nothing more: the fill's one command is the only one.
  EXPECT_EQ(Commands(), 1);
}

TEST_F(ScalingButtonTest, StoppedHoldsTheBarAndResumingSkipsTheStop) {
  TScalingButton* button = MakeSkip("duration = 2, stopped = true");
  // A stopped button either has no animation or one not yet due.
  EXPECT_EQ(button->GetAnim() == nullptr || button->GetAnim()->GetTimeSinceDue() < 0, true);
  int32_t now = 0;
  StepTo(button, now, 500);
  EXPECT_EQ(button->GetFilledTime(), 0);
  EXPECT_EQ(button->GetBar()->GetWidth(), 0);
  button->SetStopped(false);
  StepTo(button, now, 1000);
  // Only the 500 ms after resuming count. With a 2 s duration the bar reaches 120 * 500 / 2000 =
  // 30.
  EXPECT_EQ(button->GetFilledTime(), 500);
  EXPECT_EQ(button->GetBar()->GetWidth(), 30);
  button->SetStopped(true);
  StepTo(button, now, 1500);
  // Stopping again holds both the fill time and the bar width.
  EXPECT_EQ(button->GetBar()->GetWidth(), 30);
  // ForceFill skips the remaining time even while stopped; the fill shows at the next step.
  button->ForceFill();
  StepTo(button, now, 1600);
  EXPECT_TRUE(button->IsFilled());
}

TEST_F(ScalingButtonTest, WithoutASkipButtonOrWithNoDurationItStillFills) {
  TScalingButton* bare = MakeSkip("duration = 1", false);
  // With no skip button there is no full width, so the bar stays 0 wide, yet the fill still
  // happens on time and posts its command.
  EXPECT_EQ(bare->GetFullWidth(), 0);
  int32_t now = 0;
  StepTo(bare, now, 1000);
  EXPECT_TRUE(bare->IsFilled());
  EXPECT_EQ(bare->GetBar()->GetWidth(), 0);
  EXPECT_EQ(Commands(), 1);
  // The children are cleared so the next button named 'skip' is the one Make finds.
  dialog_->DeleteChildren();

  TScalingButton* instant = MakeSkip("duration = 0");
  now = 0;
  // A zero duration fills on the first step, with the bar at its full 120.
  StepTo(instant, now, 100);
  EXPECT_TRUE(instant->IsFilled());
  EXPECT_EQ(instant->GetBar()->GetWidth(), 120);
}

TEST_F(ScalingButtonTest, ChildrenAScriptDestroysAreForgotten) {
  TScalingButton* button = MakeSkip("duration = 1");
  ASSERT_NE(button->GetSkipButton(), nullptr);
  // The script destroys the button's three children by name; DestroyPendingWindows then carries
  // out the deletions.
  Run("DestroyWindow('SCALING_GRAPHIC'); DestroyWindow('BTN_FLASH'); DestroyWindow('BTN_SKIP')");
  manager_->DestroyPendingWindows();
  // The button forgets each destroyed child, so its pointers read null rather than dangling.
  EXPECT_EQ(button->GetBar(), nullptr);
  EXPECT_EQ(button->GetFlash(), nullptr);
  EXPECT_EQ(button->GetSkipButton(), nullptr);
  int32_t now = 0;
  StepTo(button, now, 3000);
  // Even without its children the button still fills and posts its one command.
  EXPECT_TRUE(button->IsFilled());
  EXPECT_EQ(Commands(), 1);
}

}  // namespace
}  // namespace TL50
