// The HUD dialog: caption and shadow placed from the offsets, the arrow
// buttons beside the caption, the time-out raised also while hidden and
// void once a newer message took the dialog, and "ShowDialogWindow" bound
// to the newest dialog only while it lives.
#include "game/hud/dialog_window.h"

#include <algorithm>

#include "core/window/text.h"
#include "game/hud/message_dialog_script.h"
#include "tests/game/hud/hud_test_support.h"

namespace TL50 {
namespace {

class DialogWindowTest : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    script_->RegisterWindowType("DialogWindow", &TDialogWindow::Create);
  }

  TDialogWindow* MakeDialog(const char* name, const std::string& fields = "") {
    return Build<TDialogWindow>(std::string("DialogWindow{ name = '") + name + "', w = 800, h = 100, " + fields + " }",
                                name);
  }

  // Steps the dialog's animation every 16 ms over the milliseconds; the
  // step numbers (from 1) at which it raised a script function.
  std::vector<int> Steps(TDialogWindow* dialog, int milliseconds) {
    std::vector<int> raised;
    for (int step = 1; step * 16 <= milliseconds && dialog->IsTimingOut(); ++step) {
      time_.Advance(16);
      dialog->OnAnimate();
      if (!TakeCommands().empty()) raised.push_back(step);
    }
    return raised;
  }
};

size_t IndexOf(const TWindow* parent, const TWindow* child) {
  const auto& children = parent->GetChildren();
  return size_t(std::find(children.begin(), children.end(), child) - children.begin());
}

TEST_F(DialogWindowTest, PlacesCaptionShadowAndArrowsAndRaisesOnInit) {
  dialog_ = Push("dialog", TRect(0, 0, 1024, 768));
  Build<TProbeWindow>("Probe{ name = 'Inventory', w = 50, h = 50 }, Probe{ name = 'other', w = 5, h = 5 }",
                      "Inventory");
  TDialogWindow* dialog = MakeDialog(
      "hud", "textoffsety = 10, oninit = function() return 'init' end, "
             "Probe{ name = 'hud_dialogwindow_nextBtn', w = 30, h = 20 }, "
             "Window{ name = 'holder', Probe{ name = 'hud_dialogwindow_prevBtn', w = 40, h = 20 } }");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TakeCommands(), "DialogWindow:hud=init");
  EXPECT_EQ(Box(dialog->GetCaption()), "100,10 600x80");
  EXPECT_EQ(Box(dialog->GetShadow()), "101,11 600x80");
  // The caption lies just in front of its shadow: drawn over it.
  EXPECT_EQ(IndexOf(dialog, dialog->GetCaption()) + 1, IndexOf(dialog, dialog->GetShadow()));

  ASSERT_NE(dialog->GetNextButton(), nullptr);
  ASSERT_NE(dialog->GetPreviousButton(), nullptr);
  EXPECT_EQ(Box(dialog->GetNextButton()), "715,15 30x20");
  EXPECT_EQ(Box(dialog->GetPreviousButton()), "45,15 40x20");
  EXPECT_EQ(dialog->GetNextButton()->GetFlags() & kWindowVisible, 0u);
  EXPECT_EQ(dialog->GetPreviousButton()->GetFlags() & kWindowVisible, 0u);

  // The room's inventory comes in front of the windows made after it.
  TWindow* inventory = dialog_->FindWindow("Inventory", -1);
  EXPECT_EQ(inventory->GetParent()->GetChildren().front(), inventory);
  EXPECT_TRUE(dialog->IsShown());
}

TEST_F(DialogWindowTest, TimesOutOnceAlsoWhileHiddenAndRestartsOnEveryMessage) {
  TDialogWindow* dialog = MakeDialog("hud", "ontimeexpire = function() return 'expired' end");
  ASSERT_NE(dialog, nullptr);
  TakeCommands();
  EXPECT_FALSE(dialog->IsTimingOut()) << "no time-out runs before a message";

  Run("gDialogTimeOut = 1");
  dialog->ShowMessage("Hello", false);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(std::string(dialog->GetCaption()->GetLabel().CStr()), "Hello");
  EXPECT_EQ(std::string(dialog->GetShadow()->GetLabel().CStr()), "Hello");
  // The first step only reads the clock; 1000 ms are counted from there.
  time_.Advance(16);
  dialog->OnAnimate();
  EXPECT_EQ(Steps(dialog, 2000), std::vector<int>{63});
  EXPECT_FALSE(dialog->IsTimingOut());
  EXPECT_FALSE(dialog->OnAnimate()) << "the time-out is over";
  EXPECT_EQ(TakeCommands(), "");
  EXPECT_FALSE(dialog->IsShown()) << "the script decides what happens next";

  // Without the global the time-out ends at the first step; a message
  // during a count starts it again.
  Run("gDialogTimeOut = nil");
  dialog->ShowMessage("Now", true);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_EQ(Steps(dialog, 100), std::vector<int>{1});
  Run("gDialogTimeOut = 1");
  dialog->ShowMessage("Again", true);
  Steps(dialog, 800);
  dialog->ShowMessage("Again", true);
  EXPECT_EQ(Steps(dialog, 800), std::vector<int>{});
  // Nonsense time-outs end at once or are cut to a day.
  for (const char* value : {"-5", "0/0", "1e30"}) {
    Run(std::string("gDialogTimeOut = ") + value);
    dialog->ShowMessage("x", true);
    EXPECT_LE(dialog->GetTimer().GetRemaining(), TDialogWindow::kMaxTimeout * 1000) << value;
    EXPECT_GE(dialog->GetTimer().GetRemaining(), 0) << value;
  }
}

