// The help screen: the text of the hot spot under the pointer, the title
// text over the rest of the picture, which children keep taking input, and
// the screen-time value.
#include "game/screens/help_window.h"

#include <optional>
#include <string>

#include "core/window/button.h"
#include "core/window/text.h"
#include "game/world/hot_spot.h"
#include "platform/game_state/game_state.h"
#include "tests/game/app/game_run.h"
#include "tests/game/hud/hud_test_support.h"

namespace TL50 {
namespace {

class HelpWindowTest : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    gameState_.emplace(&states_);
    script_->RegisterWindowType("HotSpot", &THotSpot::Create);
    script_->RegisterWindowType("HelpWindow", &THelpWindow::Create);
    AddTexture("help/screen", 640, 480);
    AddTexture("ok", 80, 30);
  }
  void TearDown() override {
    HudFixture::TearDown();
    gameState_.reset();
  }

  // The help screen with two hot spots, a picture and a text laid over it,
  // an OK button, and the help text unless left out.
  THelpWindow* Make(bool withText = true) {
    std::string text = withText ? "Text{ name = 'helpText', x = 20, y = 400, w = 600, h = 40, label = '#' }, " : "";
    return Build<THelpWindow>(
        "HelpWindow{ name = 'help', image = 'help/screen', "
        "  HotSpot{ name = 'help_inventory', x = 0, y = 380, w = 640, h = 100 }, "
        "  HotSpot{ name = 'help_map', x = 560, y = 20, w = 60, h = 60 }, "
        "  Bitmap{ name = 'badge', x = 200, y = 100, image = 'ok' }, " +
            text +
            "  Button{ name = 'ok', x = 20, y = 20, graphics = { 'ok' } } }",
        "help");
  }
  std::string Shown(THelpWindow* help) { return help->GetHelpText()->GetLabel().CStr(); }
  void MoveTo(int32_t x, int32_t y) { manager_->HandleInput(Event(kInputMove, x, y)); }

  std::string states_;
  std::optional<TQuietGameStateInstalled> gameState_;
};

TEST_F(HelpWindowTest, HotSpotsShowTheirTextAndThePictureTheTitle) {
  THelpWindow* help = Make();
  ASSERT_NE(help, nullptr);
  ASSERT_NE(help->GetHelpText(), nullptr);
  struct {
    int32_t x, y;
    const char* shown;
  } const moves[] = {
      {300, 420, "text of help_inventory "},  // the hot spot, under the help text
      {300, 200, "text of help_title "},      // the picture
      {580, 40, "text of help_map "},
      {210, 110, "text of help_title "},      // the picture laid over it takes no input
      {300, 479, "text of help_inventory "},
  };
  for (const auto& move : moves) {
    MoveTo(move.x, move.y);
    EXPECT_EQ(Shown(help), move.shown) << move.x << "," << move.y;
  }
}

TEST_F(HelpWindowTest, OnlyHotSpotsAndButtonsKeepTakingInput) {
  THelpWindow* help = Make();
  ASSERT_NE(help, nullptr);
  struct {
    const char* name;
    bool active;
  } const children[] = {{"help_inventory", true}, {"help_map", true}, {"badge", false}, {"helpText", false}, {"ok", true}};
  for (const auto& child : children) {
    TWindow* window = help->FindWindow(child.name, 1);
    ASSERT_NE(window, nullptr) << child.name;
    EXPECT_EQ((window->GetFlags() & kWindowEnabled) != 0, child.active) << child.name;
  }
  // The button still works: a click on it posts its press.
  Run("gMessageQueue = {}");
  manager_->HandleInput(Event(kInputLeftDown, 30, 30));
  manager_->HandleInput(Event(kInputLeftUp, 30, 30));
  manager_->ProcessMessages();
  Run("result = '' for _, m in ipairs(gMessageQueue) do result = result .. m.type .. ':' .. m.name .. ' ' end");
  EXPECT_EQ(Global("result"), std::to_string(kButtonPress) + ":ok ");
}

TEST_F(HelpWindowTest, WithoutAHelpTextPointerMovesChangeNothing) {
  THelpWindow* help = Make(false);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->GetHelpText(), nullptr);
  MoveTo(300, 420);
  MoveTo(300, 200);
  EXPECT_EQ(TakeLog().find("ERROR"), std::string::npos);

  // Nor once a script destroyed the help text.
  manager_->PopModal();
  manager_->DestroyPendingWindows();
  dialog_ = nullptr;
  help = Make();
  ASSERT_NE(help->GetHelpText(), nullptr);
  Run("DestroyWindow('helpText')");
  manager_->DestroyPendingWindows();
  EXPECT_EQ(help->GetHelpText(), nullptr);
  MoveTo(300, 420);
  MoveTo(300, 200);
}

TEST_F(HelpWindowTest, TheScreenTimeRunsWhileTheScreenExists) {
  THelpWindow* help = Make();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(states_, "HelpScreenTime=1;");
  manager_->CloseAll();
  manager_->DestroyPendingWindows();
  EXPECT_EQ(states_, "HelpScreenTime=1;HelpScreenTime=0;");
}

}  // namespace
}  // namespace TL50
