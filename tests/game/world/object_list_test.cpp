// The hidden-object list headless: lines shared by objects of one text,
// counted down and struck out, a revisit, a hidden list, the hint
// candidates, collecting while an item is held, the hint's fallbacks, the
// room's completion and the list's script functions once it is gone.
#include <gtest/gtest.h>

#include <string>

#include "core/text/text_graphic.h"
#include "core/window/text.h"
#include "game/world/object_list_window.h"
#include "tests/game/world/room_fixture.h"

namespace TL50 {
namespace {

// Four plain pick-ups, one puzzle pick-up and one ability pick-up, each at its own place.
constexpr const char kStudy[] =
    "AddGetImage('coin_a', 10, 10, 1) AddGetImage('coin_b', 30, 10, 1) AddGetImage('coin_c', 50, 10, 1) "
    "AddGetImage('key', 70, 10, 1) AddPuzzleGetImage('gem', 90, 10, 1) AddAbilityGetImage('lens', 110, 10, 1)";

class ObjectListTest : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    // The three coins share the text "Coin", and its plural comes from "Coin_plural".
    host_.strings = {{"coin_a", "Coin"}, {"coin_b", "Coin"}, {"coin_c", "Coin"}, {"Coin_plural", "Coins"},
                     {"key", "Key"}, {"gem", "Gem"}, {"lens", "Lens"}};
    AddTexture("strike", 20, 4);
    SetUpScript("study", kStudy);
  }

  // The room raises "hint" from onhintgiven, and the list raises "collected" and "cleared". 2
  // columns by 3 rows give six cells.
  TObjectListWindow* OpenStudy(const std::string& listFields, const std::string& hud = "") {
    Open("name = 'study', hog = true, onhintgiven = function() return 'hint' end",
         "ObjectList{ name = 'ObjectList', x = 0, y = 600, numcols = 2, numrows = 3, strikeoutimage = 'strike', "
         "onobjectcollected = function() return 'collected' end, "
         "onroomcleared = function() return 'cleared' end" +
             (listFields.empty() ? "" : ", " + listFields) + " }" + (hud.empty() ? "" : ", " + hud));
    return WindowCast<TObjectListWindow>(Find("ObjectList"));
  }

  std::string Cell(int slot) {
    auto* text = WindowCast<TText>(Find("objlist_txt_" + std::to_string(slot)));
    // "(none)" marks a slot that has no text window.
    return text != nullptr ? text->GetLabel().CStr() : "(none)";
  }
  TColor CellColour(int slot) {
    auto* text = WindowCast<TText>(Find("objlist_txt_" + std::to_string(slot)));
    return text != nullptr && text->GetGraphic() != nullptr ? text->GetGraphic()->GetColor() : TColor();
  }
  bool StruckOut(int slot) { return Shown("objlist_strikeout_" + std::to_string(slot)); }
};

TEST_F(ObjectListTest, ObjectsOfOneTextShareALineCountedDownThenStruckOut) {
  TObjectListWindow* list = OpenStudy("");
  ASSERT_NE(list, nullptr);
  // The three coins share a line, so six objects give four entries.
  ASSERT_EQ(list->GetEntries().size(), 4u) << "coins, key, gem, lens";
  // While more than one object remains, the line shows the count and the plural.
  EXPECT_EQ(Cell(0), "(3) Coins");
  const TColor orangeRed = CellColour(0);
  EXPECT_FLOAT_EQ(orangeRed.r, 0.9f);
  EXPECT_FLOAT_EQ(orangeRed.g, 0.28f);
  EXPECT_EQ(Cell(1), "Key");
  EXPECT_EQ(Cell(2), "Gem");
  EXPECT_FLOAT_EQ(CellColour(2).g, 0.77f) << "a puzzle pick-up is golden";
  EXPECT_EQ(Find("objlist_txt_shadow_0") != nullptr, true);

  Run("CollectObject('coin_a')");
  // With two collected, one coin remains, and the line shows the bare text in the same colour.
  EXPECT_EQ(Cell(0), "(2) Coins");
  Run("CollectObject('coin_b')");
  EXPECT_EQ(Cell(0), "Coin") << "the bare text";
  EXPECT_FLOAT_EQ(CellColour(0).r, orangeRed.r) << "and the colour stays";
  EXPECT_FALSE(StruckOut(0));
  // The last coin strikes the line out. It stores the room name plus the text plus "_Collected",
  // and the object's "_Found".
  Run("CollectObject('coin_c')");
  EXPECT_TRUE(StruckOut(0));
  EXPECT_TRUE(ProgressBool("studyCoin_Collected"));
  EXPECT_TRUE(ProgressBool("coin_c_Found"));
  EXPECT_EQ(TakeCommands(),
            "ObjectListWindow:ObjectList=collected ObjectListWindow:ObjectList=collected "
            "ObjectListWindow:ObjectList=collected");
  Run("last = GetLastCollectedObject()");
  EXPECT_EQ(Global("last"), "coin_c");

  // A revisit shows the line struck out at once.
  CloseRoom();
  // On reopening, the stored flags strike the line out at once.
  OpenStudy("");
  EXPECT_TRUE(StruckOut(0));
  EXPECT_EQ(Cell(0), "Coin");
}

