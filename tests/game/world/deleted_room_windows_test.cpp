// A room script deletes the room's windows with "DestroyWindow" at any
// moment: the hint button, interactive objects and their states, navigation
// zones, the room pictures' object windows, inventory buttons, a carried
// draggable, a window the misclick penalty switched off, the object the list
// waits for, and every window without a name. The room plays on: hint,
// arrows, inventory, the penalty's end, state changes, leaving.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/world/room_manager.h"
#include "tests/game/world/objects_fixture.h"

namespace TL50 {
namespace {

// The door waits for the key; its second state deletes it when entered while
// gDoorLeaves is set. The list's one hint item names no window, so a hint
// goes on to the door (in a plain room) and to the way out.
constexpr const char kWindows[] =
    "InteractiveObject{ name = 'door', x = 600, y = 100, w = 80, h = 80, "
    "  State{ name = 'locked', requireditems = { 'key' }, timer = 200 }, "
    "  State{ name = 'open', onenter = function() if gDoorLeaves then DestroyWindow('door') end end } }, "
    "NavZone{ name = 'exit', target = 'study', image = 'arrow', x = 0, y = 300, w = 60, h = 60 }, "
    "ObjectList{ name = 'ObjectList', x = 0, y = 600, w = 600, h = 60, numcols = 2, numrows = 1, "
    "  hintitems = { 'nothing' } }, "
    "Inventory{ name = 'Inventory', x = 100, y = 680, w = 400, h = 60, btnx = 0, btny = 0, btnw = 50, "
    "  btnh = 40, btnspacex = 60, numbtns = 2 }, "
    "InventoryObject{ name = 'key_obj', inventoryname = 'key', inventoryimage = 'key_icon' }, "
    "Probe{ name = 'SCALING_BTN_HINT', x = 700, y = 700, w = 80, h = 10 }";

class DeletedRoomWindowsTest : public ObjectsFixture {
 protected:
  void SetUp() override {
    ObjectsFixture::SetUp();
    for (const char* room : {"hall", "study"}) {
      AddTexture(("locations/" + std::string(room) + "/static/key").c_str(), 40, 20, true);
      AddTexture(("locations/" + std::string(room) + "/static/vase").c_str(), 40, 40, true);
      AddTexture(("locations/" + std::string(room) + "/static/vase_get").c_str(), 40, 40, true);
      SetUpScript(room, "AddGetImage('key', 100, 100, 1) AddDragableImage('vase', 300, 100, 1)");
    }
    AddTexture("arrow", 30, 30, true);
    AddTexture("key_icon", 25, 20, true);
  }

  TMapNode* Node() { return TRoomManager::GetInstance()->GetCurrentNode(); }

