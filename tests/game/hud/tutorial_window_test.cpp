// The tutorial bubble: the delayed fade-in, the fade-out from full alpha,
// its commands, and pointer events that pass through it after a show.
#include "game/hud/tutorial_window.h"

#include "core/base/log_once.h"
#include "game/hud/tool_tip_graphic.h"
#include "tests/game/hud/hud_test_support.h"

namespace TL50 {
namespace {

class TutorialWindowTest : public HudFixture {
 protected:
  // Registers the bubble type and pushes the 640 by 480 dialog the bubbles are made in.
  void SetUp() override {
    HudFixture::SetUp();
    script_->RegisterWindowType("TutorialWindow", &TTutorialWindow::Create);
    dialog_ = Push("dialog", TRect(0, 0, 640, 480));
  }

  // Every bubble fills the dialog, sits at (320, 100) and has show and timeout functions whose
  // results appear as 'TutorialWindow:<name>=shown' and '=gone' commands; the test's fields go
  // last.
  TTutorialWindow* MakeBubble(const char* name, const std::string& fields = "") {
    return Build<TTutorialWindow>(std::string("TutorialWindow{ name = '") + name +
                                      "', w = 640, h = 480, posx = 320, posy = 100, "
                                      "onshow = function() return 'shown' end, "
                                      "ontimeout = function() return 'gone' end, " +
                                      fields + " }",
                                  name);
  }

  // Draws after the milliseconds; the alpha then.
  float DrawAfter(TTutorialWindow* bubble, uint32_t milliseconds) {
    // The clock moves first because the bubble works out its alpha while it draws.
    time_.Advance(milliseconds);
    bubble->Draw();
    return bubble->GetAlpha();
  }
};

TEST_F(TutorialWindowTest, WaitsForTheDelayThenFadesInLinearly) {
  TTutorialWindow* bubble = MakeBubble("tip_first");
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(TakeCommands(), "");
  EXPECT_EQ(std::string(bubble->GetGraphic()->GetText().CStr()), "text of tip_first ");
  bubble->Draw();
  EXPECT_EQ(bubble->GetAlpha(), 0.0f) << "hidden: nothing drawn";

  // Shown with a 2000 ms delay: draws at 0, 1000, 1999 and 2000 ms keep alpha 0, then 2500 gives
  // 0.5 and 3000 gives 1, a 1000 ms fade after the delay.
  bubble->Show(true, 2000);
  EXPECT_EQ(TakeCommands(), "TutorialWindow:tip_first=shown");
  EXPECT_TRUE(bubble->IsShown());
  std::vector<float> alphas{DrawAfter(bubble, 0)};
  for (uint32_t step : {1000u, 999u, 1u, 500u, 500u, 1000u}) alphas.push_back(DrawAfter(bubble, step));
  EXPECT_EQ(alphas, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f, 1.0f}));

  // Shown again: the command runs again, the fade goes on.
  bubble->Show(true, 500);
  EXPECT_EQ(TakeCommands(), "TutorialWindow:tip_first=shown");
  EXPECT_EQ(DrawAfter(bubble, 16), 1.0f);
  // The new delay is stored, yet the bubble stays at full alpha.
  EXPECT_EQ(bubble->GetDelay(), 500);
}

TEST_F(TutorialWindowTest, HidingFadesOutFromFullAlphaAndTimesOutOnce) {
  TTutorialWindow* bubble = MakeBubble("tip", "fadein = 1000, fadeout = 300");
  ASSERT_NE(bubble, nullptr);
  bubble->Show(true, 0);
  DrawAfter(bubble, 0);
  EXPECT_EQ(DrawAfter(bubble, 500), 0.5f);
  TakeCommands();

  bubble->Show(false, 0);
  EXPECT_EQ(TakeCommands(), "") << "a hide runs no show command";
  // The hide starts from full alpha even though the fade-in had only reached 0.5; 150 of the 300
  // ms fade-out gives 0.5, and 300 gives 0, when the timeout command runs; a later draw does not
  // run it again.
  EXPECT_EQ(DrawAfter(bubble, 16), 1.0f);
  EXPECT_EQ(DrawAfter(bubble, 150), 0.5f);
  EXPECT_EQ(TakeCommands(), "");
  EXPECT_EQ(DrawAfter(bubble, 150), 0.0f);
  EXPECT_EQ(TakeCommands(), "TutorialWindow:tip=gone");
  DrawAfter(bubble, 150);
  EXPECT_EQ(TakeCommands(), "");
  EXPECT_NE(bubble->GetFlags() & kWindowVisible, 0u) << "a hidden bubble stays a visible window";

  // A fade-out of 0 vanishes at the first draw after the hide.
  TTutorialWindow* quick = MakeBubble("quick", "fadein = 0, fadeout = 0, visible = true");
  ASSERT_NE(quick, nullptr);
  // visible = true shows the bubble while it is built, so the show command is already queued.
  EXPECT_EQ(TakeCommands(), "TutorialWindow:quick=shown") << "shown while it is made";
  EXPECT_EQ(DrawAfter(quick, 0), 1.0f);
  quick->Show(false, 0);
  EXPECT_EQ(DrawAfter(quick, 16), 0.0f);
  EXPECT_EQ(TakeCommands(), "TutorialWindow:quick=gone");
}

TEST_F(TutorialWindowTest, PointerEventsReachTheWindowBehindAfterAShow) {
  auto* behind = Add<TProbeWindow>(dialog_, "behind", TRect(0, 0, 640, 480));
  // The window behind takes the pointer events it gets, so its log shows whether a click passed
  // the bubble.
  behind->consumePointer = true;
  TTutorialWindow* bubble = MakeBubble("tip", "visible = true");
  ASSERT_NE(bubble, nullptr);
  // The bubble is the dialog's front child, so a click reaching the window behind has passed
  // through it.
  ASSERT_EQ(dialog_->GetChildren().front(), bubble);
  manager_->HandleInput(Event(kInputLeftDown, 100, 100));
  EXPECT_EQ(behind->events, std::vector<std::string>{"down 100,100"});
  // Made active again, it takes the events itself.
  bubble->SetActive(true);
  manager_->HandleInput(Event(kInputLeftDown, 100, 100));
  EXPECT_EQ(behind->events.size(), 1u);
  bubble->Show(false, 0);
  // Hidden again, the bubble lets clicks through once more.
  manager_->HandleInput(Event(kInputLeftDown, 100, 100));
  EXPECT_EQ(behind->events.size(), 2u);
}

TEST_F(TutorialWindowTest, AMissingFramePieceIsLoggedOnceAndTheOptionalHighlightNever) {
  // Log-once keys and the old log are cleared so that earlier tests can neither hide nor add
  // lines.
  ResetLogOnceKeys();
  TakeLog();
  AddTexture("bubble/left", 8, 30);
  AddTexture("bubble/right", 8, 30);
  // bubble/middle was never added, so both bubbles miss it, yet only the first logs it.
  MakeBubble("first", "lefttex = 'bubble/left', middletex = 'bubble/middle', righttex = 'bubble/right'");
  MakeBubble("second", "lefttex = 'bubble/left', middletex = 'bubble/middle', righttex = 'bubble/right'");
  const std::string log = TakeLog();
  size_t lines = 0;
  for (size_t at = log.find("bubble/middle"); at != std::string::npos; at = log.find("bubble/middle", at + 1)) ++lines;
  EXPECT_EQ(lines, 1u) << log;
  EXPECT_EQ(log.find("_over"), std::string::npos) << log;
}

}  // namespace
}  // namespace TL50
