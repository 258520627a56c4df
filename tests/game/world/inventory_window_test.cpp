// The inventory bar and the abilities panel headless: which items the
// buttons show and how, the page buttons, pictures that fail, picking an
// item up by click or drag and putting it back, adding items from
// inventory objects (with the close-up that the calling script waits for),
// and gaining, selecting and using abilities.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/window/text.h"
#include "game/world/abilities.h"
#include "game/world/inventory_button.h"
#include "game/world/inventory_window.h"
#include "tests/game/world/room_fixture.h"

namespace TL50 {
namespace {

// The bar at (100, 650); button k at (110 + 60 k, 660), 50 x 40.
constexpr const char kBar[] =
    "Inventory{ name = 'Inventory', x = 100, y = 650, w = 800, h = 100, btnx = 10, btny = 10, btnw = 50, "
    "btnh = 40, btnspacex = 60, numbtns = 7, "
    "QuillButton{ name = 'inv_next', x = 500, y = 60, w = 20, h = 20 }, "
    "QuillButton{ name = 'inv_prev', x = 530, y = 60, w = 20, h = 20 } }, "
    "InventoryObject{ name = 'key_obj', inventoryname = 'key', inventoryimage = 'key_icon', "
    "gameprogresscritical = true }, "
    "QuillButton{ name = 'btn_menu', x = 0, y = 0, w = 20, h = 20 }";

// Ten 100 x 200 icons fill the pages, key_icon belongs to the inventory object, and the 0 x 0
// empty_icon gives a picture without pixels. The hall script registers key_obj as a pick-up.
class InventoryWindowTest : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    for (int i = 0; i < 10; ++i) AddTexture(("icon" + std::to_string(i)).c_str(), 100, 200);
    AddTexture("key_icon", 25, 20);
    AddTexture("empty_icon", 0, 0);
    SetUpScript("hall", "AddGetImage('key_obj', 10, 10, 1)");
  }

  TInventoryWindow* OpenBar() {
    SetProgressBool("inventory_visible", true);
    Open("name = 'hall'", kBar);
    return WindowCast<TInventoryWindow>(Find("Inventory"));
  }
  static TInventoryModel* Model() { return TInventoryModel::GetInstance(); }
  // Ownership of the new item moves into the model, and the returned pointer comes from the model.
  static InventoryItem* Item(const std::string& name, const std::string& image, int count = 1) {
    auto item = std::make_unique<InventoryItem>();
    item->name = name.c_str();
    item->image = image.c_str();
    item->count = count;
    return Model()->AppendItem(std::move(item));
  }
  // The picture and label of button k.
  TImage* Picture(int k) { return WindowCast<TImage>(Find("inv_btn_" + std::to_string(k))->FindWindow("inv_image")); }
  std::string Label(int k) {
    return WindowCast<TText>(Find("inv_btn_" + std::to_string(k))->FindWindow("inv_txt"))->GetLabel().CStr();
  }
  void Mouse(int32_t kind, int x, int y) { manager_->HandleInput(Event(kind, x, y)); }
};

TEST_F(InventoryWindowTest, SevenButtonsShowTenItemsFromTheFirstWrappingRound) {
  TInventoryWindow* bar = OpenBar();
  ASSERT_NE(bar, nullptr);
  // With ten items and five steps forward, button k shows item (5 + k) mod 10, so button 5 wraps
  // round to icon0.
  for (int i = 0; i < 10; ++i) Item("item" + std::to_string(i), "icon" + std::to_string(i));
  for (int i = 0; i < 5; ++i) Model()->ScrollForward();
  for (int k = 0; k < 7; ++k) {
    ASSERT_TRUE(Picture(k)->GetTexture() != nullptr) << k;
    EXPECT_EQ(Picture(k)->GetTexture(), GetTexture(("icon" + std::to_string((5 + k) % 10)).c_str())) << k;
    EXPECT_FLOAT_EQ(Picture(k)->GetScale(), 0.2f) << "fitted: 40 / 200 against 50 / 100";
  }
  EXPECT_TRUE(Active(Find("inv_next")));
  EXPECT_TRUE(Active(Find("inv_prev")));
  // A page step moves the first shown item by one: next gives icon6, and two steps back from there
  // give icon4.
  Run("InventoryNextPage()");
  EXPECT_EQ(Picture(0)->GetTexture(), GetTexture("icon6"));
  Run("InventoryPrevPage() InventoryPrevPage()");
  EXPECT_EQ(Picture(0)->GetTexture(), GetTexture("icon4"));

  // Seven items or fewer: no paging.
  while (Model()->GetItemCount() > 2) Model()->RemoveItem(Model()->GetItems().back()->name);
  EXPECT_FALSE(Active(Find("inv_next")));
  const InventoryItem* first = Model()->GetFirstItem();
  Run("InventoryNextPage()");
  EXPECT_EQ(Model()->GetFirstItem(), first);
  for (int k = 2; k < 7; ++k) EXPECT_FALSE(Picture(k)->GetTexture() != nullptr) << k;
  Run("InventoryUseItem('inv_btn_3')");
  EXPECT_FALSE(Model()->HasHeldItem()) << "an empty button picks nothing up";
}