  // Five quick misclicks: in a hidden-object room the mouse is confused.
  void Misclicks() {
    for (int i = 0; i < 5; ++i) {
      room_->OnMouseUp(TPoint(500 + i, 400));
      Frames(16);
    }
  }
};

// Each row deletes one kind of window (after what it needs first), then the
// room is played on. A window that is gone is skipped without a word.
TEST_F(DeletedRoomWindowsTest, TheRoomPlaysOnAfterAScriptDeletesAnyOfItsWindows) {
  struct TRow {
    const char* what;
    bool hog;
    std::function<void()> before;
    const char* destroy;
    const char* gone;  // "": every window without a name
    std::function<void()> after = [] {};
  };
  const auto none = [] {};
  // The states keep their numbers: the door is in its second state,
  // stored as such, though its first is gone.
  const auto secondState = [this] {
    ASSERT_NE(Object<TInteractiveObject>("door")->GetCurrentState(), nullptr);
    EXPECT_EQ(Object<TInteractiveObject>("door")->GetCurrentState()->GetName(), TString("open"));
    EXPECT_EQ(Progress()->GetPrefInt("door_StateNum"), 2);
  };
  const TRow rows[] = {
      {"the hint button while the hint charges", false, none, "DestroyWindow('SCALING_BTN_HINT')",
       "SCALING_BTN_HINT"},
      {"an interactive object", false, none, "DestroyWindow('door')", "door"},
      {"an interactive object from its own state's onenter", false, none,
       "gDoorLeaves = true SetInteractiveObjectState('door', 2)", "door"},
      {"an interactive object's current state", false, none, "DestroyWindow('locked')", "locked", secondState},
      {"an interactive object's other state", false, none, "DestroyWindow('open')", "open"},
      {"a navigation zone", false, none, "DestroyWindow('exit')", "exit"},
      {"a room picture's object window", false, none, "DestroyWindow('key')", "key"},
      {"an inventory button", false, none, "DestroyWindow('inv_btn_0')", "inv_btn_0"},
      {"the carried draggable", false, [this] { Press(310, 110); }, "DestroyWindow('vase')", "vase"},
      {"a window the misclick penalty switched off", true, [this] { Misclicks(); }, "DestroyWindow('door')",
       "door"},
      {"the object whose flight the list waits for", true, [this] { Run("CollectObject('key')"); },
       "DestroyWindow('key')", "key"},
      {"every window without a name", false, none, "for i = 1, 100 do DestroyWindow('') end", ""},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.what);
    THintTimer::GetInstance()->Init(4, 1000);
    Open(std::string("name = 'hall', hog = ") + (row.hog ? "true" : "false"), std::string(kWindows) + ", " + kDialog);
    FadeIn();
    TakeCommands();
    row.before();
    Run(row.destroy);
    TakeCommands();
    Frames(48);
    EXPECT_EQ(Find(row.gone), nullptr);
    if (*row.gone == '\0') EXPECT_EQ(room_->GetFullScreenEffect(), nullptr);

    // The hint charges and is given; the arrows fade in and draw.
    Frames(160);
    Run("GiveHint() FadeInNavArrows(100, 100, 100)");
    if (!room_->IsConfused()) EXPECT_NE(WindowCast<TObjectListWindow>(Find("ObjectList"))->GetHintCircle(), nullptr);
    Frames(160);
    EXPECT_EQ(room_->GetNavArrowAlpha(), 1.0f);
    manager_->DrawWindows();
    // The inventory changes; the room's pictures show and hide.
    Run("AddItemToInventory('key_obj') SetImageVisible('key', false) SetImageVisible('key', true) "
        "SetImageVisible('vase', false)");
    EXPECT_EQ(Inventory()->GetItemCount(), 1);
    // The door changes state, by the script and by a click.
    Run("SetInteractiveObjectState('door', 1) NextInteractiveObjectState('door') SetInteractiveObjectState('door', 1)");
    TakeCommands();
    Click(640, 140);
    // The misclick penalty comes and ends.
    Misclicks();
    Frames(3200);
    EXPECT_FALSE(room_->IsConfused());
    for (TWindow* window : room_->GetChildren()) {
      if (window != room_->GetFullScreenEffect() && WindowCast<TInteractiveObject>(window) != nullptr) {
        EXPECT_TRUE(Active(window) || !Visible(window)) << window->GetName().CStr();
      }
    }
    row.after();
    // The room keeps no window that is gone.
    for (TInteractiveObject* object : Node()->GetInteractiveObjects()) EXPECT_EQ(Find(object->GetName().CStr()), object);
    for (TNavZone* zone : Node()->GetNavZones()) EXPECT_EQ(Find(zone->GetName().CStr()), zone);
    for (const auto& image : Node()->GetImages()) {
      if (image->objectWindow != nullptr) EXPECT_EQ(Find(image->name.CStr()), image->objectWindow);
    }
    // And leaves.
    Run("switched = {} NavigateToRoom('study', true)");
    Frames(200);
    Run("result = switched[1]");
    EXPECT_EQ(Global("result").substr(0, 6), "study@");
    CloseRoom();
    Inventory()->ClearHeldItem();
    while (Inventory()->GetItemCount() > 0) Inventory()->RemoveItem(Inventory()->GetItems()[0]->name);
    Run("gDoorLeaves = false");
    for (const char* key : {"door_StateNum", "key_Found", "key_obj_Found", "hallvase_hidden"}) {
      Progress()->SetPrefInt(key, 0);
    }
  }
}

// The room's fade, its child without a name, deleted before the entrance
// fade starts, while it fades in, or while it fades out on the way to
// another room: the room still comes to take input, and still leaves.
TEST_F(DeletedRoomWindowsTest, ARoomWhoseFadeIsDeletedTakesInputAndLeaves) {
  const struct {
    const char* what;
    int framesBefore;  // -1: after the fade-in, once leaving has begun
  } rows[] = {
      {"before the fade-in", 0},
      {"during the fade-in", TGameWindow::kFadeInDelay + 16 * 3},
      {"during the fade-out", -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Open("name = 'hall', onfadeout = function() faded = true end", std::string(kWindows) + ", " + kDialog);
    Run("faded = false switched = {}");
    if (row.framesBefore < 0) {
      FadeIn();
      Run("NavigateToRoom('study', false)");
      Frames(48);
    } else {
      Frames(row.framesBefore);
    }
    Run("DestroyWindow('')");
    TakeCommands();
    Frames(16);
    EXPECT_EQ(room_->GetFullScreenEffect(), nullptr);
    Frames(1000);
    TakeCommands();
    if (row.framesBefore >= 0) {
      EXPECT_TRUE(Active(room_));
      Run("result = tostring(faded)");
      EXPECT_EQ(Global("result"), "true");
      Run("NavigateToRoom('study', false)");
      Frames(16);
    }
    Run("result = switched[1]");
    EXPECT_EQ(Global("result").substr(0, 6), "study@");
    CloseRoom();
  }
}

// A room window that closes after a script made another room current
// leaves no pointer to its windows in the node of its own room either.
TEST_F(DeletedRoomWindowsTest, AClosedRoomLeavesNoWindowInAnyNode) {
  Open("name = 'hall'", std::string(kWindows) + ", " + kDialog);
  FadeIn();
  TMapNode* hall = Node();
  ASSERT_EQ(hall->GetInteractiveObjects().size(), 1u);
  ASSERT_EQ(hall->GetNavZones().size(), 1u);
  ASSERT_NE(hall->FindImage("key")->objectWindow, nullptr);
  Press(310, 110);
  ASSERT_NE(hall->GetCarriedObject(), nullptr);
  Run("SetCurrentRoom('attic')");
  CloseRoom();
  EXPECT_TRUE(hall->GetInteractiveObjects().empty());
  EXPECT_TRUE(hall->GetNavZones().empty());
  EXPECT_EQ(hall->FindImage("key")->objectWindow, nullptr);
  EXPECT_EQ(hall->FindImage("vase")->objectWindow, nullptr);
  EXPECT_EQ(hall->GetCarriedObject(), nullptr);
  EXPECT_FALSE(hall->IsCarrying());
}

}  // namespace
}  // namespace TL50
