// The demo's player screens and main menu, played in the running game with
// the demo tree's scripts, pictures and texts: without players the game
// opens on the new-player form; the name typed becomes the player the menu
// welcomes; Change player lists the players as typed and picks another.
#include <gtest/gtest.h>

#include <string>

#include "core/window/modal_window.h"
#include "core/window/window_manager.h"
#include "tests/game/app/demo_content.h"
#include "tests/game/app/game_run.h"

namespace TL50 {
namespace {

TEST(MenuFlowTest, NewPlayerThenTheMenuThenAnotherPlayer) {
  TGameRun game;
  CopyDemoContent(game, {"scripts", "ui/widgets"});
  std::string first, welcome, moreGames, listed, chosen;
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
        RunLua("CreateNewUser(\"O'Neil\"); CreateNewUser(\"<a id='x'>\") for i = 3, 12 do CreateNewUser('P' .. i) end");
        ClickAt(100, 710);  // Change player
        ++stage;
        return true;
      case 3:
        if (top != "chooseplayer") return true;
        listed = RunLua("local t = {} for i = 0, 9 do t[#t + 1] = GetLabel('button' .. i) end "
                        "result = table.concat(t, '|')");
        ClickAt(612, 200);  // the second player
        ClickAt(292, 580);  // OK
        ++stage;
        return true;
      case 4:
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
  EXPECT_EQ(moreGames, "hidden") << "no cross-sell content in the demo";
  EXPECT_EQ(listed, "Ann|O'Neil|\\<a id='x'>|P3|P4|P5|P6|P7|P8|P9");
  EXPECT_EQ(chosen, "Welcome, O'Neil!;O'Neil");
  const std::string log = game.ReadLog();
  EXPECT_EQ(log.find("Lua error"), std::string::npos) << log;
  EXPECT_EQ(log.find("#####"), std::string::npos) << log;
}

}  // namespace
}  // namespace TL50
