// Assembly puzzles headless: pieces carried onto the base and its states,
// a combination no state names, a revisit in any order of adding, the
// click-carry's missed drop, hint piece names and the collecting click,
// held while the base flies away.
#include <gtest/gtest.h>

#include <string>

#include "game/world/room_manager.h"
#include "tests/core/texture/fake_texture.h"
#include "tests/game/world/objects_fixture.h"

namespace TL50 {
namespace {

class AssemblyTest : public ObjectsFixture {
 protected:
  void SetUp() override {
    ObjectsFixture::SetUp();
    const std::string prefix = "locations/hall/static/";
    for (const char* name : {"clock", "clock_a", "clock_b", "clock_ab"}) {
      AddTexture((prefix + name).c_str(), 60, 60, true);
    }
    for (const char* name : {"hand", "hand_get", "face", "face_get"}) AddTexture((prefix + name).c_str(), 30, 30, true);
    SetUpScript("hall",
                "AddAssemblyBaseImage('clock', 500, 100, 1) AddAssemblyPieceImage('hand', 100, 100, 1) "
                "AddAssemblyPieceImage('face', 200, 100, 1) AddStaticImage('clock_a', 500, 100, 2) "
                "AddStaticImage('clock_b', 500, 100, 2) AddStaticImage('clock_ab', 500, 100, 2)");
    Run("collected = {} function CollectObject(name) collected[#collected + 1] = name end");
  }
  // The hall faded in, with the states added in the order given.
  TAssemblyBaseObject* OpenHall(const std::string& states) {
    Open("name = 'hall'", kDialog);
    FadeIn();
    Run(states);
    return Object<TAssemblyBaseObject>("clock");
  }
  // Carries the piece from its place onto the point.
  void Carry(int fromX, int fromY, int toX, int toY) {
    Move(fromX, fromY);
    Press(fromX, fromY);
    Move(toX, toY);
    Release(toX, toY);
  }
  TMapNode* Node() { return TRoomManager::GetInstance()->GetCurrentNode(); }
  // The state pictures that show, by name.
  std::string Shown() {
    std::string shown;
    for (const char* name : {"clock", "clock_a", "clock_b", "clock_ab"}) {
      if (!Node()->FindImage(name)->removed) shown += std::string(shown.empty() ? "" : " ") + name;
    }
    return shown;
  }

