// Damaged saved numbers and wild script numbers: positions that enter the
// room stop at its reach with one log line each, window tables far out stay
// within the window coordinates, counters stop at the largest integer and
// the navigation arrows' times of any size fade in, hold and fade out. The
// room stays playable after each.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "game/world/room_manager.h"
#include "game/world/world_object_support.h"
#include "tests/game/world/objects_fixture.h"

namespace TL50 {
namespace {

class WildNumbersTest : public ObjectsFixture {
 protected:
  void SetUp() override {
    ObjectsFixture::SetUp();
    for (const char* name : {"vase", "vase_get", "coin", "lamp"}) {
      AddTexture((std::string("locations/hall/static/") + name).c_str(), 40, 40, true);
    }
    AddTexture("arrow", 20, 20, true);
    // The dialog a room's last collectable opens.
    Run("function DisplayDialog() end");
  }

  // Where the window of that name stands in the room, else the room's
  // picture of that name; "-" for neither.
  std::string Where(const char* name) {
    if (TWindow* window = room_->FindWindow(name)) {
      return std::to_string(window->GetRect().left) + "," + std::to_string(window->GetRect().top);
    }
    const TRoomImage* image = TRoomManager::GetInstance()->GetCurrentNode()->FindImage(name);
    return image != nullptr ? std::to_string(image->x) + "," + std::to_string(image->y) : "-";
  }

  // The room goes on: frames drawn, a click on the scene and on the vase's
  // place, and the way out.
  void PlayOn() {
    FadeIn();
    manager_->DrawWindows();
    Click(110, 110);
    Click(500, 300);
    Frames(64);
    manager_->DrawWindows();
    Run("NavigateToRoom('study', true)");
    Frames(200);
  }