TEST_F(ObjectListTest, AHiddenListKeysEveryObjectUnderOneEmptyLine) {
  // A hidden list keeps one entry of empty text for all six objects. Collecting neither sets a
  // cell text nor counts the object as found.
  TObjectListWindow* list = OpenStudy("hidden = true");
  EXPECT_FALSE(Visible(list));
  ASSERT_EQ(list->GetEntries().size(), 1u);
  EXPECT_EQ(list->GetEntries()[0]->text, TString(""));
  EXPECT_EQ(list->GetEntries()[0]->total, 6);
  EXPECT_EQ(Cell(0), "");
  Run("CollectObject('key')");
  EXPECT_EQ(Cell(0), "") << "no cell text is ever set";
  EXPECT_EQ(list->GetEntries()[0]->found, 0);
}

TEST_F(ObjectListTest, HintItemsAllMeansEveryUnfoundObjectAndAListOfNamesIsKept) {
  // 'all' anywhere in the list makes every unfound pick-up a candidate; the ability pick-up lens
  // is not among them.
  TObjectListWindow* list = OpenStudy("hintitems = { 'a', 'all', 'b' }");
  EXPECT_TRUE(list->IsHintAll());
  std::string names;
  for (const TString& name : list->GetHintCandidates()) names += std::string(name.CStr()) + " ";
  EXPECT_EQ(names, "coin_a coin_b coin_c key gem ") << "pick-ups of kinds 2, 3 and 7";
  CloseRoom();

  // Without 'all' the names are kept as given, the number 5 as its text. A collected name drops
  // out, which leaves 2.
  list = OpenStudy("hintitems = { 'key', 'gem', 5 }");
  EXPECT_FALSE(list->IsHintAll());
  names.clear();
  for (const TString& name : list->GetHintCandidates()) names += std::string(name.CStr()) + " ";
  EXPECT_EQ(names, "key gem 5 ");
  Run("CollectObject('key')");
  EXPECT_EQ(list->GetHintCandidates().size(), 2u) << "a collected object is no candidate";
  CloseRoom();

  // No cells at all.
  list = OpenStudy("numitems = 0");
  EXPECT_EQ(Find("objlist_txt_0"), nullptr);
  EXPECT_EQ(list->GetEntries().size(), 4u);
}

// With an item held, a collect only drops the item: nothing is counted, no flag is stored and no
// command is raised.
TEST_F(ObjectListTest, CollectingWhileAnItemIsHeldOnlyDropsTheItem) {
  OpenStudy("");
  TInventoryModel* inventory = TInventoryModel::GetInstance();
  auto item = std::make_unique<InventoryItem>();
  item->name = "rope";
  inventory->SetHeldItem(inventory->AppendItem(std::move(item)));
  Run("CollectObject('coin_a')");
  EXPECT_FALSE(inventory->HasHeldItem());
  EXPECT_EQ(Cell(0), "(3) Coins");
  EXPECT_FALSE(ProgressBool("coin_a_Found"));
  EXPECT_EQ(TakeCommands(), "");
}

