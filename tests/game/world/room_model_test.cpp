// The rooms' records and the player's progress behind them: objectives,
// node texts and gameplay flags through the room manager's functions; the
// hidden-object list and its progress blockers; the visit records; the map
// zones and collectable rewards; the inventory list and its saved records;
// room images by suffix and layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/prefs/prefs_db.h"
#include "game/world/game_progress.h"
#include "game/world/inventory_model.h"
#include "game/world/room_manager.h"
#include "tests/game/world/room_fixture.h"

namespace TL50 {
namespace {

// Fixture helpers that reach the progress and room-manager singletons; Str and Int read the saved
// preferences by key, so each test checks what the functions stored rather than any in-memory
// copy.
class RoomModelTest : public RoomFixture {
 protected:
  TGameProgress* Progress() { return TGameProgress::GetInstance(); }
  TRoomManager* Rooms() { return TRoomManager::GetInstance(); }
  // The value is turned into std::string so EXPECT_EQ compares text; a key never written is
  // expected to read as "", which the "hall_objective_1" check relies on.
  std::string Str(const std::string& key) { return Progress()->GetPrefStr(key.c_str()).CStr(); }
  int Int(const std::string& key) { return Progress()->GetPrefInt(key.c_str()); }
};

TEST_F(RoomModelTest, ObjectivesNodeTextAndGameplayThroughTheScriptFunctions) {
  Run("AddGameplayObjective('hall', 'OBJ_A'); AddGameplayObjective('hall', 'OBJ_B'); "
      "AddGameplayObjective('hall', 'OBJ_C')");
  EXPECT_EQ(Int("hall_numObjectives"), 3);
  // Name keys end in the one-based index appended as a single character byte, so the first
  // objective is stored under "hall_objective_\x01".
  EXPECT_EQ(Str("hall_objective_\x01"), "OBJ_A");
  EXPECT_EQ(Str("hall_objective_\x02"), "OBJ_B");
  EXPECT_EQ(Str("hall_objective_\x03"), "OBJ_C");
  EXPECT_EQ(Str("hall_objective_1"), "") << "the index is a character, not digits";
  // Completion flags use decimal digits instead, and each starts at "0" when its objective is
  // added.
  EXPECT_EQ(Str("hall_objectiveComplete_2"), "0");

  // OBJ_B was the second objective added, yet the expected flag is "_1": completion flags count
  // from zero while the name keys counted from one.
  Run("SetNodeObjectiveComplete('hall', 'OBJ_B', true)");
  EXPECT_EQ(Int("hall_objectiveComplete_1"), 1);
  // No objective has the text: the flag of index 0.
  Run("SetNodeObjectiveComplete('hall', 'nothing', true)");
  EXPECT_EQ(Int("hall_objectiveComplete_0"), 1);
  // Flags 0 and 1 are now set but flag 2 is still clear, so the hall still has an incomplete
  // objective.
  EXPECT_TRUE(Rooms()->FindOrAddNode("hall")->HasIncompleteObjective());

  // Each AddNodeText appends one entry followed by a space; SetMapObjective below replaces the
  // whole value with a single entry.
  Run("AddNodeText('cellar', 'first'); AddNodeText('cellar', 'second')");
  EXPECT_EQ(Str("cellar_NodeText"), "text of first  text of second ");
  Run("SetMapObjective('cellar', 'only')");
  EXPECT_EQ(Str("cellar_NodeText"), "text of only ");

  // A blocker count is seeded so the test can see that marking gameplay incomplete leaves it alone
  // while completing gameplay resets it to 0.
  Progress()->SetPrefInt("tower_NumProgressBlockers", 4);
  Run("SetNodeGameplayComplete('tower', false)");
  EXPECT_EQ(Int("tower_HasGameplay"), 1);
  EXPECT_EQ(Int("tower_NumProgressBlockers"), 4);
  Run("SetNodeGameplayComplete('tower', true)");
  EXPECT_EQ(Int("tower_HasGameplay"), 0);
  EXPECT_EQ(Int("tower_NumProgressBlockers"), 0);

  // The first name is read before any room is current, so it is empty and the result starts with
  // "|"; the new room is also saved under kCurrentRoom.
  Run("result = GetCurrentRoomName() SetCurrentRoom('tower') result = result .. '|' .. GetCurrentRoomName()");
  EXPECT_EQ(Global("result"), "|tower");
  EXPECT_EQ(Str("kCurrentRoom"), "tower");
}

// Kinds 2 and 3 block progress until found, kind 7 always; found objects
// leave the scene and are marked hidden.
TEST_F(RoomModelTest, TheObjectListCountsBlockersByKindAndFoundState) {
  // One row per kind and found state; blocks is the expected "study_NumProgressBlockers".
  struct TRow {
    TRoomImageKind kind;
    bool found;
    int blocks;
  };
  const TRow rows[] = {{kImageAbilityGet, false, 0}, {kImageAbilityGet, true, 0}, {kImageGet, false, 1},
                       {kImageGet, true, 0},         {kImageGetHitTest, false, 1}, {kImageGetHitTest, true, 0},
                       {kImageAssemblyBase, false, 0}, {kImageAssemblyBase, true, 0}, {kImagePuzzleGet, false, 1},
                       {kImagePuzzleGet, true, 1}};
  // Each row resets the node and adds the row's object beside a static picture; only the object is
  // expected in the list, so static pictures are never listed.
  for (const TRow& row : rows) {
    TMapNode* node = Rooms()->FindOrAddNode("study");
    node->ClearAll();
    node->AddImageOfKind("thing", row.kind, 0, 0, 0);
    node->AddImageOfKind("picture", kImageStatic, 0, 0, 0);
    node->CreateRoomObjects(nullptr);
    // Found and hidden state are keyed by the object's name, not the room's; hidden is cleared so
    // the test sees BuildObjectList set it.
    Progress()->SetPrefBool("thing_Found", row.found);
    Progress()->SetPrefBool("thing_Hidden", false);
    const auto& listed = node->BuildObjectList();
    const std::string what = std::to_string(row.kind) + (row.found ? " found" : "");
    ASSERT_EQ(listed.size(), 1u) << what;
    // For example, a found kImagePuzzleGet still counts 1, while kImageAbilityGet and
    // kImageAssemblyBase count 0 either way.
    EXPECT_EQ(Int("study_NumProgressBlockers"), row.blocks) << what;
    EXPECT_EQ(node->FindImage("thing")->removed, row.found) << what;
    EXPECT_EQ(Int("thing_Hidden"), row.found ? 1 : 0) << what;
    // The room counts as all found exactly when its one listed object is found, whatever its kind.
    EXPECT_EQ(node->AreAllObjectsFound(), row.found) << what;
  }
}

// The exit record's fifth value: an unfinished hidden-object room (objects
// left) or room (objectives left); the same room entered twice reports an
// exit and an entrance of itself.
TEST_F(RoomModelTest, VisitRecordsOfAHiddenObjectRoomAndOfTheSameRoomTwice) {
  TMapNode* study = Rooms()->FindOrAddNode("study");
  study->AddImageOfKind("cup", kImageGet, 0, 0, 0);
  study->BuildObjectList();
  // Marking the study as a hidden-object room makes its exit record use the HogScreenExit status.
  Progress()->SetPrefBool("study_IsHog", true);
  study->SetHintCount(2);
  study->SetMissedClicks(7);
  Rooms()->SetCurrentRoom("study");
  // Records from the first entry are discarded so only the re-entry's records are compared.
  TakeStates();
  Rooms()->SetCurrentRoom("study");
  // Traced: add-value=1 is the one object still unfound, 2 and 7 are the hint and missed-click
  // counts set above, and EnteredNode=2 follows the exit as the second entrance.
  EXPECT_EQ(TakeStates(),
            "StoryModePlayTime=0;begin-status=HogScreenExit;add-value=study;add-timer=ScreenTime;add-value=1;"
            "add-value=2;add-value=7;end-status=HogScreenExit;"
            "EnteredNode=2;ScreenTime=restart;ScreenTime=1;StoryModePlayTime=1;");
  // Entering cleared the images; the listed object is found.
  study->AddImageOfKind("cup", kImageGet, 0, 0, 0);
  // The cup is found, so the fifth value below drops to 0; hints and missed clicks still read 2
  // and 7 after the re-entry.
  Progress()->SetPrefBool("cup_Found", true);
  study->BuildObjectList();
  study->ReportExit();
  EXPECT_EQ(TakeStates(),
            "StoryModePlayTime=0;begin-status=HogScreenExit;add-value=study;add-timer=ScreenTime;add-value=0;"
            "add-value=2;add-value=7;end-status=HogScreenExit;");
}

// ConfigureGameMap's arguments are zones, rewards and items per reward (compare the getters in the
// next test): one zone, two rewards, three items each.
TEST_F(RoomModelTest, ThreeCollectablesPerRewardTwoRewardsNineCollectables) {
  Push("hud", TRect(0, 0, 640, 480));
  // DisplayDialog is replaced by a counter so the test can count dialogs; the probes stand in for
  // the map's reward, zone and HUD windows.
  Run("dialogs = 0 function DisplayDialog(t) dialogs = dialogs + 1 end kNumCollectables = 9 "
      "MakeDialog{ TutorialWindow{ name = 'tutorial_first_collectable' }, Probe{ name = 'reward_1', w = 5, h = 5 }, "
      "  Probe{ name = 'reward_2', w = 5, h = 5 }, Probe{ name = 'zone_1', w = 5, h = 5 }, "
      "  Probe{ name = 'hud_collectable_indicator_01', w = 5, h = 5 } }");
  // WindowCast yields null for a missing or different window, and the assert stops before it is
  // dereferenced.
  TTutorialWindow* tutorial = WindowCast<TTutorialWindow>(manager_->GetTopModal()->FindWindow("tutorial_first_collectable"));
  ASSERT_NE(tutorial, nullptr);
  Run("ConfigureGameMap(1, 2, 3) LoadGameMap()");
  std::vector<std::string> seen;
  for (int i = 1; i <= 9; ++i) {
    Run("CollectRewardItem('x')");
    TGameProgress* progress = Progress();
    // Each entry is items toward the current reward / rewards given; the third item of a reward
    // resets the first number to 0 and raises the second.
    seen.push_back(std::to_string(progress->GetRewardItemsCollected()) + "/" + std::to_string(progress->GetRewardsGiven()) +
                   (tutorial->IsShown() ? " tutorial" : ""));
    // The tutorial is hidden after each showing so a later showing would be seen; only the first
    // collect is expected to show it.
    if (tutorial->IsShown()) tutorial->Show(false, 0);
  }
  // Items seven to nine fill a third reward that does not exist: the count returns to 0 but
  // rewards given stays at 2.
  EXPECT_EQ(seen, (std::vector<std::string>{"1/0 tutorial", "2/0", "0/1", "1/1", "2/1", "0/2", "1/2", "2/2", "0/2"}));
  EXPECT_EQ(Int("gNumCollectablesFound"), 9);
  EXPECT_EQ(Int("gNumRewardsGiven"), 2);
  EXPECT_EQ(Int("reward_1_Given") + Int("reward_2_Given"), 2);
  EXPECT_EQ(Global("dialogs"), "1");
  // A tenth collect after all nine were found must not bring the dialog back.
  Run("CollectRewardItem('x')");
  EXPECT_EQ(Global("dialogs"), "1") << "the dialog shows once";
  TWindow* top = manager_->GetTopModal();
  EXPECT_FALSE(Visible(top->FindWindow("zone_1")));
  // The out-of-range zones 0 and 2 around zone 1 must not disturb its unlocking.
  Run("UnlockZone(1) UnlockZone(0) UnlockZone(2)");
  EXPECT_TRUE(Visible(top->FindWindow("zone_1")));
  EXPECT_TRUE(Visible(top->FindWindow("reward_2")));
  EXPECT_FALSE(Visible(top->FindWindow("hud_collectable_indicator_01")));
  EXPECT_EQ(Int("zone_1_Unlocked"), 1);
}

// Damaged counts: below 0 count as 0, beyond the bound are refused, and a
// stored negative "gNumRewardsGiven" never indexes before the rewards.
TEST_F(RoomModelTest, MapCountsOutOfRangeAreBoundedOrRefused) {
  TGameProgress* progress = Progress();
  progress->SetPrefInt("gNumRewardsGiven", -5);
  // Negative zone and item counts read back as 0 while the valid reward count is kept.
  Run("ConfigureGameMap(-1, 2, -3)");
  EXPECT_EQ(progress->GetZoneCount(), 0);
  EXPECT_EQ(progress->GetRewardCount(), 2);
  EXPECT_EQ(progress->GetItemsPerReward(), 0);
  EXPECT_EQ(progress->GetRewardsGiven(), 0);
  // With zero items per reward, the first collect is expected to give reward 0, and the stored -5
  // must not make it index before the rewards.
  Run("CollectRewardItem('x')");
  EXPECT_TRUE(progress->IsRewardGiven(0));
  // A zone count of INT_MAX is refused with a log line and the earlier map is kept.
  Run("ConfigureGameMap(2147483647, 1, 1)");
  EXPECT_EQ(progress->GetRewardCount(), 2) << "refused: the map stays";
  EXPECT_NE(TakeLog().find("ConfigureGameMap: 2147483647 zones"), std::string::npos);
}

TEST_F(RoomModelTest, InventoryScrollsRemovesSavesAndLoads) {
  TInventoryModel* inventory = TInventoryModel::GetInstance();
  auto add = [&](const char* name) {
    auto item = std::make_unique<InventoryItem>();
    item->name = name;
    item->image = TString("inv/").Concat(name);
    item->count = 1;
    inventory->AppendItem(std::move(item));
  };
  auto first = [&] { return std::string(inventory->GetFirstItem() ? inventory->GetFirstItem()->name.CStr() : "-"); };
  // An empty inventory gives null when scrolled.
  EXPECT_EQ(inventory->ScrollForward(), nullptr);
  for (const char* name : {"A", "B", "C"}) add(name);
  EXPECT_EQ(first(), "A");
  EXPECT_EQ(inventory->ScrollBack()->name, TString("C")) << "back from the first wraps to the last";
  EXPECT_EQ(inventory->ScrollForward()->name, TString("A")) << "on from the last wraps to the first";
  // A back-and-forward round trip returns to position 0.
  EXPECT_EQ(inventory->GetFirstPosition(), 0);

  // Removing the first moves it on; removing the held one leaves none held.
  inventory->SetHeldItem(inventory->FindItem("B"));
  // A is first and B is held when A is removed.
  inventory->RemoveItem("A");
  EXPECT_EQ(first(), "B");
  inventory->RemoveItem("B");
  EXPECT_FALSE(inventory->HasHeldItem());
  EXPECT_EQ(first(), "C");
  inventory->RemoveItem("C");
  EXPECT_EQ(first(), "-") << "the only item removed";
  EXPECT_EQ(Int("NumInventoryItems"), 0);

  // Five saved, then two: the records of 2 to 4 stay but are not read.
  for (const char* name : {"k1", "k2", "k3", "k4", "k5"}) add(name);
  inventory->Save();
  inventory->RemoveItem("k3");
  inventory->RemoveItem("k4");
  inventory->RemoveItem("k5");
  EXPECT_EQ(Int("NumInventoryItems"), 2);
  EXPECT_EQ(Str("InventoryItem_4_Name"), "k5");
  // The saved cursor is derived from the name: k2 at index 1 gives "cursor/k2_cur".
  EXPECT_EQ(Str("InventoryItem_1_UseCursor"), "cursor/k2_cur");
  // Loading reads only as many records as the count says, so k3 to k5 do not return.
  Run("LoadInventory()");
  EXPECT_EQ(inventory->GetItemCount(), 2);
  EXPECT_EQ(first(), "k1");
  EXPECT_EQ(inventory->FindItem("k2")->image, TString("inv/k2"));
}

// A damaged count would read two billion empty records at start: reading
// stops at the first record without a name, and a name seen twice is one
// item.
TEST_F(RoomModelTest, LoadingStopsAtTheFirstRecordWithoutAName) {
  TGameProgress* progress = Progress();
  // Records 0 and 1 share a name and merge into one item that keeps record 0's count of 2; record
  // 2 adds lens, and record 3 is the first without a name.
  progress->SetPrefInt("NumInventoryItems", 2147483647);
  progress->SetPrefStr("InventoryItem_0_Name", "key");
  progress->SetPrefInt("InventoryItem_0_Count", 2);
  progress->SetPrefStr("InventoryItem_1_Name", "key");
  progress->SetPrefStr("InventoryItem_2_Name", "lens");
  TInventoryModel* inventory = TInventoryModel::GetInstance();
  inventory->LoadInventory();
  ASSERT_EQ(inventory->GetItemCount(), 2);
  EXPECT_EQ(inventory->GetItems()[0]->count, 2);
  EXPECT_EQ(inventory->GetItems()[1]->name, TString("lens"));
  // The log names record 3 against the damaged count, showing that reading stopped there rather
  // than running on.
  EXPECT_NE(TakeLog().find("item 3 of 2147483647 has no name"), std::string::npos);
}

// Suffix cases: "_c" gives kind 1, "_i" kind 2, "_s" and no suffix kind 0; a known suffix is
// stripped from the name, an unknown one like "_x" stays, and "_c" alone leaves an empty name.
TEST_F(RoomModelTest, ImagesTakeTheirKindFromTheSuffixAndLayerMinusOneIsTheHighest) {
  TMapNode* node = Rooms()->FindOrAddNode("hall");
  node->SetImagePrefix("locations/hall/static/");
  struct TRow {
    const char* given;
    const char* name;
    int kind;
  };
  const TRow rows[] = {{"vase_c", "vase", 1}, {"vase_i", "vase", 2}, {"vase_s", "vase", 0},
                       {"vase", "vase", 0},   {"vase_x", "vase_x", 0}, {"_c", "", 1}};
  for (const TRow& row : rows) {
    node->ClearImages();
    node->AddStaticImage(row.given, 3, 4, 5);
    ASSERT_EQ(node->GetImages().size(), 1u);
    const TRoomImage& image = *node->GetImages()[0];
    EXPECT_EQ(std::string(image.name.CStr()), row.name) << row.given;
    EXPECT_EQ(std::string(image.imageName.CStr()), std::string("locations/hall/static/") + row.name) << row.given;
    EXPECT_EQ(int(image.kind), row.kind) << row.given;
  }
  // The animation's image name is its file as given, without the node's image prefix.
  node->AddAnimation("candle", "anim/candle.xml", 1, 2, 3);
  EXPECT_EQ(node->GetImageName("candle"), TString("anim/candle.xml")) << "animations keep their name";

  node->ClearImages();
  // Layer -1 asks for the highest layer in use: on an empty node it is 0, so the sprite's own 7 is
  // replaced.
  TSpriteHandle first = TSprite::Create(7);
  node->AddSprite(first, -1);
  EXPECT_EQ(first->GetLayer(), 0);
  node->AddSprite(TSprite::Create(0), 12);
  TSpriteHandle later = TSprite::Create(0);
  node->AddSprite(later, -1);
  // After a layer-12 sprite, -1 gives 12 itself, not one above it.
  EXPECT_EQ(later->GetLayer(), 12);
  // Clearing the images resets the highest layer to 0 and detaches every sprite from the root.
  node->ClearImages();
  EXPECT_EQ(node->GetHighestLayer(), 0);
  EXPECT_TRUE(node->GetRootSprite()->GetChildren().empty());
}

}  // namespace
}  // namespace TL50
