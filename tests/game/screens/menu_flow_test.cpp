// The demo's player screens and main menu, played in the running game with
// the demo tree's scripts, pictures and texts: without players the game
// opens on the new-player form; the name typed becomes the player the menu
// welcomes; "More Games" shows the cross-sell screen filled from the demo's
// description; Change player lists the players as typed and picks another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/texture/texture.h"
#include "core/window/image.h"
#include "core/window/input_event.h"
#include "core/window/modal_window.h"
#include "core/window/window_flags.h"
#include "core/window/window_manager.h"
#include "tests/game/app/demo_content.h"
#include "tests/game/app/game_run.h"

namespace TL50 {
namespace {

TEST(MenuFlowTest, NewPlayerThenTheMenuThenAnotherPlayer) {
  TGameRun game;
  CopyDemoContent(game, {"scripts", "ui/widgets", "map", "xsell"});
  std::string first, welcome, moreGames, games, listed, chosen;
  int stage = 0;
  const int code = game.Run([&](int) {
    const std::string top = TopModalName();
    switch (stage) {
      case 0:  // the game opens on the new-player form
        if (top.empty()) return true;
        first = top;
        if (top != "newplayer") return false;
        TypeText("  Ann ");
        ++stage;
        return true;
      case 1:
        ClickAt(512, 360);  // Start
        ++stage;
        return true;
      case 2:
        if (top != "mainmenu") return true;
        welcome = RunLua("result = GetLabel('welcome')");
        if (TWindow* more = FindUnderTop("More Games")) {
          moreGames = more->IsVisible() ? "shown" : "hidden";
        }
        ClickAt(512, 520);  // More Games
        ++stage;
        return true;
      case 3:
        if (top != "xsell") return true;
        for (const char* name : {"descrip1", "descrip3", "descrip4", "xsellbutton3", "xsellbutton4", "gamesite"}) {
          TWindow* window = FindUnderTop(name);
          games += std::string(name) + (window == nullptr ? ":missing" : window->IsVisible() ? ":shown" : ":hidden") + ";";
        }
        games += RunLua("result = GetLabel('descrip3')");
        ClickAt(920, 710);  // Back
        ++stage;
        return true;
      case 4:
        if (top != "mainmenu") return true;
        RunLua("CreateNewUser(\"O'Neil\"); CreateNewUser(\"<a id='x'>\") for i = 3, 12 do CreateNewUser('P' .. i) end");
        ClickAt(100, 710);  // Change player
        ++stage;
        return true;
      case 5:
        if (top != "chooseplayer") return true;
        listed = RunLua("local t = {} for i = 0, 9 do t[#t + 1] = GetLabel('button' .. i) end "
                        "result = table.concat(t, '|')");
        ClickAt(612, 200);  // the second player
        ClickAt(292, 580);  // OK
        ++stage;
        return true;
      case 6:
        // The menu renames once the choice has closed.
        if (top != "mainmenu" || RunLua("result = GetLabel('welcome')") == "Welcome, Ann!") return true;
        chosen = RunLua("result = GetLabel('welcome') .. ';' .. GetCurrentUserName()");
        ClickAt(512, 620);  // Quit
        ++stage;
        return true;
      default:
        return true;  // the game ends by itself
    }
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(first, "newplayer");
  EXPECT_EQ(welcome, "Welcome, Ann!") << "the name without its leading and trailing spaces";
  EXPECT_EQ(moreGames, "shown") << "the demo has cross-sell content";
  EXPECT_EQ(games,
            "descrip1:shown;descrip3:shown;descrip4:hidden;xsellbutton3:shown;xsellbutton4:hidden;gamesite:shown;"
            "Tidewater Inn: run the harbour's busiest kitchen.");
  EXPECT_EQ(listed, "Ann|O'Neil|\\<a id='x'>|P3|P4|P5|P6|P7|P8|P9");
  EXPECT_EQ(chosen, "Welcome, O'Neil!;O'Neil");
  const std::string log = game.ReadLog();
  EXPECT_EQ(log.find("Lua error"), std::string::npos) << log;
  EXPECT_EQ(log.find("#####"), std::string::npos) << log;
}

// The face a button shows: the picture of its visible image child.
std::string Face(TWindow* button) {
  for (TWindow* child : button->GetChildren()) {
    TImage* image = WindowCast<TImage>(child);
    if (image != nullptr && (child->GetFlags() & kWindowVisible) != 0) {
      return image->GetTexture() ? image->GetTexture()->GetFileName().CStr() : "";
    }
  }
  return "";
}

std::string Picture(const char* name) {
  TImage* image = WindowCast<TImage>(FindUnderTop(name));
  if (image == nullptr || (image->GetFlags() & kWindowVisible) == 0) return "-";
  return image->GetTexture() ? image->GetTexture()->GetFileName().CStr() : "";
}

// The selected room stands in the second slot (the map's rule): it carries
// the mark, and no node button shows a face of its own, so neither the
// button under the pointer nor an empty slot looks selected after a scroll.
TEST(MenuFlowTest, TheDemoMapMarksTheSelectedSlotAndItsButtonsShowNoFace) {
  TGameRun game;
  CopyDemoContent(game, {"scripts", "ui/widgets", "map", "xsell"});
  // A chapter of five rooms, more than the map shows at once.
  game.WriteAsset("scripts/chapter1.lua", "kChapterNodes1 = { 'hall', 'library', 'garden', 'tower', 'cellar' }\n");
  std::vector<std::string> seen;
  game.Run([&](int) {
    RunLua("ReadFile('scripts/chapter1.lua'); CreateNewUser('Ann'); SetPrefInt('kCurChapter', 1); "
           "SetPrefStr('LastNonHogRoom', 'library'); "
           "for _, room in ipairs(kChapterNodes1) do SetPrefBool(room .. '_Visited', true) end; "
           "PushModal('scripts/map.lua'); ReadFile('scripts/map.lua')");
    // The pointer rests on the first slot's button (the hall, above the
    // selected library), then the list scrolls under it.
    SendInput(kInputMove, 0, TPoint(180, 150));
    for (int step = 0; step < 2; ++step) {
      seen.push_back(Face(FindUnderTop("chapterNodeButton_1")) + " " + Face(FindUnderTop("chapterNodeButton_2")) +
                     " " + Picture("nodeFrame_1") + " " + Picture("nodeFrame_2"));
      RunLua("ScrollNodesUp()");
    }
    return false;
  });
  const std::string clear = "map/static/node_button_normal";
  EXPECT_EQ(seen, (std::vector<std::string>{
                      clear + " " + clear + " map/static/node_frame map/static/node_frame_selected",
                      clear + " " + clear + " - map/static/node_frame_selected"}));
}

}  // namespace
}  // namespace TL50