// The time-out of a message ends, but its function runs only after the
// next message took the dialog (the script was busy meanwhile): the next
// message stays up, until its own time-out ends.
TEST_F(DialogWindowTest, AnEndedTimeOutLeavesTheMessageThatReplacedItsOwn) {
  RegisterMessageDialogFunctions(script_->GetLuaState());
  dialog_ = Push("dialog", TRect(0, 0, 1024, 768));
  TDialogWindow* dialog = MakeDialog("hud_dialogwindow", "ontimeexpire = function() HideMessageDialog() end");
  ASSERT_NE(dialog, nullptr);
  const auto runOut = [&] {
    for (int step = 0; step < 100 && dialog->IsTimingOut(); ++step) {
      time_.Advance(16);
      dialog->OnAnimate();
    }
  };
  Run("gDialogTimeOut = 1");
  dialog->ShowMessage("first", true);
  runOut();
  dialog->ShowMessage("second", true);
  TakeCommands();
  EXPECT_TRUE(dialog->IsShown()) << "the first message's time-out hid the second";
  EXPECT_EQ(std::string(dialog->GetCaption()->GetLabel().CStr()), "second");
  runOut();
  TakeCommands();
  EXPECT_FALSE(dialog->IsShown()) << "the second message's own time-out";
}

TEST_F(DialogWindowTest, ShowDialogWindowActsOnTheNewestDialogWhileItLives) {
  TDialogWindow* older = MakeDialog("older");
  TDialogWindow* newer = MakeDialog("newer");
  ASSERT_NE(older, nullptr);
  ASSERT_NE(newer, nullptr);
  Run("ShowDialogWindow(false)");
  EXPECT_TRUE(older->IsShown());
  EXPECT_FALSE(newer->IsShown());
  Run("ShowDialogWindow(true)");
  EXPECT_TRUE(newer->IsShown());

  newer->GetParent()->RemoveChild(newer);
  manager_->SafeDestroyWindow(newer);
  manager_->DestroyPendingWindows();
  Run("ShowDialogWindow(false)");
  EXPECT_TRUE(older->IsShown()) << "the older dialog is not reached";
}

// The script's "ShowMessageDialog" shows the string table's text of a label
// in the screen's "hud_dialogwindow" and starts its time-out;
// "HideMessageDialog" hides it; without that dialog both only log.
TEST_F(DialogWindowTest, MessageDialogFunctionsReachTheHudDialogOfTheScreen) {
  RegisterMessageDialogFunctions(script_->GetLuaState());
  dialog_ = Push("dialog", TRect(0, 0, 1024, 768));
  Run("ShowMessageDialog('HELLO') HideMessageDialog()");
  const std::string log = TakeLog();
  EXPECT_NE(log.find("ShowMessageDialog: the screen has no dialog window \"hud_dialogwindow\""), std::string::npos);
  EXPECT_NE(log.find("HideMessageDialog: the screen has no dialog window"), std::string::npos);

  TDialogWindow* dialog = MakeDialog("hud_dialogwindow");
  ASSERT_NE(dialog, nullptr);
  Run("ShowDialogWindow(false) gDialogTimeOut = 3 ShowMessageDialog('HELLO')");
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_EQ(std::string(dialog->GetCaption()->GetLabel().CStr()), "text of HELLO ");
  EXPECT_TRUE(dialog->IsTimingOut());
  EXPECT_EQ(dialog->GetTimer().GetRemaining(), 3000);
  Run("HideMessageDialog()");
  EXPECT_FALSE(dialog->IsShown());
}

}  // namespace
}  // namespace TL50
