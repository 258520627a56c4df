// Interactive objects headless: the stored state, the order of the states,
// the item, ability and look rules of a click, the timer, animations and
// the last used item.
#include <gtest/gtest.h>

#include <string>

#include "game/world/room_manager.h"
#include "tests/core/texture/fake_texture.h"
#include "tests/game/world/objects_fixture.h"

namespace TL50 {
namespace {

// Holds one object named "door" in a room named "hall". Its state number persists in the progress
// value door_StateNum across rooms, so tests that reopen the room reset it themselves.
class InteractiveObjectTest : public ObjectsFixture {
 protected:
  // A room holding the object (a window at 100,100 80x80) with the states,
  // faded in.
  TInteractiveObject* OpenWith(const std::string& states, const std::string& objectFields = "") {
    // objectFields is joined with its comma only when it is given, so an empty argument leaves no
    // stray comma in the table.
    Open("name = 'hall', InteractiveObject{ name = 'door', x = 100, y = 100, w = 80, h = 80" +
             (objectFields.empty() ? "" : ", " + objectFields) + ", " + states + " }",
         kDialog);
    FadeIn();
    // Drains the commands raised by opening, such as the first state's onenter, so each test's
    // command checks start from nothing.
    TakeCommands();
    return Object<TInteractiveObject>("door");
  }
  // The stored number counts states from 1: after opening on the first state it reads 1.
  int Stored() { return Progress()->GetPrefInt("door_StateNum"); }
};

// Each state reports its entrance and exit by name.
std::string Callbacks(const char* name) {
  // The returned texts show up in the taken commands as "InteractiveState:<name>=in" or "=out".
  return std::string("State{ name = '") + name + "', onenter = function() return 'in' end, " +
         "onexit = function() return 'out' end }";
}

TEST_F(InteractiveObjectTest, TheStoredStateIsClampedAndTheStatesKeepTheScriptsOrder) {
  struct TRow {
    int stored;
    const char* entered;
    int storedAfter;
  };
  const std::string states = Callbacks("s1") + ", " + Callbacks("s2") + ", " + Callbacks("s3");
  // Each row gives the stored number before opening, the state that should be entered and the
  // number stored after. 0 and -4 are raised to 1, 9 is lowered to 3 because there are three
  // states, and 2 stays.
  for (const TRow& row : {TRow{0, "s1", 1}, TRow{-4, "s1", 1}, TRow{2, "s2", 2}, TRow{9, "s3", 3}}) {
    Progress()->SetPrefInt("door_StateNum", row.stored);
    Open("name = 'hall', InteractiveObject{ name = 'door', x = 100, y = 100, w = 80, h = 80, " + states + " }");
    TInteractiveObject* door = Object<TInteractiveObject>("door");
    ASSERT_NE(door->GetCurrentState(), nullptr);
    EXPECT_EQ(door->GetCurrentState()->GetName(), TString(row.entered)) << row.stored;
    // GetStateByNumber also counts from 1, and the states keep the order in which the script lists
    // them.
    EXPECT_EQ(door->GetStateByNumber(1)->GetName(), TString("s1"));
    EXPECT_EQ(Stored(), row.storedAfter) << row.stored;
    EXPECT_NE(TakeCommands().find(std::string("InteractiveState:") + row.entered + "=in"), std::string::npos);
    // Closing lets the next row open the room again with its newly stored number.
    CloseRoom();
  }
}

TEST_F(InteractiveObjectTest, TheLastStateStaysWithoutLoopAndWrapsWithIt) {
  // With two states, a second NextState from s2 either stays on s2, raising only its exit and
  // storing 2, or wraps to s1 and stores 1.
  for (const bool loop : {false, true}) {
    TInteractiveObject* door =
        OpenWith(Callbacks("s1") + ", " + Callbacks("s2"), loop ? "loop = true" : "loop = false");
    door->NextState();
    EXPECT_EQ(TakeCommands(), "InteractiveState:s1=out InteractiveState:s2=in");
    door->NextState();
    if (loop) {
      EXPECT_EQ(TakeCommands(), "InteractiveState:s2=out InteractiveState:s1=in");
      EXPECT_EQ(Stored(), 1);
    } else {
      EXPECT_EQ(TakeCommands(), "InteractiveState:s2=out") << "no second entrance";
      EXPECT_EQ(door->GetCurrentState()->GetName(), TString("s2"));
      EXPECT_EQ(Stored(), 2);
    }
    CloseRoom();
    // The stored number outlives the room, so it is reset for the second pass to start on s1
    // again.
    Progress()->SetPrefInt("door_StateNum", 0);
  }
}

TEST_F(InteractiveObjectTest, WithoutStatesTheObjectStoresOnlyTheClampedNumber) {
  // With no states the current state is null. SetState(5) then stores 0 and SetState(-1) stores 1.
  TInteractiveObject* empty = OpenWith("");
  EXPECT_EQ(empty->GetCurrentState(), nullptr);
  empty->SetState(5);
  EXPECT_EQ(Stored(), 0);
  empty->SetState(-1);
  EXPECT_EQ(Stored(), 1);
  // A click on an object without states only hides the dialog, which DialogText reports as "-".
  Click(120, 120);
  EXPECT_EQ(DialogText(), "-");
}

// Items with counts: "x#2" required takes 2 and more, allowed only 2, and
// an entry without a count allows any.
TEST_F(InteractiveObjectTest, ItemEntriesMatchByNameAndCount) {
  struct TRow {
    const char* list;
    const char* entry;
    int count;
    bool used;
  };
  // "key#2" required fails with 1 key and passes with 2 or 3; as an allowed entry it passes with
  // exactly 2. "key" without a count is allowed with 7. Names match case by case, so "Key" fails.
  // A required count that is no number, "key#x", still lets a single key through.
  const TRow rows[] = {{"requireditems", "key#2", 1, false}, {"requireditems", "key#2", 2, true},
                       {"requireditems", "key#2", 3, true},  {"alloweditems", "key#2", 2, true},
                       {"alloweditems", "key#2", 3, false},  {"alloweditems", "key", 7, true},
                       {"alloweditems", "Key", 1, false},    {"requireditems", "key#x", 1, true}};
  for (const TRow& row : rows) {
    // s2 gives a successful use a state to move to, and onuseditem marks the use in the commands.
    OpenWith(std::string("State{ name = 's1', ") + row.list + " = { '" + row.entry +
             "' }, removeitemfrominventory = false, onuseditem = function() return 'used' end }, State{ name = 's2' }");
    Hold("key", row.count);
    Click(120, 120);
    const std::string commands = TakeCommands();
    EXPECT_EQ(commands.find("InteractiveState:s1=used") != std::string::npos, row.used)
        << row.list << " " << row.entry << " x" << row.count << ": " << commands;
    // Every failed row shows the default fail message, since the state gives no msgfail.
    EXPECT_EQ(DialogText() == "text of default_inventoryfail ", !row.used) << row.entry << " x" << row.count;
    CloseRoom();
    // The inventory, the key's used flag and the stored state all outlive the room, so each row
    // clears them.
    Inventory()->Clear();
    Progress()->SetPrefBool("key_UsedItem", false);
    Progress()->SetPrefInt("door_StateNum", 0);
  }
}

TEST_F(InteractiveObjectTest, ARequiredItemAdvancesIsUsedUpAndLeavesTheCursor) {
  // The locked state names the key without setting removeitemfrominventory, and a successful use
  // takes the key out of the inventory.
  TInteractiveObject* door = OpenWith(
      "State{ name = 'locked', requireditems = { 'key' }, msgsuccess = 'opened', "
      "onuseditem = function() return 'used' end }, "
      "State{ name = 'open', onenter = function() return 'in' end }");
  EXPECT_EQ(GetLastUsedItem(), TString(""));
  Click(120, 120);
  EXPECT_EQ(DialogText(), "-") << "a state waiting for items only hides the dialog";
  Hold("key");
  EXPECT_EQ(Cursor(), "cursor/key_cur");
  Click(120, 120);
  EXPECT_EQ(door->GetCurrentState()->GetName(), TString("open"));
  // The new state's onenter is raised before the old state's onuseditem.
  EXPECT_EQ(TakeCommands(), "InteractiveState:open=in InteractiveState:locked=used")
      << "the old state raises onuseditem";
  EXPECT_EQ(Inventory()->FindItem("key"), nullptr);
  EXPECT_FALSE(Inventory()->HasHeldItem());
  EXPECT_EQ(Cursor(), "cursor/cursor") << "the used-up item leaves the cursor";
  // A use stores the progress value "<item>_UsedItem".
  EXPECT_TRUE(Progress()->GetPrefBool("key_UsedItem"));
  EXPECT_EQ(Stored(), 2);
  // The old state's success message is shown.
  EXPECT_EQ(DialogText(), "text of opened ");
  Run("result = GetLastUsedItem()");
  EXPECT_EQ(Global("result"), "key");
  // Process-wide: the next room still answers it.
  CloseRoom();
  Open("name = 'study'");
  // DEBUG_WRITE, with or without an argument, does not disturb the answer.
  Run("result = GetLastUsedItem() DEBUG_WRITE('ignored') DEBUG_WRITE()");
  EXPECT_EQ(Global("result"), "key");
}

// A failed use: the fail message ("default_inventoryfail" for "" and
// "#####"), and the item stays held only with "dropItemOnUse" false.
TEST_F(InteractiveObjectTest, AFailedUseShowsTheFailMessageAndDropsTheItemUnlessTold) {
  struct TRow {
    const char* fields;
    const char* message;
    bool held;
  };
  // A plain msgfail is shown, and "#####" counts as no message. A number is shown as its text, and
  // without msgfail the default is used. dropItemOnUse = false keeps the key held with its cursor;
  // otherwise the failed use drops it.
  for (const TRow& row : {TRow{"msgfail = 'nope'", "text of nope ", false},
                          TRow{"msgfail = '#####'", "text of default_inventoryfail ", false},
                          TRow{"msgfail = 42, dropItemOnUse = false", "text of 42 ", true},
                          TRow{"dropItemOnUse = false", "text of default_inventoryfail ", true}}) {
    OpenWith(std::string("State{ name = 's1', requireditems = { 'gem' }, ") + row.fields + " }");
    Hold("key");
    Click(120, 120);
    EXPECT_EQ(DialogText(), row.message) << row.fields;
    EXPECT_EQ(Inventory()->HasHeldItem(), row.held) << row.fields;
    EXPECT_EQ(Cursor(), row.held ? "cursor/key_cur" : "cursor/cursor") << row.fields;
    CloseRoom();
    Inventory()->Clear();
  }
}

TEST_F(InteractiveObjectTest, AnAbilityIsJudgedByTheListAndAlwaysDeselected) {
  // One ability is gained and number 2 is selected, and the cursor names the selected ability.
  Progress()->SetPrefInt("iNumActiveAbilities", 1);
  Progress()->SetPrefInt("iCurAbility", 2);
  for (const bool allowed : {true, false}) {
    // The allowed entry is "2#5" in the first pass and "3#5" in the second; only the first matches
    // the selected ability 2.
    OpenWith(std::string("State{ name = 's1', msglook = 'look', allowedabilities = { '") + (allowed ? "2" : "3") +
             "#5' }, onusedability = function() return 'ability' end, onlook = function() return 'look' end }");
    Inventory()->SetAbilityActive(true);
    EXPECT_EQ(Cursor(), "cursor/ability_2");
    Click(120, 120);
    // Either way the click deselects the ability, raises no onlook and does not advance, so the
    // stored number stays 1.
    EXPECT_FALSE(Inventory()->IsAbilityActive());
    EXPECT_EQ(TakeCommands(), allowed ? "InteractiveState:s1=ability" : "") << "never the look";
    EXPECT_EQ(Stored(), 1);
    CloseRoom();
  }
}

TEST_F(InteractiveObjectTest, LookStatesShowTheMessageOrTheCloseUpAndPlainStatesAdvance) {
  // DoModal is replaced by a counter, so a close-up is counted instead of opened.
  Run("closeups = 0 function DoModal(name) closeups = closeups + 1 lastModal = name end");
  TInteractiveObject* door = OpenWith(
      "State{ name = 'look', msglook = 'a_door', onlook = function() return 'looked' end }, "
      "State{ name = 'closeup', msglook = 'the_lock', imagelook = 'lock_big', backgroundimage = 'lock_bg' }, "
      "State{ name = 'fake', imagelook = 'x', msgsuccess = 'moved' }, State{ name = 'last' }");
  // A state with msglook shows its look message and raises onlook instead of advancing.
  Click(120, 120);
  EXPECT_EQ(DialogText(), "text of a_door ");
  EXPECT_EQ(TakeCommands(), "InteractiveState:look=looked");
  EXPECT_EQ(door->GetCurrentState()->GetName(), TString("look")) << "a look does not advance";
  door->NextState();
  Click(120, 120);
  EXPECT_EQ(Global("closeups"), "1");
  EXPECT_EQ(Global("gCloseupWindow_text"), "the_lock");
  // The close-up takes its image from backgroundimage, not from imagelook.
  EXPECT_EQ(Global("gCloseupWindow_image"), "lock_bg");
  door->NextState();
  // "imagelook" without "msglook" is no look state: a plain click.
  Click(120, 120);
  EXPECT_EQ(door->GetCurrentState()->GetName(), TString("last"));
  EXPECT_EQ(DialogText(), "text of moved ");
}

TEST_F(InteractiveObjectTest, TheTimerFiresOnceAfterItsTimeAndAgainOnlyAfterANewEntrance) {
  // Frames advances in the timer's units. 1400 is short of 1500, 200 more pass it, and the timer
  // does not repeat over the next 3000.
  TInteractiveObject* door = OpenWith(
      "State{ name = 's1', timer = 1500, ontimerexpired = function() return 'ring' end }, "
      "State{ name = 's2', timer = 0, ontimerexpired = function() return 'never' end }");
  // Entered anew: the time counts from the first frame after this.
  door->SetState(1);
  Frames(1400);
  EXPECT_EQ(TakeCommands(), "");
  Frames(200);
  EXPECT_EQ(TakeCommands(), "InteractiveState:s1=ring");
  Frames(3000);
  EXPECT_EQ(TakeCommands(), "");
  // Entering s1 again arms the timer again; the timer of 0 in s2 never fires.
  door->SetState(1);
  Frames(1600);
  EXPECT_EQ(TakeCommands(), "InteractiveState:s1=ring");
  door->SetState(2);
  Frames(3000);
  EXPECT_EQ(TakeCommands(), "");
}

TEST_F(InteractiveObjectTest, AnImageWithXmlAnywhereIsAnAnimationAndOthersArePictures) {
  // The image name contains "xml" and carries a query, and the animation asset is looked up under
  // the whole name.
  AddFile("anim/door.xml", "<sequence/>");
  auto animated = std::make_shared<TFakeAnimated>();
  assets_->AddAsset("anim/door.xml?scale=2", animated);
  auto still = AddTexture("pics/door_open", 40, 20);
  TInteractiveObject* door = OpenWith(
      "State{ name = 'moving', image = 'anim/door.xml?scale=2', "
      "onanimdoneplaying = function() return 'done' end }, State{ name = 'open', image = 'pics/door_open' }, "
      "State{ name = 'gone', image = 'pics/missing' }");
  EXPECT_EQ(door->GetSprite()->GetAnimatedTexture(), animated);
  door->SetState(1);
  EXPECT_TRUE(door->GetCurrentState()->IsAnimPlaying());
  Frames(32);
  // It has no "main" timeline: it ends at once.
  EXPECT_EQ(TakeCommands(), "InteractiveState:moving=done");
  door->NextState();
  EXPECT_EQ(door->GetSprite()->GetTexture(), still);
  // transform[2] holds the picture's centre: the object's corner at 100,100 plus half of the 40 x
  // 20 picture gives 120,110.
  const TVec3 centre = door->GetSprite()->GetDrawSpec().transform[2];
  EXPECT_EQ(int(centre.x), 120);
  EXPECT_EQ(int(centre.y), 110);
  // Drains the log so the next check sees only what the missing picture writes.
  TakeLog();
  door->NextState();
  EXPECT_EQ(door->GetSprite()->GetTexture(), still) << "a missing picture keeps the last one";
  EXPECT_NE(TakeLog().find("pics/missing"), std::string::npos);
  // The sprite hangs under the current room's root sprite.
  EXPECT_EQ(door->GetSprite()->GetParent(), TRoomManager::GetInstance()->GetCurrentNode()->GetRootSprite().get());
}

TEST_F(InteractiveObjectTest, AHiddenStateTakesTheObjectOutOfInputAndTheScriptFunctionsDriveIt) {
  TInteractiveObject* door = OpenWith("State{ name = 's1' }, State{ name = 's2', hidden = true }, State{ name = 's3' }");
  // Entering the hidden s2 takes the door out of input and hides its sprite.
  Run("SetInteractiveObjectState('door', 2)");
  EXPECT_FALSE(Active(door));
  EXPECT_FALSE(door->GetSprite()->IsVisible());
  // NextInteractiveObjectState moves on to the visible s3. The calls naming state 9 or an unknown
  // object are only run; nothing below checks them.
  Run("NextInteractiveObjectState('door') SetIntObjStateSuccessMsg('door', 3, 'yay') "
      "SetIntObjStateFailMsg('door', 9, 'x') SetInteractiveObjectState('nobody', 1) "
      "SetIntObjStateLookMsg('door', 1, 'see')");
  EXPECT_TRUE(Active(door));
  EXPECT_EQ(door->GetStateByNumber(3)->GetSuccessMessage(), TString("yay"));
  EXPECT_EQ(door->GetStateByNumber(1)->GetLookMessage(), TString("see"));
  EXPECT_EQ(Stored(), 3);
}

// Content tables of the wrong types read as the defaults; a callback that
// is no function is logged and left out.
TEST_F(InteractiveObjectTest, KeysOfTheWrongTypeReadAsTheirDefaults) {
  TakeLog();
  // Each key has the wrong type. The text requireditems reads as an empty list, timer 'soon' as 0
  // and hidden 'yes' as false. On the object, loop 'yes' reads as no loop.
  TInteractiveObject* door = OpenWith(
      "State{ name = 's1', requireditems = 'key', alloweditems = { true, 'x' }, timer = 'soon', hidden = 'yes', "
      "onenter = 'not a function', msgsuccess = 12 }, State{ name = 's2' }",
      "loop = 'yes', layer = {}");
  TInteractiveState* state = door->GetCurrentState();
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(state->GetRequiredItems().empty());
  EXPECT_FALSE(state->MatchesAllowedItem("x", 1)) << "the list ends at its first entry that is no text";
  EXPECT_EQ(state->GetTimerDuration(), 0);
  EXPECT_FALSE(state->IsHidden());
  EXPECT_NE(TakeLog().find("\"onenter\" is no function"), std::string::npos);
  // A plain state: a click advances, and the last state stays (no loop).
  Click(120, 120);
  // The second click finds s2 last with no loop, so the state stays.
  Click(120, 120);
  EXPECT_EQ(door->GetCurrentState()->GetName(), TString("s2"));
}

}  // namespace
}  // namespace TL50
