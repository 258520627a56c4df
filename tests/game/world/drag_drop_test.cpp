// Draggable objects and drop zones headless: the carry and its 3-pixel
// click-carry, the targets in their order, what is stored, the cursor after
// a drop, and the zones' script function.
#include <gtest/gtest.h>

#include <string>

#include "game/world/room_manager.h"
#include "tests/game/world/objects_fixture.h"

namespace TL50 {
namespace {

class DragDropTest : public ObjectsFixture {
 protected:
  void SetUp() override {
    ObjectsFixture::SetUp();
    AddTexture("locations/hall/static/vase", 40, 40, true);
    AddTexture("locations/hall/static/vase_get", 50, 60, true);
    SetUpScript("hall", "AddDragableImage('vase', 100, 100, 1)");
  }
  // The hall with the vase, the windows given and faded in.
  TDragableObject* OpenHall(const std::string& windows = "") {
    Open("name = 'hall'" + (windows.empty() ? "" : ", " + windows), kDialog);
    FadeIn();
    TakeCommands();
    return Object<TDragableObject>("vase");
  }
  TMapNode* Node() { return TRoomManager::GetInstance()->GetCurrentNode(); }
  std::string At(const TWindow* window) {
    return std::to_string(window->GetRect().left) + "," + std::to_string(window->GetRect().top);
  }