TEST_F(InventoryWindowTest, CountsShowAndAPictureWithoutPixelsLeavesAnEmptyButton) {
  TInventoryWindow* bar = OpenBar();
  Item("bell", "icon0", 5);
  Item("coin", "icon1", 3);
  Item("cup", "icon2", 1);
  Item("ghost", "empty_icon", 2);
  Model()->Refresh();
  // Counts above one get a label in the formats shown; an item of count 1 gets none.
  EXPECT_EQ(Label(0), "5/12");
  EXPECT_EQ(Label(1), "x3");
  EXPECT_EQ(Label(2), "");
  // FitScale of a 0 x 0 picture is 1. The button for that item shows no picture, gives no item
  // text and cannot pick the item up.
  EXPECT_FLOAT_EQ(bar->FitScale(GetTexture("empty_icon")), 1.0f) << "0 x 0 counts as missing";
  EXPECT_FALSE(Picture(3)->GetTexture() != nullptr);
  EXPECT_EQ(bar->GetItemText("inv_btn_3"), TString(""));
  Run("InventoryUseItem('inv_btn_3')");
  EXPECT_FALSE(Model()->HasHeldItem());
  // An item's text is its name plus "_examine", looked up through the host strings.
  EXPECT_EQ(bar->GetItemText("inv_btn_1"), TString("text of coin_examine "));
}

// Button 0 spans 110 to 160 across and 660 to 700 down, so 120,670 lies over it and 500,300 lies
// outside it.
TEST_F(InventoryWindowTest, AClickPicksUpAReleaseAfterLeavingPutsBackADragPicksUpAtOnce) {
  TInventoryWindow* bar = OpenBar();
  FadeIn();
  Item("coin", "icon1", 1);
  Model()->Refresh();
  // Click: the item is held and the HUD buttons are off.
  Mouse(kInputLeftDown, 120, 670);
  Mouse(kInputLeftUp, 120, 670);
  ASSERT_TRUE(Model()->HasHeldItem());
  EXPECT_FALSE(bar->AreHudButtonsEnabled());
  EXPECT_FALSE(Active(Find("btn_menu")));
  // Using the held item again changes nothing.
  Run("InventoryUseItem('inv_btn_0')");
  EXPECT_FALSE(bar->AreHudButtonsEnabled());
  // Leave the button, come back and release over it: put back.
  Mouse(kInputMove, 500, 300);
  Mouse(kInputMove, 120, 670);
  Mouse(kInputLeftDown, 120, 670);
  Mouse(kInputLeftUp, 120, 670);
  EXPECT_FALSE(Model()->HasHeldItem());
  EXPECT_TRUE(bar->AreHudButtonsEnabled());
  EXPECT_TRUE(Active(Find("btn_menu")));

  // A press and a move pick the item up at once.
  Mouse(kInputLeftDown, 120, 670);
  Mouse(kInputMove, 125, 672);
  EXPECT_TRUE(Model()->HasHeldItem());
  auto* button = WindowCast<TInventoryButton>(Find("inv_btn_0"));
  EXPECT_TRUE(button->IsDragged());
  Mouse(kInputLeftUp, 125, 672);
  // The held item is cleared so the timing part starts with nothing held.
  Model()->ClearHeldItem();

  // 30 steps after a press a release puts the held item back.
  Mouse(kInputLeftDown, 120, 670);
  EXPECT_FALSE(button->ReleaseDrops());
  // 31 steps of 16 go past the 30 steps after which a release puts the item back.
  Frames(16 * 31);
  EXPECT_TRUE(button->ReleaseDrops());
}