  static size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
};

// Positions from the save, from the set-up script and from later calls: a
// value past the room's reach is placed at its edge, logged once, and what
// is saved again is the placed one.
TEST_F(WildNumbersTest, PositionsPastTheRoomsReachStopAtItsEdgeWithOneLogLineEach) {
  constexpr int kReach = kRoomPositionLimit;
  static_assert(kReach == 1000000, "the rows below are written for it");
  struct TRow {
    const char* what;
    std::vector<std::pair<const char*, const char*>> stored;
    const char* setup;
    const char* hud;
    const char* call;
    const char* object;
    const char* at;
    const char* logged;  // a part of the one log line; "" for none
  };
  const char* vase = "AddDragableImage('vase', 100, 100, 1)";
  const TRow rows[] = {
      {"a stored position near 2^31",
       {{"hallvase_x_position", "2147483647"}, {"hallvase_y_position", "-2147483648"}, {"hallvase_positionSet", "1"}},
       vase, "", "", "vase", "1000000,-1000000", "TDragableObject[vase]: (2147483647, -2147483648)"},
      {"stored digits past 2^31",
       {{"hallvase_x_position", "99999999999999999999"}, {"hallvase_y_position", "7"}, {"hallvase_positionSet", "1"}},
       vase, "", "", "vase", "1000000,7", "TDragableObject[vase]: (2147483647, 7)"},
      {"a stored position that is no number",
       {{"hallvase_x_position", "far"}, {"hallvase_y_position", "1e99"}, {"hallvase_positionSet", "1"}}, vase, "", "",
       "vase", "0,0", ""},
      {"stored -1 and 0", {{"hallvase_x_position", "-1"}, {"hallvase_y_position", "0"}, {"hallvase_positionSet", "1"}},
       vase, "", "", "vase", "-1,0", ""},
      {"a script position far out", {}, vase, "", "SetDragableObjectPosition('vase', 1e10, -7)", "vase", "1000000,-7",
       "TDragableObject[vase]: (2147483647, -7)"},
      {"a script position at the edge", {}, vase, "", "SetDragableObjectPosition('vase', -1000000, 1000000)", "vase",
       "-1000000,1000000", ""},
      {"a pick-up placed far out", {}, "AddGetImage('coin', 1e10, 0, 1)", "", "", "coin", "1000000,0",
       "TMapNode[hall]: \"coin\": (2147483647, 0)"},
      {"a picture placed far out", {}, "AddStaticImage('lamp', 5, -2147483648, 1)", "", "", "lamp", "5,-1000000",
       "TMapNode[hall]: \"lamp\": (5, -2147483648)"},
      {"an animation placed far out", {}, "AddAnim('candle', 'anim/candle', -1e10, 1e300, 3, true)", "", "", "candle",
       "-1000000,1000000", "TMapNode[hall]: \"candle\": (-2147483648, 2147483647)"},
      {"a navigation zone's table far out", {}, "",
       "NavZone{ name = 'door', x = 2147483647, y = -1e300, w = 80, h = 80, target = 'study', image = 'arrow' }",
       "FadeInNavArrows(10, 50, 10)", "door", "1073741823,-1073741823", ""},
  };
  for (const TRow& row : rows) {
    for (const char* key : {"hallvase_x_position", "hallvase_y_position", "hallvase_positionSet"}) {
      Progress()->SetPrefStr(key, "");
    }
    for (const auto& stored : row.stored) Progress()->SetPrefStr(stored.first, stored.second);
    SetUpScript("hall", row.setup);
    TakeLog();
    Open("name = 'hall'", std::string(kDialog) + (row.hud[0] != '\0' ? ", " : "") + row.hud);
    FadeIn();
    Run(row.call);
    EXPECT_EQ(Where(row.object), row.at) << row.what;
    const std::string log = TakeLog();
    if (row.logged[0] != '\0') {
      EXPECT_EQ(Count(log, row.logged), 1u) << row.what << "\n" << log;
    }
    EXPECT_EQ(Count(log, "beyond the room's reach"), row.logged[0] != '\0' ? 1u : 0u) << row.what << "\n" << log;
    if (std::string(row.call).find("SetDragableObjectPosition") != std::string::npos) {
      const TPoint placed = Object<TDragableObject>("vase")->GetRect().TopLeft();
      EXPECT_EQ(Progress()->GetPrefInt("hallvase_x_position"), placed.x) << row.what << ": the placed one is saved";
      EXPECT_EQ(Progress()->GetPrefInt("hallvase_y_position"), placed.y) << row.what;
    }
    PlayOn();
    CloseRoom();
  }
}

// A count from the save that stands at the largest integer stays there
// when one more comes; other damaged values count on from what they read.
TEST_F(WildNumbersTest, CountersFromTheSaveStopAtTheLargestInteger) {
  struct TRow {
    const char* key;
    const char* stored;
    const char* action;
    const char* checked;
    int expected;
  };
  const char* pickUp = "LoadInventory() AddItemToInventory('key_obj')";
  const char* collect = "CollectRewardItem('coin')";
  const char* reward = "ConfigureGameMap(1, 1, 3) LoadGameMap() CollectRewardItem('coin')";
  const TRow rows[] = {
      {"InventoryItem_0_Count", "2147483647", pickUp, "InventoryItem_0_Count", INT_MAX},
      {"InventoryItem_0_Count", "99999999999", pickUp, "InventoryItem_0_Count", INT_MAX},
      {"InventoryItem_0_Count", "0", pickUp, "InventoryItem_0_Count", 1},
      {"InventoryItem_0_Count", "-1", pickUp, "InventoryItem_0_Count", 0},
      {"InventoryItem_0_Count", "lots", pickUp, "InventoryItem_0_Count", 1},
      {"gNumCollectablesFound", "2147483647", collect, "gNumCollectablesFound", INT_MAX},
      {"gNumCollectablesFound", "-1", collect, "gNumCollectablesFound", 0},
      {"gNumCollectablesFound", "x", collect, "gNumCollectablesFound", 1},
      {"NumRewardItemsCollected", "2147483647", reward, "reward_1_Given", 1},
      {"NumRewardItemsCollected", "-1", reward, "NumRewardItemsCollected", 0},
  };
  const std::string hud = std::string(kDialog) +
                          ", Inventory{ name = 'Inventory', x = 100, y = 600, w = 300, h = 60, btnw = 50, btnh = 50, "
                          "btnspacex = 60, numbtns = 2 }, "
                          "InventoryObject{ name = 'key_obj', inventoryname = 'key', inventoryimage = 'key_icon' }";
  for (const TRow& row : rows) {
    const std::string what = std::string(row.key) + " = " + row.stored;
    Progress()->SetPrefInt("NumInventoryItems", 1);
    Progress()->SetPrefStr("InventoryItem_0_Name", "key");
    for (const char* key : {"InventoryItem_0_Count", "gNumCollectablesFound", "NumRewardItemsCollected",
                            "gNumRewardsGiven", "reward_1_Given"}) {
      Progress()->SetPrefStr(key, "");
    }
    Progress()->SetPrefStr(row.key, row.stored);
    Open("name = 'hall'", hud);
    FadeIn();
    Run(row.action);
    EXPECT_EQ(Progress()->GetPrefInt(row.checked), row.expected) << what;
    PlayOn();
    CloseRoom();
  }
}

// The arrows' fade-in, hold and fade-out of any size, and a clock that
// leaps, never turn the arrows' clock over.
TEST_F(WildNumbersTest, ArrowTimesOfAnySizeFadeInHoldAndFadeOut) {
  struct TRow {
    const char* call;
    uint32_t leap;  // after the milliseconds, a frame this much later, twice; 0 for none
    int milliseconds;
    float alpha;
  };
  const TRow rows[] = {
      {"FadeInNavArrows(1, 2147483647, 0)", 0, 1000, 1.0f},
      {"FadeInNavArrows(1, 1e10, 1)", 0, 1000, 1.0f},
      {"FadeInNavArrows(2147483647, 2147483647, 2147483647)", 0, 1000, 1040.0f / 2147483647.0f},
      {"FadeInNavArrows(-1, -2147483648, -1)", 0, 1000, 0.0f},
      {"FadeInNavArrows(0, 0, 0)", 0, 1000, 0.0f},
      {"FadeInNavArrows(100, 100, 100)", 0x7FFFFFF0u, 0, 0.0f},
      {"FadeInNavArrows(100, 2147483647, 100)", 0x7FFFFFF0u, 0, 0.0f},
  };
  for (const TRow& row : rows) {
    Open("name = 'hall'", kDialog);
    FadeIn();
    Run(row.call);
    Frames(16);
    Frames(row.milliseconds);
    for (int i = 0; row.leap != 0 && i < 2; ++i) {
      time_.Advance(row.leap);
      manager_->Update(0.016f);
    }
    // After a leap the arrows fall from the next frame on.
    Frames(row.leap != 0 ? 160 : 16);
    const bool between = row.alpha > 0.0f && row.alpha < 1.0f;
    EXPECT_NEAR(room_->GetNavArrowAlpha(), row.alpha, between ? row.alpha * 1e-3f : 1e-6f) << row.call;
    PlayOn();
    CloseRoom();
  }
}

// A room's globals for the misclick penalty of any number read as whole
// numbers, and a text attached far out adds its offsets without overflow.
TEST_F(WildNumbersTest, WildMisclickGlobalsAndTextPlacesReadAsWholeNumbers) {
  Run("gMisClicksAllowed = 1e10 gStrikeTimer = -1e300");
  Open("name = 'hall'", kDialog);
  EXPECT_EQ(room_->GetMisclicksAllowed(), INT_MAX);
  EXPECT_EQ(room_->GetStrikeTime(), 1000) << "below 1: the default";
  SetUpScript("hall", "AddStaticImage('lamp', 5, 5, 1)");
  CloseRoom();
  Run("gMisClicksAllowed = 0/0 gStrikeTimer = 1/0");
  Open("name = 'hall'", kDialog);
  EXPECT_EQ(room_->GetMisclicksAllowed(), 4);
  EXPECT_EQ(room_->GetStrikeTime(), INT_MAX);
  Run("AttachTextToImage('lamp', 'text', 1e10, -1e10, 0, { fontsize = 12 })");
  PlayOn();
  CloseRoom();
}

}  // namespace
}  // namespace TL50
