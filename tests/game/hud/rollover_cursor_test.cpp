// The rollover cursor through the game itself: a rollover window on a screen
// of the running game turns the software cursor into its own picture while
// the pointer is over it and back to the plain one when the pointer leaves;
// while the player holds an item the cursor stays as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/window/input_event.h"
#include "core/window/window_manager.h"
#include "game/app/game_app.h"
#include "game/hud/rollover_window.h"
#include "game/world/inventory_model.h"
#include "tests/game/app/game_run.h"

namespace TL50 {
namespace {

TWindow* CreateRollover() { return new TRolloverWindow(); }

TEST(RolloverCursorTest, TheGameCursorFollowsTheRolloverUnlessAnItemIsHeld) {
  TGameRun game;
  game.WritePng("cursor/cursor.png", 8, 8);
  game.WritePng("cursor/look.png", 8, 8);
  game.WritePng("cursor/key_cur.png", 8, 8);
  std::vector<std::string> seen;
  InventoryItem item;
  item.name = "key";
  game.Run([&](int step) {
    if (step == 1) {
      GetWindowManager()->RegisterWindowType("Rollover", &CreateRollover);
      RunLua("PushModal('room') "
             "MakeDialog{ name = 'room', Rollover{ name = 'object', x = 100, y = 100, w = 100, h = 100, "
             "cursor = 'look' } }");
      TGameApp::GetInstance()->SetGameCursorByName("cursor/cursor");
      return true;
    }
    SendInput(kInputMove, 0, TPoint(150, 150));
    seen.push_back(DrawnCursor());
    SendInput(kInputMove, 0, TPoint(300, 300));
    seen.push_back(DrawnCursor());
    // Holding an item (its cursor shows): neither the way in nor the way
    // out changes it.
    TInventoryModel::GetInstance()->SetHeldItem(&item);
    SendInput(kInputMove, 0, TPoint(150, 150));
    seen.push_back(DrawnCursor());
    SendInput(kInputMove, 0, TPoint(300, 300));
    seen.push_back(DrawnCursor());
    TInventoryModel::GetInstance()->ClearHeldItem();
    return false;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"cursor/look", "cursor/cursor", "cursor/key_cur", "cursor/key_cur"}));
}

}  // namespace
}  // namespace TL50