TEST_F(InventoryWindowTest, ItemsComeFromInventoryObjectsAndThePopupWaitsForItsCloseUp) {
  TInventoryWindow* bar = OpenBar();
  TMapNode* room = TRoomManager::GetInstance()->GetCurrentNode();
  // The room starts with two progress blockers. After the two adds of the gameprogresscritical
  // object, the room's stored count is 0.
  room->SetNumProgressBlockers(2);
  EXPECT_FALSE(Visible(Find("key_obj"))) << "an inventory object is never seen";
  // Both adds of key_obj go into one item named by its inventoryname "key", with count 2. An
  // unknown object and an empty name add nothing.
  Run("AddItemToInventory('key_obj') AddItemToInventorySilent('key_obj') AddItemToInventory('nothing') "
      "AddItemToInventory('')");
  ASSERT_EQ(Model()->GetItemCount(), 1);
  EXPECT_EQ(Model()->GetItems()[0]->count, 2);
  EXPECT_EQ(Model()->GetItems()[0]->image, TString("key_icon"));
  EXPECT_EQ(ProgressInt("InventoryItem_0_Count"), 2);
  // Finding stores "<object>_Found", and the count is stored under the item's slot.
  EXPECT_TRUE(ProgressBool("key_obj_Found"));
  EXPECT_EQ(ProgressInt("hall_NumProgressBlockers"), 0);
  // Removing by the item name takes the whole item of count 2; an empty name does nothing.
  Run("RemoveItemFromInventory('key') RemoveItemFromInventory('')");
  EXPECT_EQ(Model()->GetItemCount(), 0);

  // The popup: the script waits inside the call until the close-up closes.
  AddFile("scripts/closeupwindow.lua", "MakeDialog{ Window{ name = 'closeup', w = 100, h = 100 } }");
  // The bar is hidden first, so the check at the end shows that the popup makes it visible again.
  bar->SetVisible(false);
  AddFile("scripts/popup.lua",
          "return function() AddItemToInventoryWithPopup('key_obj') after = 'went on' WaitForMessage() end");
  ASSERT_TRUE(script_->RunScript("scripts/popup.lua"));
  TModalWindow* closeup = manager_->GetTopModal();
  ASSERT_STREQ(closeup->GetName().CStr(), "scripts/closeupwindow.lua");
  EXPECT_EQ(Global("gCloseupWindow_text"), "key_obj_examine");
  EXPECT_EQ(Global("gCloseupWindow_image"), "examineobjects/key_obj_examine");
  // The script is still waiting inside AddItemToInventoryWithPopup, so "after" is unset.
  EXPECT_EQ(Global("after"), "");
  manager_->PostMessage(new TMessage(kCloseWindow, closeup->GetSerialString(), nullptr));
  // Two updates pass before the waiting script has gone on.
  manager_->Update(0.0f);
  manager_->Update(0.0f);
  EXPECT_EQ(Global("after"), "went on");
  EXPECT_TRUE(Visible(bar)) << "the bar shows outside hidden-object rooms";
  EXPECT_EQ(Model()->GetItemCount(), 1);
}

