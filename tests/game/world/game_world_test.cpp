// The game-world singletons as the application uses them: the player's
// progress values through the script functions, the room records and the
// held inventory item.
#include <gtest/gtest.h>

#include "core/prefs/prefs_db.h"
#include "game/app/game_app.h"
#include "game/world/game_progress.h"
#include "game/world/inventory_model.h"
#include "game/world/room_manager.h"
#include "platform/game_state/game_state.h"
#include "tests/game/app/game_run.h"

namespace TL50 {
namespace {

// Before CreateNewUser the script setters write the installation's values, and the prefs database
// returns them for the global user. A new player then starts with none of them, so the int reads
// 0, the bool false and the text empty.
TEST(GameProgressTest, ValuesOfTheCurrentPlayerOrOfTheInstallation) {
  TGameRun game;
  std::vector<std::string> seen;
  game.Run([&](int) {
    // No player yet: the installation's values.
    RunLua("SetPrefInt('kCurChapter', 3); SetPrefBool('splashIsPlaying', true); SetPrefStr('PlayerType', 'x')");
    TPrefsDB* prefs = TGameApp::GetInstance()->GetPrefsDB();
    seen.push_back(prefs->GetValue("kCurChapter", "", TPrefsDB::kGlobalUser).CStr());
    RunLua("CreateNewUser('Ann')");
    seen.push_back(RunLua(
        "result = GetPrefInt('kCurChapter') .. ',' .. tostring(GetPrefBool('splashIsPlaying')) .. ',' .. "
        "GetPrefStr('PlayerType') .. ','"));
    RunLua("SetPrefInt('kCurChapter', 7); SetPrefBool('map_btn_enabled', true); SetPrefStr('PlayerType', 'y')");
    // A value that is no number, here "many", reads as 0 through GetPrefInt and as false through
    // GetPrefBool.
    prefs->SetValue("RelationshipIndex", "many", TPrefsDB::kCurrentUser, true);
    seen.push_back(RunLua(
        "result = GetPrefInt('kCurChapter') .. ',' .. tostring(GetPrefBool('map_btn_enabled')) .. ',' .. "
        "GetPrefStr('PlayerType') .. ',' .. GetPrefInt('RelationshipIndex') .. ',' .. "
        "tostring(GetPrefBool('RelationshipIndex'))"));
    // A bool set from the script is stored as the text "1".
    seen.push_back(prefs->GetValue("map_btn_enabled", "", 0).CStr());
    return false;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"3", "0,false,,", "7,true,y,0,false", "1"}));
}

// Node names are matched case by case: "hall" twice finds one node and "Hall" makes a second, so
// the count is 2. A new node has no drag image and is not dragging.
TEST(RoomManagerTest, NodesByNameAndTheirVisitRecords) {
  TGameRun game;
  std::string records;
  bool sameNode = false;
  int nodes = 0;
  std::string currentRoom, dragImage;
  game.Run([&](int) {
    RunLua("CreateNewUser('Ann')");
    TRoomManager* rooms = TRoomManager::GetInstance();
    EXPECT_EQ(rooms->GetCurrentNode(), nullptr);
    TMapNode* hall = rooms->FindOrAddNode("hall");
    sameNode = rooms->FindOrAddNode("hall") == hall && rooms->FindOrAddNode("Hall") != hall;
    nodes = rooms->GetNodeCount();
    dragImage = std::string("[") + hall->GetDragImage().CStr() + "]" + (hall->IsDragging() ? "dragging" : "");
    TGameProgress* progress = TGameProgress::GetInstance();
    progress->SetPrefInt("hall_numObjectives", 2);
    progress->SetPrefBool("hall_objectiveComplete_0", true);
    hall->SetHintCount(4);
    // The log is added only after the setup, so the records begin with entering the hall. Entering
    // writes EnteredNode with a running number, restarts ScreenTime and writes the play times.
    TGameState::AddHandler(new TGameStateLog(&records));
    rooms->SetCurrentRoom("hall");
    // Leaving the hall for the cellar writes a NodeScreenExit status with the room name, the
    // ScreenTime timer and values that include the hint count 4 set above. The cellar's entrance
    // follows as node 2.
    rooms->SetCurrentRoom("cellar");
    // The progress value kCurrentRoom follows the last room set.
    currentRoom = progress->GetPrefStr("kCurrentRoom").CStr();
    return false;
  });
  EXPECT_TRUE(sameNode);
  EXPECT_EQ(nodes, 2);
  EXPECT_EQ(dragImage, "[]");
  EXPECT_EQ(currentRoom, "cellar");
  EXPECT_EQ(records,
            "EnteredNode=1;ScreenTime=restart;ScreenTime=1;StoryModePlayTime=1;"
            "StoryModePlayTime=0;begin-status=NodeScreenExit;add-value=hall;add-timer=ScreenTime;add-value=1;"
            "add-value=4;add-value=0;end-status=NodeScreenExit;"
            "EnteredNode=2;ScreenTime=restart;ScreenTime=1;StoryModePlayTime=1;");
}

TEST(InventoryModelTest, AHeldItemShowsItsCursorUntilCleared) {
  TGameRun game;
  game.WritePng("cursor/cursor.png", 8, 8);
  game.WritePng("cursor/key_cur.png", 8, 8);
  std::vector<std::string> seen;
  game.Run([&](int) {
    TInventoryModel* inventory = TInventoryModel::GetInstance();
    InventoryItem key;
    key.name = "key";
    seen.push_back(std::to_string(inventory->HasHeldItem()) + DrawnCursor());
    inventory->SetHeldItem(&key);
    seen.push_back(std::to_string(inventory->HasHeldItem()) + DrawnCursor());
    inventory->ClearHeldItem();
    seen.push_back(std::to_string(inventory->HasHeldItem()) + DrawnCursor());
    return false;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"0cursor/cursor", "1cursor/key_cur", "0cursor/cursor"}));
}

}  // namespace
}  // namespace TL50
