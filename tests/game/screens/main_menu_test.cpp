// The main menu in the running game: the welcome line shows the player's
// name as typed, the version tag shows while Control and then Shift are
// held, and "More Games" shows only with the cross-sell content.
#include "game/screens/main_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "core/settings/global_settings.h"
#include "core/text/text_graphic.h"
#include "core/window/input_event.h"
#include "core/window/key_code.h"
#include "core/window/modal_window.h"
#include "core/window/text.h"
#include "core/window/window_manager.h"
#include "core/window/window_flags.h"
#include "tests/game/app/game_run.h"
#include "tests/game/hud/hud_test_support.h"

namespace TL50 {
namespace {

// A one-row string table: "welcome" maps to a line whose %1% is filled with the player's name.
const char kMenuStrings[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Workbook><Worksheet><Table>\n"
    "<Row><Cell><Data>welcome</Data></Cell><Cell><Data>Welcome, %1%!</Data></Cell></Row>\n"
    "</Table></Worksheet></Workbook>\n";

// The menu dialog. The tests find its children by name through FindUnderTop: the welcome line and
// its shadow, the change-player button and text, and "More Games".
const char kMenuDialog[] =
    "PushModal('mainmenu'); MakeDialog{ name = 'mainmenu', MainMenu{ name = 'menu', w = 1024, h = 768, "
    "Text{ name = 'welcome', w = 400, h = 30, label = '#' }, "
    "Text{ name = 'welcome_shadow', x = 2, y = 2, w = 400, h = 30, label = '#' }, "
    "QuillButton{ name = 'changeplayer', y = 40, w = 100, h = 30 }, "
    "Text{ name = 'changeplayer_text', y = 80, w = 100, h = 30, label = '#Change' }, "
    "Button{ name = 'More Games', y = 120, w = 100, h = 30 } } }";

// Null before the dialog is built and after it closes, which the first test uses to wait for the
// close.
TMainMenu* Menu() { return WindowCast<TMainMenu>(FindUnderTop("menu")); }

std::string Welcome() {
  TText* text = WindowCast<TText>(FindUnderTop("welcome"));
  // "(hidden)" covers both a missing and an invisible welcome line, and it cannot equal any
  // expected label.
  if (text == nullptr || !text->IsVisible()) return "(hidden)";
  return text->GetLabel().CStr();
}

// True when any run of the laid-out text carries a link id, meaning markup in the label was acted
// on. It returns false when the text has no graphic.
bool HasLink(const char* name) {
  TText* text = WindowCast<TText>(FindUnderTop(name));
  if (text == nullptr || text->GetGraphic() == nullptr) return false;
  for (const auto& line : text->GetGraphic()->GetLines()) {
    for (const TTextRun& run : line->runs) {
      if (run.linkId.IsNotEmpty()) return true;
    }
  }
  return false;
}

// The tag counts as shown only when both it and its drop shadow exist and are visible.
bool TagShown() {
  TWindow* tag = FindUnderTop("tag");
  TWindow* shadow = FindUnderTop("tagDropShadow");
  return tag != nullptr && shadow != nullptr && tag->IsVisible() && shadow->IsVisible();
}

TEST(MainMenuTest, TheWelcomeLineShowsThePlayersNameAsTyped) {
  TGameRun game;
  game.WriteAsset("strings.xml", kMenuStrings);
  std::string without, shadow;
  bool disabled = false, changeTextHidden = false, enabled = false;
  struct TCase {
    const char* name;
    const char* label;
  };
  // Expected labels: '<' gets a backslash, a backslash is doubled, and a name starting with '%'
  // gets a backslash, while "50%" stays as typed.
  const TCase cases[] = {
      {"Ann", "Welcome, Ann!"},
      {"O'Neil", "Welcome, O'Neil!"},
      {"<a id='x'>", "Welcome, \\<a id='x'>!"},
      {"back\\slash", "Welcome, back\\\\slash!"},
      {"%welcome%", "Welcome, \\%welcome%!"},
      {"%%", "Welcome, \\%%!"},
      {"50%", "Welcome, 50%!"},
  };
  std::string labels[sizeof(cases) / sizeof(cases[0])];
  bool links = false;
  std::string late;
  // Step 1 builds the menu and runs every case, then posts a close. Later steps wait for the menu
  // to go, and the run ends at step 10 if it has not.
  game.Run([&](int step) {
    if (step > 1) {
      // Once the menu is gone its function stays callable and does nothing.
      if (Menu() != nullptr) return step < 10;
      // Called after the menu is gone, SetWelcomeName must raise no Lua error, and its type is
      // read back as "function".
      late = RunLua("SetWelcomeName(); result = type(SetWelcomeName)");
      return false;
    }
    RunLua(kMenuDialog);
    if (Menu() == nullptr) return false;
    without = Welcome();
    // Before any player exists, the change-player button is disabled and its text hidden.
    disabled = (FindUnderTop("changeplayer")->GetFlags() & kWindowEnabled) == 0;
    changeTextHidden = !FindUnderTop("changeplayer_text")->IsVisible();
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
      // The Lua long brackets pass names containing quotes and backslashes unchanged.
      RunLua(std::string("CreateNewUser([[") + cases[i].name + "]]); SetWelcomeName()");
      labels[i] = Welcome();
      links = links || HasLink("welcome") || HasLink("welcome_shadow");
    }
    // Read after the last case, so the shadow must show the same label as "50%".
    shadow = WindowCast<TText>(FindUnderTop("welcome_shadow"))->GetLabel().CStr();
    enabled = (FindUnderTop("changeplayer")->GetFlags() & kWindowEnabled) != 0;
    RunLua("PostMessage(CreateCloseMessage())");
    return true;
  });
  EXPECT_EQ(without, "(hidden)");
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(changeTextHidden);
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) EXPECT_EQ(labels[i], cases[i].label) << cases[i].name;
  EXPECT_FALSE(links) << "a name's markup is shown, not obeyed";
  EXPECT_EQ(shadow, "Welcome, 50%!");
  EXPECT_TRUE(enabled);
  EXPECT_EQ(late, "function");
  const std::string log = game.ReadLog();
  // Either "#####" or "Lua error" in the log marks a failure that the checks above might miss.
  EXPECT_EQ(log.find("#####"), std::string::npos) << log;
  EXPECT_EQ(log.find("Lua error"), std::string::npos) << log;
}

TEST(MainMenuTest, ControlThenShiftShowsTheVersionTagAndMoreGamesNeedsItsContent) {
  TGameRun game;
  std::string steps, label, version, box, moreGames, screenTime;
  game.Run([&](int) {
    RunLua(kMenuDialog);
    if (Menu() == nullptr) return false;
    screenTime = RunLua("result = tostring(GetState('MainMenuScreenTime'))");
    label = WindowCast<TText>(FindUnderTop("tag"))->GetLabel().CStr();
    version = GetGlobalSetting("version").CStr();
    box = Box(FindUnderTop("tag"));
    moreGames = FindUnderTop("More Games")->IsVisible() ? "shown" : "hidden";
    // Each key event, and whether the tag is noted after it.
    const struct {
      int32_t kind;
      int32_t key;
      bool note;
    } keys[] = {{kInputKeyDown, kKeyShift, true},  // Shift alone
                {kInputKeyUp, kKeyShift, false},    {kInputKeyDown, kKeyControl, true},
                {kInputKeyDown, kKeyShift, true},   {kInputKeyUp, kKeyShift, true},
                {kInputKeyDown, kKeyShift, true},   {kInputKeyUp, kKeyControl, true},
                {kInputKeyDown, kKeyShift, true},  // Control no longer held
                {kInputKeyUp, kKeyShift, false}};
    // Tracing the expected "0010100": the tag shows only while Shift is down after Control is
    // held. Shift alone gives 0, and after Control is released, Shift gives 0 again.
    for (const auto& key : keys) {
      SendInput(key.kind, key.key);
      if (key.note) steps += TagShown() ? "1" : "0";
    }
    return false;
  });
  // With the cross-sell content installed.
  game.WriteAsset("xsell/xsell.xml", "<xsell/>");
  game.Run([&](int) {
    RunLua(kMenuDialog);
    if (Menu() != nullptr) moreGames += std::string(",") + (FindUnderTop("More Games")->IsVisible() ? "shown" : "hidden");
    return false;
  });
  EXPECT_EQ(steps, "0010100");
  EXPECT_FALSE(version.empty()) << "the build stamps the version";
  EXPECT_EQ(label, "version  " + version);
  EXPECT_EQ(box, "620,0 380x40");
  EXPECT_EQ(moreGames, "hidden,shown");
  EXPECT_EQ(screenTime, "1");
}

}  // namespace
}  // namespace TL50