  static constexpr const char* kZone =
      "DropZone{ name = 'pedestal', x = 400, y = 100, w = 60, h = 60, "
      "ondroppeditem = function() return GetLastDroppedItem() end }";
};

TEST_F(DragDropTest, AReleaseWithinThreePixelsKeepsTheCarryAndFourDrop) {
  struct TRow {
    int dx, dy;
    bool carried;
  };
  for (const TRow& row : {TRow{3, 3, true}, TRow{-3, 0, true}, TRow{4, 0, false}, TRow{0, -4, false}}) {
    TDragableObject* vase = OpenHall();
    Move(110, 110);
    Press(110, 110);
    EXPECT_TRUE(vase->IsCarrying());
    EXPECT_TRUE(Node()->IsCarrying());
    EXPECT_EQ(Node()->GetCarriedObject(), vase);
    EXPECT_TRUE(Node()->FindImage("vase")->removed) << "the scene picture leaves";
    EXPECT_EQ(Cursor(), "locations/hall/static/vase_get");
    Release(110 + row.dx, 110 + row.dy);
    EXPECT_EQ(vase->IsCarrying(), row.carried) << row.dx << "," << row.dy;
    if (row.carried) {
      // Click, move, click: the second press does nothing, its release drops.
      Move(300, 300);
      EXPECT_EQ(At(vase), "290,290") << "the object follows the pointer";
      Press(300, 300);
      EXPECT_TRUE(vase->IsCarrying());
      Release(300, 300);
      EXPECT_FALSE(vase->IsCarrying()) << "released 190 pixels from the press";
    }
    // Nothing took it: back where the carry began, the picture shown again.
    EXPECT_EQ(At(vase), "100,100");
    EXPECT_FALSE(Node()->FindImage("vase")->removed);
    EXPECT_FALSE(Node()->IsCarrying());
    EXPECT_EQ(Cursor(), "cursor/cursor");
    CloseRoom();
  }
}

TEST_F(DragDropTest, NoCarryBeforeTheFadeInOrWhileAnItemOrAbilityIsInUse) {
  Open("name = 'hall'", kDialog);
  TDragableObject* vase = Object<TDragableObject>("vase");
  Press(110, 110);
  EXPECT_FALSE(vase->IsCarrying()) << "before the fade-in";
  Release(110, 110);
  FadeIn();
  Hold("key");
  Press(110, 110);
  EXPECT_FALSE(vase->IsCarrying()) << "an item held";
  Release(110, 110);
  Inventory()->ClearHeldItem();
  // A press beside the object does not pick it up.
  Press(300, 300);
  EXPECT_FALSE(vase->IsCarrying());
  Release(300, 300);
}

// The targets, in order: the first interactive object with a shown state
// over the drop box decides (even refusing); then the drop zones; touching
// edges count.
TEST_F(DragDropTest, AnInteractiveObjectDecidesBeforeAZoneAndHiddenStatesAreSkipped) {
  struct TRow {
    const char* state;
    int dropX;
    const char* commands;
    bool vanished;
  };
  const TRow rows[] = {
      {"State{ name = 'shelf', dragableitems = { 'vase' }, onuseditem = function() return 'on shelf' end }", 430,
       "InteractiveState:shelf=on shelf", true},
      {"State{ name = 'shelf', dragableitems = { 'cup' } }", 430, "", false},
      {"State{ name = 'shelf', hidden = true, dragableitems = { 'vase' } }", 430, "DropZone:pedestal=vase", true},
      // The box reaches 12 pixels: its right edge touches the zone at 400.
      {"State{ name = 'shelf', hidden = true }", 388, "DropZone:pedestal=vase", true},
      {"State{ name = 'shelf', hidden = true }", 387, "GameWindow:hall=bad", false},
  };
  for (const TRow& row : rows) {
    TDragableObject* vase =
        OpenHall(std::string(kZone) + ", InteractiveObject{ name = 'shelf', x = 420, y = 110, w = 20, h = 20, " +
                 row.state + " }, ondragbaddrop = function() return 'bad' end");
    Press(110, 110);
    Release(row.dropX, 130);
    EXPECT_EQ(TakeCommands(), row.commands) << row.state << " at " << row.dropX;
    EXPECT_EQ(Visible(vase), !row.vanished) << row.state << " at " << row.dropX;
    EXPECT_EQ(Cursor(), "cursor/cursor") << "the carried picture leaves the cursor";
    EXPECT_EQ(TGameApp::GetInstance()->GetCustomCursor()->GetLimit().x, manager_->GetScreen()->GetWidth() - 2)
        << "and so does its pointer limit";
    CloseRoom();
    Progress()->SetPrefBool("hallvase_hidden", false);
  }
}

TEST_F(DragDropTest, AnAcceptedDropPersistsAndACancelledOneReturnsToItsCarryStart) {
  TDragableObject* vase = OpenHall(kZone);
  Run("SetDragableObjectPosition('vase', 200, 150)");
  EXPECT_EQ(Progress()->GetPrefInt("hallvase_x_position"), 200);
  Press(210, 160);
  Release(600, 600);
  EXPECT_EQ(At(vase), "200,150") << "where the carry began, not the start position";
  EXPECT_EQ(vase->GetStartPosition().x, 100);
  Press(210, 160);
  Release(430, 130);
  EXPECT_FALSE(Visible(vase));
  Run("result = GetLastDroppedItem() .. ',' .. GetLastDroppedItemGlobal()");
  EXPECT_EQ(Global("result"), "vase,vase");
  CloseRoom();
  // The zone is gone: its function answers nothing.
  Run("result = tostring((GetLastDroppedItem()))");
  EXPECT_EQ(Global("result"), "nil");

  vase = OpenHall();
  EXPECT_FALSE(Visible(vase)) << "gone for good";
  EXPECT_TRUE(Node()->FindImage("vase")->removed);
  EXPECT_EQ(At(vase), "200,150");
  Run("ResetDragableObjectPosition('vase') SetDragableObjectVisible('vase', true) "
      "SetDrabableImageMouseRegister('vase', 5, 6) SetDragableObjectVisible('nothing', true)");
  EXPECT_TRUE(Visible(vase));
  EXPECT_EQ(At(vase), "100,100");
  EXPECT_FALSE(Progress()->GetPrefBool("hallvase_hidden"));
}

TEST_F(DragDropTest, TheNewestZoneAnswersGetLastDroppedItem) {
  OpenHall(std::string(kZone) + ", DropZone{ name = 'second', x = 600, y = 100, w = 60, h = 60 }");
  TDropZone* first = Object<TDropZone>("pedestal");
  EXPECT_FALSE(Active(first)) << "a zone takes no input";
  Press(110, 110);
  Release(430, 130);
  Run("result = GetLastDroppedItem()");
  EXPECT_EQ(Global("result"), "") << "the second zone was made last";
  EXPECT_EQ(first->GetLastDroppedItem(), TString("vase"));
}

}  // namespace
}  // namespace TL50