  static constexpr const char* kThreeStates =
      "AddStateToAssemblyObject('clock', { 'hand' }, 'clock_a', false) "
      "AddStateToAssemblyObject('clock', { 'face' }, 'clock_b', false) "
      "AddStateToAssemblyObject('clock', { 'hand', 'face' }, 'clock_ab', true)";
};

TEST_F(AssemblyTest, PiecesPlacedOneByOneShowTheStateOfExactlyThosePieces) {
  TAssemblyBaseObject* clock = OpenHall(kThreeStates);
  EXPECT_EQ(Shown(), "clock") << "the room's empty state";
  EXPECT_EQ(clock->GetPlacedCount(), 0);
  Carry(110, 110, 520, 120);
  EXPECT_TRUE(Progress()->GetPrefBool("hand_Used"));
  EXPECT_FALSE(Visible(Object<TAssemblyPieceObject>("hand")));
  EXPECT_EQ(Shown(), "clock_a");
  EXPECT_FALSE(clock->IsCurrentStateFinal());
  Carry(210, 110, 520, 120);
  EXPECT_EQ(Shown(), "clock_ab");
  EXPECT_TRUE(clock->IsCurrentStateFinal());
  EXPECT_EQ(clock->GetPlacedCount(), 2);
  EXPECT_FALSE(Node()->IsDragging());
  EXPECT_EQ(Cursor(), "cursor/cursor");
  CloseRoom();
  Progress()->SetPrefBool("hand_Used", false);
  Progress()->SetPrefBool("face_Used", false);

  OpenHall(kThreeStates);
  Carry(210, 110, 520, 120);
  EXPECT_EQ(Shown(), "clock_b") << "the face first";
}

TEST_F(AssemblyTest, ACombinationNoStateNamesUsesThePieceUpAndKeepsThePicture) {
  OpenHall("AddStateToAssemblyObject('clock', { 'hand' }, 'clock_a', false) "
           "AddStateToAssemblyObject('clock', { 'hand', 'face' }, 'clock_ab', true)");
  const std::string before = Shown();
  Carry(210, 110, 520, 120);
  EXPECT_TRUE(Progress()->GetPrefBool("face_Used"));
  EXPECT_FALSE(Visible(Object<TAssemblyPieceObject>("face")));
  EXPECT_EQ(Shown(), before);
}

TEST_F(AssemblyTest, ARevisitRestoresTheStateOfTheUsedPiecesInAnyOrderOfAdding) {
  Progress()->SetPrefBool("hand_Used", true);
  Progress()->SetPrefBool("face_Used", true);
  TAssemblyBaseObject* clock = OpenHall(
      "AddStateToAssemblyObject('clock', { 'hand', 'face' }, 'clock_ab', true) "
      "AddStateToAssemblyObject('clock', { 'hand' }, 'clock_a', false) "
      "AddStateToAssemblyObject('clock', { 'face' }, 'clock_b', false)");
  EXPECT_EQ(Shown(), "clock_ab");
  EXPECT_EQ(clock->GetPlacedCount(), 2);
  EXPECT_FALSE(Visible(Object<TAssemblyPieceObject>("hand")));
  EXPECT_FALSE(Active(Object<TAssemblyPieceObject>("face")));
  EXPECT_TRUE(Node()->FindImage("hand")->removed);
}

// Released where it was pressed the piece stays carried; the next press
// drops it, and beside the base that is a missed click without the
// misclick animation. A dragged piece that misses shows it.
TEST_F(AssemblyTest, AMissedDropGoesHomeAndOnlyADraggedOneShowsTheMisclick) {
  AddFile("anim/misclick/misclick.xml", "<sequence/>");
  assets_->AddAsset("anim/misclick/misclick.xml", std::make_shared<TFakeAnimated>());
  OpenHall(kThreeStates);
  TAssemblyPieceObject* hand = Object<TAssemblyPieceObject>("hand");
  Move(110, 110);
  Press(110, 110);
  Release(112, 111);
  EXPECT_TRUE(hand->IsCarrying());
  EXPECT_TRUE(Node()->IsDragging());
  EXPECT_EQ(Node()->GetDragImage(), TString("locations/hall/static/hand_get"));
  Move(300, 400);
  EXPECT_EQ(Box(hand), "290,390 30x30") << "the press point keeps its place on the piece";
  Press(300, 400);
  EXPECT_FALSE(hand->IsCarrying());
  EXPECT_EQ(Box(hand), "100,100 30x30") << "home again";
  EXPECT_FALSE(Node()->FindImage("hand")->removed);
  EXPECT_EQ(Node()->GetMissedClicks(), 1);
  EXPECT_EQ(room_->GetMisclickSpriteCount(), 0u);
  // The release lands on the room itself (its own misclick rule).
  Release(300, 400);
  const int32_t missed = Node()->GetMissedClicks();
  const size_t shown = room_->GetMisclickSpriteCount();
  Carry(110, 110, 300, 400);
  EXPECT_EQ(Node()->GetMissedClicks(), missed + 1);
  EXPECT_EQ(room_->GetMisclickSpriteCount(), shown + 1);
  EXPECT_FALSE(Progress()->GetPrefBool("hand_Used"));
}

TEST_F(AssemblyTest, TheHintNamesTheFirstPieceOfTheFirstStateNotBegun) {
  OpenHall("AddStateToAssemblyObject('clock', { 'hand' }, 'clock_a', false) "
           "AddStateToAssemblyObject('clock', { 'face' }, 'clock_b', false)");
  Run("result = GetAssemblyPieceName()");
  EXPECT_EQ(Global("result"), "hand") << "no piece placed";
  Carry(110, 110, 520, 120);
  Run("result = GetAssemblyPieceName() .. ',' .. GetAssemblyBaseName()");
  EXPECT_EQ(Global("result"), "face,clock");
}

// The finished base collects on a press: once, and not while an item is
// held (it would vanish without reaching the list); an ability strikes it.
TEST_F(AssemblyTest, TheFinishedBaseIsCollectedOnceAndNotWhileAnItemIsHeld) {
  TAssemblyBaseObject* clock = OpenHall(kThreeStates);
  Click(520, 120);
  Run("result = #collected");
  EXPECT_EQ(Global("result"), "0") << "not finished";
  Carry(110, 110, 520, 120);
  Carry(210, 110, 520, 120);
  Hold("key");
  Click(520, 120);
  EXPECT_FALSE(clock->IsCompleted());
  EXPECT_EQ(Shown(), "clock_ab");
  Inventory()->Clear();
  Click(520, 120);
  EXPECT_TRUE(clock->IsCompleted());
  EXPECT_TRUE(Progress()->GetPrefBool("clock_Completed"));
  EXPECT_EQ(Shown(), "") << "the picture moved to the base window for its flight";
  EXPECT_TRUE(clock->GetTexture() != nullptr);
  Click(520, 120);
  Run("result = table.concat(collected, ',')");
  EXPECT_EQ(Global("result"), "clock");
}

// The finished base is taken on the press and flies away from under the
// pointer; the release that follows, wherever the base is by then, is still
// its own: no missed click, no misclick mark, and the message the taking
// showed stays. A press whose release never came ends that hold: the next
// click on nothing is the room's.
TEST_F(AssemblyTest, TheCollectingPressKeepsThePointerUntilItsRelease) {
  AddFile("anim/misclick/misclick.xml", "<sequence/>");
  assets_->AddAsset("anim/misclick/misclick.xml", std::make_shared<TFakeAnimated>());
  TAssemblyBaseObject* clock = OpenHall(kThreeStates);
  Carry(110, 110, 520, 120);
  Carry(210, 110, 520, 120);
  Run("function CollectObject(name) collected[#collected + 1] = name ShowMessageDialog('SLICE_END') end");
  Move(520, 120);
  Press(520, 120);
  ASSERT_TRUE(clock->IsCompleted());
  clock->StartFlight();
  Frames(500);
  ASSERT_FALSE(clock->GetScreenRect().Contains(TPoint(520, 120))) << "the base did not fly";
  Move(521, 121);
  Release(520, 120);
  EXPECT_EQ(Node()->GetMissedClicks(), 0);
  EXPECT_EQ(room_->GetMisclickSpriteCount(), 0u);
  EXPECT_NE(DialogText(), "-") << "the release hid the message";
  Click(300, 400);
  EXPECT_EQ(Node()->GetMissedClicks(), 1) << "the base kept the pointer past its release";
  CloseRoom();

  clock = OpenHall(kThreeStates);
  const int32_t missed = Node()->GetMissedClicks();
  Move(520, 120);
  Press(520, 120);
  ASSERT_TRUE(clock->IsCompleted());
  clock->StartFlight();
  Frames(500);
  Press(300, 400);
  Release(300, 400);
  EXPECT_EQ(Node()->GetMissedClicks(), missed + 1) << "the lost release kept the pointer on the base";
}

TEST_F(AssemblyTest, TheCollectCommandQuotesTheBaseName) {
  SetUpScript("hall", "AddAssemblyBaseImage([[a'b\\c\"d]], 500, 100, 1)");
  Open("name = 'hall'", kDialog);
  TAssemblyBaseObject* base = Object<TAssemblyBaseObject>("a'b\\c\"d");
  Run("AddStateToAssemblyObject([[a'b\\c\"d]], {}, 'x', true)");
  ASSERT_TRUE(base->IsCurrentStateFinal());
  base->OnMouseDown(TPoint(0, 0));
  Run("result = collected[1]");
  EXPECT_EQ(Global("result"), "a'b\\c\"d");
}

TEST_F(AssemblyTest, TheCheatMarksThePiecesOfTheFinalStatesUsed) {
  OpenHall(kThreeStates);
  SetAssemblyFinalPiecesUsed("clock", true);
  EXPECT_TRUE(Progress()->GetPrefBool("hand_Used"));
  EXPECT_TRUE(Progress()->GetPrefBool("face_Used"));
  SetAssemblyFinalPiecesUsed("clock", false);
  EXPECT_FALSE(Progress()->GetPrefBool("face_Used"));
}

}  // namespace
}  // namespace TL50