TEST_F(InventoryWindowTest, BrokenButtonCountsAreBoundedAndTheLastUsedItemOutlivesRooms) {
  // 1e9 buttons are bounded to kMostButtons with a log line. A negative width and a height that is
  // no number leave no room, so a picture's scale is 0.
  Open("name = 'hall'", "Inventory{ name = 'Inventory', numbtns = 1e9, btnw = -5, btnh = 'tall' }");
  auto* bar = WindowCast<TInventoryWindow>(Find("Inventory"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetButtonCount(), TInventoryWindow::kMostButtons);
  EXPECT_NE(TakeLog().find("buttons asked for"), std::string::npos);
  Item("coin", "icon1", 2);
  Model()->Refresh();
  EXPECT_FLOAT_EQ(Picture(0)->GetScale(), 0.0f) << "no room in a button without size";
  CloseRoom();

  // "GetLastUsedItem" belongs to no room.
  Run("before = GetLastUsedItem() DEBUG_WRITE('anything')");
  EXPECT_EQ(Global("before"), "");
  SetLastUsedItem("key");
  Open("name = 'hall'");
  CloseRoom();
  Run("after = GetLastUsedItem()");
  EXPECT_EQ(Global("after"), "key");
  SetLastUsedItem("");
}

class AbilitiesTest : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    // The panel reads kNumAbilities = 3 when it opens, which gives three icons and three select
    // marks.
    SetUpScript("hall", "");
    Run("kNumAbilities = 3");
  }
  TAbilities* OpenPanel() {
    std::string panel = "Abilities{ name = 'abilitiesPanel', x = 0, y = 0, w = 200, h = 50";
    for (int i = 0; i < 3; ++i) {
      panel += ", Probe{ name = 'ability_" + std::to_string(i) + "' }, Probe{ name = 'ability_select_" +
               std::to_string(i) + "' }";
    }
    Open("name = 'hall'", panel + " }");
    return WindowCast<TAbilities>(Find("abilitiesPanel"));
  }
  std::string Sounds() {
    std::string files;
    // Lists the file names of the sounds the room has started.
    for (TQuillSound* sound : room_->GetSoundWindows()) files += std::string(sound->GetFileName().CStr()) + " ";
    return files;
  }
};

TEST_F(AbilitiesTest, AbilitiesAreGainedSelectedAndUsedAndANewPanelShowsTheSame) {
  TAbilities* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetAbilityCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shown("ability_" + std::to_string(i))) << i;
  // With none gained every icon is hidden, and the select mark of the current ability 0 shows.
  EXPECT_TRUE(Shown("ability_select_0"));
  EXPECT_FALSE(Shown("ability_select_1"));
  // UseAbility with nothing gained neither activates an ability nor plays a sound.
  Run("current = GetCurrentAbility() UseAbility()");
  EXPECT_EQ(Global("current"), "0");
  EXPECT_FALSE(TInventoryModel::GetInstance()->IsAbilityActive());
  EXPECT_EQ(Sounds(), "");

  // Four gains stop at three, and each gain plays the select sound of its ability.
  Run("AddAbility() AddAbility() AddAbility() AddAbility()");
  EXPECT_EQ(ProgressInt("iNumActiveAbilities"), 3);
  EXPECT_TRUE(Shown("ability_2"));
  EXPECT_TRUE(Shown("ability_select_2"));
  EXPECT_EQ(Sounds(),
            "audio/sfx/abilities/ability_select_0.ogg audio/sfx/abilities/ability_select_1.ogg "
            "audio/sfx/abilities/ability_select_2.ogg ");
  // 3 and -1 lie outside 0 to 2 and are ignored, which leaves 1; the use then plays ability_use_1.
  Run("SetCurrentAbility(1) SetCurrentAbility(3) SetCurrentAbility(-1) UseAbility()");
  EXPECT_EQ(ProgressInt("iCurAbility"), 1);
  EXPECT_TRUE(TInventoryModel::GetInstance()->IsAbilityActive());
  EXPECT_NE(Sounds().find("ability_use_1.ogg"), std::string::npos);
  TInventoryModel::GetInstance()->SetAbilityActive(false);
  CloseRoom();

  // Two gained: a new panel hides only the third icon, silently; a number
  // not gained can still be selected.
  SetProgressInt("iNumActiveAbilities", 2);
  panel = OpenPanel();
  EXPECT_TRUE(Visible(Find("ability_1")));
  EXPECT_FALSE(Visible(Find("ability_2")));
  EXPECT_TRUE(Shown("ability_select_1"));
  EXPECT_EQ(Sounds(), "");
  Run("SetCurrentAbility(2)");
  EXPECT_EQ(ProgressInt("iCurAbility"), 2);
  CloseRoom();
  // With the room closed the panel is gone: the calls do nothing, and GetCurrentAbility returns
  // nothing, which reads as nil.
  Run("SetCurrentAbility(0) AddAbility() UseAbility() result = tostring((GetCurrentAbility()))");
  EXPECT_EQ(Global("result"), "nil") << "the panel is gone";
}

}  // namespace
}  // namespace TL50