TEST_F(ObjectListTest, AHintTriesTheForcedItemThenOnePassOverTheCandidatesThenTheWayOutThenTheMap) {
  const std::string hud =
      "Probe{ name = 'door', x = 600, y = 400, w = 100, h = 200 }, "
      "NavZone{ name = 'exit', target = 'hall', x = 0, y = 0, w = 100, h = 100 }, "
      "QuillButton{ name = 'btn_map', x = 900, y = 700, w = 40, h = 40 }, "
      "DialogWindow{ name = 'hud_dialogwindow', x = 100, y = 600, w = 800, h = 60 }";
  TObjectListWindow* list = OpenStudy("", hud);
  FadeIn();
  // With the coins and the gem hidden, the key is the only candidate with a visible window.
  for (const char* hidden : {"coin_a", "coin_b", "coin_c", "gem"}) Find(hidden)->SetVisible(false);
  TMapNode* room = TRoomManager::GetInstance()->GetCurrentNode();
  // A forced hint on the door places the circle at x 648, which is 600 + 100 / 2 - 2. The same
  // rule gives 0 + 50 - 2 = 48 for the exit and 900 + 20 - 2 = 918 for the map button.
  Run("SetHintOnItem('door') ForceHint(true) GiveHint()");
  ASSERT_NE(list->GetHintCircle(), nullptr);
  EXPECT_EQ(list->GetHintCircle()->GetDrawSpec().transform[2].x, 648.0f);
  EXPECT_EQ(list->GetHintCircle()->GetDrawSpec().transform[2].y, 400.0f);
  EXPECT_EQ(room->GetHintCount(), 1);
  EXPECT_EQ(TakeCommands(), "GameWindow:study=hint") << "onhintgiven";
  // While a circle shows a hint counts but places nothing new.
  const TAnimatedSpriteHandle first = list->GetHintCircle();
  Run("GiveHint()");
  EXPECT_EQ(list->GetHintCircle(), first);
  EXPECT_EQ(room->GetHintCount(), 2);
  EXPECT_EQ(TakeCommands(), "GameWindow:study=hint");

  // Of the candidates only the key has a visible window: every pick ends
  // on it.
  const TRect key = Find("key")->GetScreenRect();
  Run("ForceHint(false)");
  // Each pass purges the circle first, because a showing circle blocks a new one. With the two
  // earlier hints the count reaches 6.
  for (int pick = 0; pick < 4; ++pick) {
    list->PurgeHintCircle();
    Run("GiveHint()");
    ASSERT_NE(list->GetHintCircle(), nullptr);
    EXPECT_EQ(list->GetHintCircle()->GetDrawSpec().transform[2].x, float(key.left + key.GetWidth() / 2 - 2));
  }
  EXPECT_EQ(room->GetHintCount(), 6) << "one hint per request";

  // Without candidates: the way out to an unvisited room.
  Run("CollectObject('key')");
  list->PurgeHintCircle();
  Run("GiveHint()");
  ASSERT_NE(list->GetHintCircle(), nullptr);
  EXPECT_EQ(list->GetHintCircle()->GetDrawSpec().transform[2].x, 48.0f);

  // The way out leads to a visited room: the map.
  TRoomManager::GetInstance()->FindOrAddNode("hall")->SetVisited(true);
  Find("btn_map")->SetVisible(true);
  WindowCast<TQuillButton>(Find("btn_map"))->SetEnabled(true);
  list->PurgeHintCircle();
  Run("GiveHint()");
  ASSERT_NE(list->GetHintCircle(), nullptr);
  EXPECT_EQ(list->GetHintCircle()->GetDrawSpec().transform[2].x, 918.0f);
  EXPECT_TRUE(WindowCast<TDialogWindow>(Find("hud_dialogwindow"))->IsShown());
}

TEST_F(ObjectListTest, TheClearedRoomRaisesOnceAndTheFunctionsOutliveNoList) {
  TObjectListWindow* list = OpenStudy("");
  for (const char* name : {"coin_a", "coin_b", "coin_c", "key", "gem", "lens"}) {
    Run(std::string("CollectObject('") + name + "')");
  }
  // Drains the six collected commands so that only the cleared command remains.
  TakeCommands();
  room_->NavigateToRoom("hall", true);
  EXPECT_TRUE(list->IsRoomCleared());
  // After the collects, the navigation and this check, one "cleared" command has been raised.
  list->CheckRoomCleared();
  EXPECT_EQ(TakeCommands(), "ObjectListWindow:ObjectList=cleared");
  CloseRoom();

  // A room without a list: the list's functions do nothing.
  SetUpScript("hall", "");
  // In a room without a list every list function does nothing, and GetLastCollectedObject gives
  // nothing.
  Open("name = 'hall'");
  Run("GiveHint() CollectObject('key') GiveHintOnItem('x', true) ForceHint(true) SetHintOnItem('y') "
      "last = tostring((GetLastCollectedObject()))");
  EXPECT_EQ(Global("last"), "nil");
}

TEST_F(ObjectListTest, BrokenStyleValuesReadAsDefaultsOrAreBounded) {
  // numcols 1e9 is bounded to 64 with one row, so cells 0 to 63 exist. A missing strike image
  // leaves no strike windows, and both are logged. hintitems 7 is no table and reads as all.
  TObjectListWindow* list = OpenStudy("numcols = 1e9, numrows = 1, font = 'serif', hintitems = 7, "
                                      "strikeoutimage = 'nowhere', onroomcleared = 5");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->IsHintAll()) << "hint items that are no table are absent";
  EXPECT_NE(Find("objlist_txt_63"), nullptr);
  EXPECT_EQ(Find("objlist_txt_64"), nullptr) << "64 columns at most";
  EXPECT_EQ(Find("objlist_strikeout_0"), nullptr);
  const std::string log = TakeLog();
  EXPECT_NE(log.find("cells asked for"), std::string::npos);
  EXPECT_NE(log.find("\"nowhere\" is missing"), std::string::npos);
  // These calls with missing or wrongly typed arguments are only run; the test checks no result of
  // them.
  Run("CollectObject('key') CollectObject() GiveHintOnItem() SetHintOnItem(nil) ForceHint('yes') GiveHint()");
}

}  // namespace
}  // namespace TL50
