// The room window headless: its set-up script and callbacks, the last map
// room, input only after the fade-in, leaving for another room, Escape, the
// HUD it wires, its script functions with odd arguments and after it is
// gone, misclicks and the confusion penalty, navigation zones and the
// developer cheats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/encryption.h"
#include "core/settings/global_settings.h"
#include "core/window/text.h"
#include "game/world/game_progress.h"
#include "game/world/room_manager.h"
#include "game/world/sprite_overlay_window.h"
#include "tests/game/world/room_fixture.h"

namespace TL50 {
namespace {

// The HUD windows a room's screen holds, for the wiring table.
constexpr const char kHud[] =
    "QuillButton{ name = 'btn_hint', x = 0, y = 700, w = 40, h = 40 }, "
    "QuillButton{ name = 'btn_map', x = 50, y = 700, w = 40, h = 40 }, "
    "QuillButton{ name = 'btn_menu', x = 100, y = 700, w = 40, h = 40 }, "
    "QuillButton{ name = 'metamap_btn', x = 150, y = 700, w = 40, h = 40 }, "
    "Probe{ name = 'SCALING_BTN_HINT', x = 200, y = 700, w = 80, h = 10 }, "
    "Probe{ name = 'hint_btn_indicator', x = 300, y = 700, w = 10, h = 10 }, "
    "Probe{ name = 'abilitiesPanel', x = 400, y = 700, w = 10, h = 10 }, "
    "Probe{ name = 'img_heads', x = 500, y = 700, w = 10, h = 10 }, "
    "Probe{ name = 'hud_items', x = 520, y = 700, w = 10, h = 10 }, "
    "Probe{ name = 'Inventory', x = 540, y = 700, w = 10, h = 10 }, "
    "Probe{ name = 'hud_pack', x = 560, y = 700, w = 10, h = 10 }, "
    "Probe{ name = 'hud_disabled', x = 580, y = 700, w = 10, h = 10 }, "
    "DialogWindow{ name = 'hud_dialogwindow', x = 100, y = 600, w = 800, h = 60 }";

class GameWindowTest : public RoomFixture {
 protected:
  TGameProgress* Progress() { return TGameProgress::GetInstance(); }
  // Looks a HUD window up by name under dialog_, which is where the tests that pass kHud to Open
  // query the names from that table.
  TWindow* Hud(const char* name) { return dialog_->FindWindow(name, -1); }

  // Cheat mode: the settings that make this computer's cheat code.
  void CheatMode() {
    // The cheat code is the computer id encrypted with the encryption key, so these three settings
    // have to agree for cheat mode to turn on.
    SetGlobalSetting("encryptionkey", "a-test-key");
    SetGlobalSetting("computerid", "ABCDEFGHIJKLMNOP");
    SetGlobalSetting("cheatcode", TEncryption("a-test-key").EncryptString("ABCDEFGHIJKLMNOP"));
    // ASSERT inside a void helper only returns from the helper, so a test that calls CheatMode
    // still goes on after a failure here.
    ASSERT_TRUE(IsEnabled("cheatmode"));
  }
  // Only the cheat code is cleared, which is enough to switch cheat mode off again so it does not
  // carry into later tests.
  void TearDown() override {
    SetGlobalSetting("cheatcode", "");
    RoomFixture::TearDown();
  }
};

TEST_F(GameWindowTest, TheSetUpScriptOfTheRoomFolderRunsAndItsPicturesAreRecorded) {
  // The image is added as 'vase_i' but recorded under 'vase' with the get kind, as the
  // expectations below check; AddAnim keeps the path it is given.
  SetUpScript("hall", "ranSetup = 'yes' AddStaticImage('vase_i', 10, 20, 1) AddAnim('candle', 'anim/candle', 5, 6, 2, true)");
  AddFile("rooms/other/setup.lua", "otherSetup = 'yes'");
  Open("name = 'hall'");
  EXPECT_EQ(Global("ranSetup"), "yes");
  TMapNode* node = TRoomManager::GetInstance()->GetCurrentNode();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetName(), TString("hall"));
  // With no setupPath the image prefix comes from the room name: 'hall' gives
  // "locations/hall/static/".
  EXPECT_EQ(node->GetImagePrefix(), TString("locations/hall/static/"));
  EXPECT_EQ(node->GetImageName("vase"), TString("locations/hall/static/vase"));
  EXPECT_EQ(node->GetImageKind("vase"), int32_t(kImageGet));
  EXPECT_EQ(node->GetImageName("candle"), TString("anim/candle"));
  EXPECT_TRUE(node->FindImage("vase")->sprite != nullptr) << "the room built its sprites";
  // The room manager points at the open game window and is expected to go back to null once the
  // room closes.
  EXPECT_EQ(TRoomManager::GetInstance()->GetGameWindow(), room_);
  CloseRoom();
  EXPECT_EQ(TRoomManager::GetInstance()->GetGameWindow(), nullptr);

  // setupPath replaces the derived folder: both the set-up script and the image prefix come from
  // "rooms/other/".
  Open("name = 'cellar', setupPath = 'rooms/other/'");
  EXPECT_EQ(Global("otherSetup"), "yes");
  EXPECT_EQ(TRoomManager::GetInstance()->GetCurrentNode()->GetImagePrefix(), TString("rooms/other/"));
  // A missing set-up script is logged and the room still opens.
  CloseRoom();
  // The log is emptied first, so the search below only sees what opening 'attic' wrote.
  TakeLog();
  Open("name = 'attic'");
  // No file exists at the derived path "locations/attic/static/setup.lua", yet after the fade-in
  // the room still takes input.
  EXPECT_NE(TakeLog().find("locations/attic/static/setup.lua"), std::string::npos);
  FadeIn();
  EXPECT_TRUE(Active(room_));
}

TEST_F(GameWindowTest, FirstEntranceRaisesItsCallbackBeforeTheEntranceThenOnlyTheEntrance) {
  const std::string callbacks =
      "name = 'hall', onfirstentrance = function() return 'first' end, onentrance = function() return 'enter' end";
  Open(callbacks);
  // On the first visit the first-entrance callback is queued before the ordinary entrance
  // callback.
  EXPECT_EQ(TakeCommands(), "GameWindow:hall=first GameWindow:hall=enter");
  EXPECT_EQ(Progress()->GetPrefInt("hall_Visited"), 1);
  EXPECT_EQ(Progress()->GetPrefStr("LastLevelStory"), TString("hall"));
  // The first visit also appends the room to the ScreenOrder status record and stores it as
  // LastLevelStory.
  EXPECT_NE(TakeStates().find("begin-status=ScreenOrder;add-value=hall;end-status=ScreenOrder;LastLevelStory=hall;"),
            std::string::npos);
  CloseRoom();
  Open(callbacks);
  EXPECT_EQ(TakeCommands(), "GameWindow:hall=enter");
  // A repeat visit raises only the entrance callback and writes no ScreenOrder record.
  EXPECT_EQ(TakeStates().find("ScreenOrder"), std::string::npos);
}

// The last map room is kept for hidden-object and "ignoreonmap" rooms.
TEST_F(GameWindowTest, OnlyPlainRoomsBecomeTheLastMapRoom) {
  struct TRow {
    const char* fields;
    const char* last;
  };
  // A room with hog = true or ignoreonmap = true leaves the last map room as 'hall'. hog = 'yes'
  // is a string rather than a boolean, so 'garden' counts as a plain room and replaces it.
  const TRow rows[] = {{"name = 'hall'", "hall"},
                       {"name = 'study', hog = true", "hall"},
                       {"name = 'closet', ignoreonmap = true", "hall"},
                       {"name = 'garden', hog = 'yes'", "garden"}};
  for (const TRow& row : rows) {
    Open(row.fields);
    EXPECT_EQ(Progress()->GetPrefStr("LastNonHogRoom"), TString(row.last)) << row.fields;
    CloseRoom();
  }
  EXPECT_EQ(Progress()->GetPrefInt("study_IsHog"), 1);
  // The hog flag is also saved per room, as 1 or 0, under the key "<name>_IsHog".
  EXPECT_EQ(Progress()->GetPrefInt("garden_IsHog"), 0) << "a string is no boolean";
}

TEST_F(GameWindowTest, NoInputUntilTheFadeInHasEndedThenTheTablesEnabledState) {
  for (const bool enabled : {true, false}) {
    Open(std::string("name = 'hall', enabled = ") + (enabled ? "true" : "false") +
         ", onfadeout = function() return 'faded' end");
    TakeCommands();
    EXPECT_FALSE(Active(room_));
    // Waiting out kFadeInDelay is not enough: the full-screen effect is still shown and the room
    // stays inactive.
    Frames(TGameWindow::kFadeInDelay);
    EXPECT_FALSE(Active(room_));
    EXPECT_TRUE(Visible(room_->GetFullScreenEffect()));
    FadeIn();
    // After the fade-in the room's activity follows the table's enabled field, and the onfadeout
    // callback fires at that point.
    EXPECT_EQ(Active(room_), enabled);
    EXPECT_FALSE(Visible(room_->GetFullScreenEffect()));
    EXPECT_EQ(TakeCommands(), "GameWindow:hall=faded");
    // The script call turns input on even in the row where the table set enabled = false.
    Run("EnableGameWindow(true)");
    EXPECT_TRUE(Active(room_));
    CloseRoom();
  }
}

// Two navigation requests in a row must switch rooms only once, to the second target, and only
// after the exit callbacks have been queued.
TEST_F(GameWindowTest, NavigatingTwiceSwitchesOnceToTheSecondRoomAfterTheExitCallback) {
  Open("name = 'hall', onexit = function() return 'exit' end, onfadeexit = function() return 'black' end");
  FadeIn();
  TakeCommands();
  Progress()->SetPrefBool("map_btn_enabled", false);
  Run("NavigateToRoom('study', false)");
  Frames(32);
  // This direct call comes 32 frames after the scripted request, while the first request is still
  // in progress.
  room_->NavigateToRoom("cellar", true);
  EXPECT_FALSE(Visible(room_->GetSpriteOverlay()));
  Frames(200);
  Run("result = table.concat(switched, ' ')");
  // switched is read as a global list of "room@value" entries; exactly one entry is expected, for
  // 'cellar'.
  EXPECT_EQ(Global("result"), "cellar@2") << "once, after onexit was queued";
  // The fade-exit callback is queued before the exit callback. Afterwards the pending room is
  // empty and the node has no images left.
  EXPECT_EQ(TakeCommands(), "GameWindow:hall=black GameWindow:hall=exit");
  EXPECT_EQ(room_->GetPendingRoom(), TString(""));
  EXPECT_TRUE(TRoomManager::GetInstance()->GetCurrentNode()->GetImages().empty());
}

TEST_F(GameWindowTest, EscapeOpensThePauseScriptAndCheatKeysNeedCheatMode) {
  Open("name = 'hall'");
  // DoModal is replaced with a recorder, so Escape can be checked by the file it asks to open.
  Run("opened = {} function DoModal(file) opened[#opened + 1] = file end");
  EXPECT_TRUE(room_->OnChar("\x1b"));
  Run("result = table.concat(opened, ' ')");
  EXPECT_EQ(Global("result"), "scripts/pause.lua");
  // After Init the timer is not full, so only the cheat key can make IsFull true.
  THintTimer::GetInstance()->Init(4, 100);
  room_->OnChar("h");
  EXPECT_FALSE(THintTimer::GetInstance()->IsFull()) << "no cheats outside cheat mode";
  CheatMode();
  room_->OnChar("H");
  // Uppercase 'H' is ignored even in cheat mode; only lowercase 'h' fills the hint timer.
  EXPECT_FALSE(THintTimer::GetInstance()->IsFull()) << "keys are case-sensitive";
  room_->OnChar("h");
  EXPECT_TRUE(THintTimer::GetInstance()->IsFull());
}

// Which HUD windows show and take input after the entrance, from the
// player's progress and the hint charge.
TEST_F(GameWindowTest, TheHudIsWiredFromTheProgressAndTheHintCharge) {
  struct TRow {
    bool on;
    bool hog;
  };
  // Rows cover everything on, everything off, and on in a hidden-object room. The five progress
  // flags and the hint fill all follow row.on.
  for (const TRow row : {TRow{true, false}, TRow{false, false}, TRow{true, true}}) {
    for (const char* key : {"showMetaButton", "showAbilitiesPanel", "map_btn_enabled", "map_btn_visible",
                            "inventory_visible"}) {
      Progress()->SetPrefBool(key, row.on);
    }
    THintTimer::GetInstance()->Init(4, 100);
    if (row.on) THintTimer::GetInstance()->Fill();
    Open(std::string("name = 'hall', hog = ") + (row.hog ? "true" : "false"), kHud);
    const std::string what = std::string(row.on ? "on" : "off") + (row.hog ? " hog" : "");
    EXPECT_EQ(Active(Hud("btn_hint")), row.on) << what;
    // The scaling hint fill starts at zero width after the entrance, whatever the charge.
    EXPECT_EQ(Hud("SCALING_BTN_HINT")->GetWidth(), 0) << what;
    EXPECT_FALSE(Visible(Hud("hint_btn_indicator"))) << what;
    EXPECT_EQ(Visible(Hud("metamap_btn")), row.on) << what;
    EXPECT_EQ(Visible(Hud("abilitiesPanel")), row.on) << what;
    EXPECT_EQ(Active(Hud("btn_map")), row.on) << what;
    EXPECT_EQ(Visible(Hud("btn_map")), row.on) << what;
    EXPECT_FALSE(Active(Hud("img_heads"))) << what;
    EXPECT_FALSE(Active(Hud("hud_items"))) << what;
    EXPECT_FALSE(Active(Hud("hud_dialogwindow"))) << what;
    if (!row.hog) {
      EXPECT_EQ(Visible(Hud("Inventory")), row.on) << what;
      EXPECT_EQ(Visible(Hud("hud_pack")), row.on) << what;
      EXPECT_EQ(Visible(Hud("hud_disabled")), !row.on) << what;
    }
    // The hint button's fill grows with the charge while it is not full.
    if (!row.on) {
      // When the timer is not full, the fill's width follows the charge. With the probe 80 wide, a
      // fill fraction of 0.25 would give 20 pixels.
      Frames(16);
      EXPECT_EQ(Hud("SCALING_BTN_HINT")->GetWidth(), int(THintTimer::GetInstance()->GetFillFraction() * 80)) << what;
    }
    CloseRoom();
  }
}

// Every function takes missing arguments, a room that is gone and no
// current room without harm; the replaced engine functions come back.
TEST_F(GameWindowTest, EveryScriptFunctionToleratesMissingArgumentsNoRoomAndADestroyedWindow) {
  // Holds 68 script function names, each of which the room registers while it is open.
  const std::string names =
      "names = { 'SetSpriteBlendMode', 'AddStaticImage', 'AddAbilityGetImage', 'AddGetImage', 'AddGetImageHitTest', "
      "'AddPuzzleGetImage', 'AddAssemblyBaseImage', 'AddAssemblyPieceImage', 'AddDragableImage', 'AddAnim', "
      "'SetQuillButtonEnabled', 'AddFX', 'NextInteractiveObjectState', 'SetInteractiveObjectState', "
      "'SetIntObjStateLookMsg', 'SetIntObjStateSuccessMsg', 'SetIntObjStateFailMsg', 'AddStateToAssemblyObject', "
      "'SetDragableObjectPosition', 'ResetDragableObjectPosition', 'SetDragableObjectVisible', 'ShowScalingButton', "
      "'SetDrabableImageMouseRegister', 'StopUsingInventoryItem', 'OnMapClick', 'ShowCutscene', 'ShowTutorial', "
      "'ShowTutorialDelayed', 'DisableAllObjects', 'EnableGameWindow', 'EnableWindow', 'SetImageVisible', "
      "'SetItemFound', 'AttachTextToImage', 'SetGlobalMessage', 'PlaySound', 'PlayScriptSound', 'KillScriptSound', "
      "'StartAnimation', 'StopAnimation', 'PauseWindowAnimation', 'FadeInNavArrows', 'GetAssemblyBaseName', "
      "'GetAssemblyPieceName', 'ShowMetaButton', 'EnableMapButton', 'ShowAbilitiesPanel', 'ShowMapButton', "
      "'ShowMessageDialog', 'HideMessageDialog', 'AddSky', 'NavigateToRoom', 'PlayAnimPath', 'StopAnimPath', "
      "'PlayAnimPathFX', 'GetAnimPathRotation', 'GetAnimPathPosX', 'GetAnimPathPosY', 'ShowAnimPath', "
      "'ShowAnimPathFX', 'ShowStaticParticle', 'AddCustomGetSound', 'PurgeHintCircle', 'ShowInventoryWindow', "
      "'DEBUG_WRITE', 'GetLastDroppedItemGlobal', 'SetLastMapLocation', 'SetAnimPathRoot' }";
  // The engine's PlaySound and ShowMessageDialog are saved before any room opens so they can be
  // compared later. The count of 68 catches a name dropped from the list.
  Run(names + " result = #names enginePlaySound = PlaySound engineShow = ShowMessageDialog");
  EXPECT_EQ(Global("result"), "68");
  // Each function is called with no arguments, with six nils, and with odd values: the smallest
  // 32-bit int, NaN, a string holding a NUL and a quote, a table, a boolean and a string.
  // NavigateToRoom and PauseWindowAnimation are left out of these calls.
  const std::string callAll =
      "for _, name in ipairs(names) do "
      "  local f = _G[name] "
      "  if name ~= 'NavigateToRoom' and name ~= 'PauseWindowAnimation' then "
      "    f() f(nil, nil, nil, nil, nil, nil) f(-2147483648, 0/0, '\\0\\'', {}, true, 'x') "
      "  end "
      "end";
  Open("name = 'hall'", kHud);
  Run("result = tostring((PlaySound ~= enginePlaySound) and (ShowMessageDialog ~= engineShow))");
  EXPECT_EQ(Global("result"), "true") << "the room's functions replace the engine's";
  Run(callAll);
  // The sweep runs three times: with the room intact, after the node is cleared with no current
  // room set, and after the window is closed.
  TRoomManager::GetInstance()->GetCurrentNode()->ClearAll();
  Run("SetCurrentRoom('')");
  Run(callAll);
  CloseRoom();
  // Closing the room must put the saved engine functions back.
  Run(callAll + " result = tostring((PlaySound == enginePlaySound) and (ShowMessageDialog == engineShow))");
  EXPECT_EQ(Global("result"), "true") << "the replaced functions are back";
}

// With the name alone a room's "PlaySound" plays as the engine's does.
TEST_F(GameWindowTest, PlaySoundWithTheNameAlonePlaysTheEnginesSound) {
  Open("name = 'hall'");
  host_.sounds.clear();
  Run("PlaySound('audio/sfx/click')");
  EXPECT_EQ(host_.sounds, std::vector<std::string>{"audio/sfx/click"});
  // With only a name, the sound goes to the host and no sound window is created.
  EXPECT_TRUE(room_->GetSoundWindows().empty());
  // Extra arguments route the sound through a sound window. Two calls for the same file share one
  // window.
  Run("PlaySound('audio/sfx/bell', 0.5, 0, 0, 0) PlaySound('audio/sfx/bell', 1, 0, 0, 0)");
  ASSERT_EQ(room_->GetSoundWindows().size(), 1u) << "one sound window per file";
  EXPECT_EQ(room_->GetSoundWindows()[0]->GetFileName(), TString("audio/sfx/bell"));
}

TEST_F(GameWindowTest, BlendModeWordsAreExact) {
  SetUpScript("hall",
              "AddStaticImage('a', 0, 0, 0) AddStaticImage('b', 0, 0, 0) AddStaticImage('c', 0, 0, 0) "
              "AddStaticImage('d', 0, 0, 0) AddStaticImage('e', 0, 0, 0) "
              "SetSpriteBlendMode('a', 'multiply') SetSpriteBlendMode('b_s', 'lighten') "
              "SetSpriteBlendMode('c', 'darken') SetSpriteBlendMode('d', 'Multiply') SetSpriteBlendMode('e', 'screen')");
  Open("name = 'hall'");
  TMapNode* node = TRoomManager::GetInstance()->GetCurrentNode();
  std::string modes;
  for (const char* name : {"a", "b", "c", "d", "e"}) modes += std::to_string(node->FindImage(name)->blendMode);
  // Per image: a multiply is 4, b lighten is 2 (set through the name 'b_s'), c darken is 3. The
  // capitalised 'Multiply' and the unknown 'screen' leave 0.
  EXPECT_EQ(modes, "42300");
}

// In a hidden-object room the fifth misclick within the strike window
// confuses the mouse for 3 s; only the children it disabled come back.
TEST_F(GameWindowTest, TheFifthQuickMisclickConfusesAndReenablesOnlyWhatItDisabled) {
  Open("name = 'study', hog = true, Probe{ name = 'live', x = 10, y = 10, w = 20, h = 20 }, "
       "Probe{ name = 'off', x = 40, y = 10, w = 20, h = 20 }",
       kHud);
  TWindow* live = room_->FindWindow("live");
  TWindow* off = room_->FindWindow("off");
  // 'off' is inactive before any confusion, so it must stay inactive once the confusion ends.
  off->SetActive(false);
  FadeIn();
  ASSERT_EQ(room_->GetMisclicksAllowed(), 4);
  // Four misclicks 160 frames apart stay below the allowance of 4, so the mouse does not get
  // confused yet.
  for (int i = 1; i <= 4; ++i) {
    room_->OnMouseUp(TPoint(100 * i, 300));
    Frames(160);
    EXPECT_FALSE(room_->IsConfused()) << i;
  }
  EXPECT_EQ(room_->GetMisclickCount(), 4);
  // The fifth misclick confuses the mouse, resets the count to 0 and disables the active children.
  room_->OnMouseUp(TPoint(500, 300));
  EXPECT_TRUE(room_->IsConfused());
  EXPECT_EQ(room_->GetMisclickCount(), 0);
  EXPECT_FALSE(Active(live));
  // This click during confusion is not recorded: six clicks leave the node's missed-click total at
  // 5.
  room_->OnMouseUp(TPoint(500, 300));
  EXPECT_EQ(TRoomManager::GetInstance()->GetCurrentNode()->GetMissedClicks(), 5) << "confused clicks do nothing";
  // 2992 frames and then 32 more bracket the end of the 3 s confusion. Only 'live' comes back;
  // 'off' does not.
  Frames(2992);
  EXPECT_TRUE(room_->IsConfused());
  Frames(32);
  EXPECT_FALSE(room_->IsConfused());
  EXPECT_TRUE(Active(live));
  EXPECT_FALSE(Active(off));

  // Slow misclicks never add up: the strike window empties the count.
  for (int i = 0; i < 8; ++i) {
    // Each gap of 1100 frames is longer than the strike window, so the count never reaches five.
    room_->OnMouseUp(TPoint(10, 10));
    Frames(1100);
  }
  EXPECT_FALSE(room_->IsConfused());
}

TEST_F(GameWindowTest, MisclicksOutsideHiddenObjectRoomsNeverConfuseAndAreRecorded) {
  // Out-of-range globals for the allowance and the strike timer fall back to 4 and 1000.
  Run("gMisClicksAllowed = 0 gStrikeTimer = -3");
  Open("name = 'hall'", kHud);
  EXPECT_EQ(room_->GetMisclicksAllowed(), 4);
  EXPECT_EQ(room_->GetStrikeTime(), 1000);
  FadeIn();
  auto key = std::make_unique<InventoryItem>();
  key->name = "key";
  TInventoryModel* inventory = TInventoryModel::GetInstance();
  // A held item is set so the MissedClick record can be checked for the item's name.
  inventory->SetHeldItem(inventory->AppendItem(std::move(key)));
  TakeStates();
  // Eight misclicks in a plain room never confuse the mouse, however many there are.
  for (int i = 0; i < 8; ++i) room_->OnMouseUp(TPoint(30 + i, 40));
  EXPECT_FALSE(room_->IsConfused());
  EXPECT_FALSE(inventory->HasHeldItem()) << "a misclick drops the held item";
  const std::string states = TakeStates();
  // 23 is the length of "end-status=MissedClick;", so the substring ends after the first record.
  // That record holds the room, the count 1, x 30, y 40 and the item.
  EXPECT_EQ(states.substr(0, states.find("end-status=MissedClick;") + 23),
            "begin-status=MissedClick;add-value=hall;add-value=1;add-value=30;add-value=40;add-value=key;"
            "end-status=MissedClick;");
  EXPECT_EQ(TRoomManager::GetInstance()->GetCurrentNode()->GetMissedClicks(), 8);

  // The global message shows on every missed click; without one a missed
  // click closes the message.
  TDialogWindow* dialog = WindowCast<TDialogWindow>(Hud("hud_dialogwindow"));
  // With a global message set, every missed click shows its text in the HUD dialog, even after the
  // dialog was hidden.
  Run("SetGlobalMessage('LOOK_ELSEWHERE')");
  dialog->Show(false);
  room_->OnMouseUp(TPoint(5, 5));
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_EQ(dialog->GetCaption()->GetLabel(), TString("text of LOOK_ELSEWHERE "));
  // With an empty message, a missed click hides the dialog.
  Run("SetGlobalMessage('')");
  room_->OnMouseUp(TPoint(5, 5));
  EXPECT_FALSE(dialog->IsShown());
}

// A click on a navigation zone runs its function and leaves, unless the
// zones are locked, an item is held, an ability is in use, the target is
// empty, or the zone already started leaving.
TEST_F(GameWindowTest, NavigationZonesLeaveOnlyWhenNothingHoldsThePlayer) {
  struct TRow {
    const char* what;
    const char* target;
    bool locked;
    bool item;
    bool ability;
    const char* commands;
    bool leaves;
  };
  // The zone's function runs in every row except the ability one, but only the free row with a
  // target sets a pending room.
  const TRow rows[] = {
      {"free", "study", false, false, false, "GameWindow:door=door", true},
      {"locked", "study", true, false, false, "GameWindow:door=door", false},
      {"item held", "study", false, true, false, "GameWindow:door=door", false},
      {"ability", "study", false, false, true, "", false},
      {"no target", "", false, false, false, "GameWindow:door=door", false},
  };
  InventoryItem key;
  key.name = "key";
  for (const TRow& row : rows) {
    Progress()->SetPrefBool("lockNavZones", row.locked);
    // One active ability is recorded in every row; only the ability row also marks an ability as
    // active in the inventory.
    Progress()->SetPrefInt("iNumActiveAbilities", 1);
    Open(std::string("name = 'hall', NavZone{ name = 'door', x = 100, y = 100, w = 50, h = 80, target = '") +
         row.target + "', onnavigate = function() return 'door' end }");
    FadeIn();
    TakeCommands();
    TNavZone* door = WindowCast<TNavZone>(room_->FindWindow("door"));
    ASSERT_NE(door, nullptr);
    TInventoryModel* inventory = TInventoryModel::GetInstance();
    inventory->SetHeldItem(row.item ? &key : nullptr);
    if (row.ability) inventory->SetAbilityActive(true);
    // The zone takes the click in every row, even when it does not leave.
    EXPECT_TRUE(door->OnMouseUp(TPoint(5, 5)));
    EXPECT_EQ(TakeCommands(), row.commands) << row.what;
    EXPECT_EQ(room_->GetPendingRoom(), TString(row.leaves ? "study" : "")) << row.what;
    // After the click no row is left with an ability active.
    EXPECT_FALSE(inventory->IsAbilityActive()) << row.what;
    // Once leaving has started, a second click on the zone queues nothing.
    if (row.leaves) {
      door->OnMouseUp(TPoint(5, 5));
      EXPECT_EQ(TakeCommands(), "") << "a second click does nothing";
    }
    inventory->ClearHeldItem();
    CloseRoom();
  }
  // Zones lead to rooms that become accessible.
  EXPECT_EQ(Progress()->GetPrefInt("study_Accessible"), 1);
}

TEST_F(GameWindowTest, CheatKeysJumpRevealResetAndToggleTheHud) {
  // Every cheat key below needs cheat mode; DoModal and PopModal are replaced with recorders.
  CheatMode();
  Run("opened = {} function DoModal(file) opened[#opened + 1] = file end "
      "function PopModal(file) opened[#opened + 1] = 'pop ' .. file end");
  SetUpScript("study", "AddGetImage('cup', 10, 10, 0) AddGetImage('pen', 50, 10, 0)");
  // The map button is made visible by progress so that hiding and showing it with 's' can be seen.
  Progress()->SetPrefBool("map_btn_visible", true);
  Open("name = 'study', hog = true", kHud);
  TMapNode* node = TRoomManager::GetInstance()->GetCurrentNode();
  FadeIn();
  // Key '5' opens the zone5 inventory script and '0' pops it again.
  room_->OnChar("5");
  room_->OnChar("0");
  Run("result = table.concat(opened, '|')");
  EXPECT_EQ(Global("result"), "scripts/addinventory_zone5.lua|pop scripts/addinventory_zone5.lua");

  // In a hidden-object room, 'c' marks every get image as found and removes its picture.
  room_->OnChar("c");
  EXPECT_EQ(Progress()->GetPrefInt("cup_Found") + Progress()->GetPrefInt("pen_Found"), 2);
  EXPECT_TRUE(node->FindImage("pen")->removed);

  TDialogWindow* dialog = WindowCast<TDialogWindow>(Hud("hud_dialogwindow"));
  dialog->Show(true);
  // The first 's' hides the HUD buttons and the dialog.
  room_->OnChar("s");
  EXPECT_FALSE(Visible(Hud("btn_menu")));
  EXPECT_FALSE(Visible(Hud("btn_map")));
  EXPECT_FALSE(dialog->IsShown());
  // The second 's' shows the buttons again, except the meta button, which progress never enabled.
  // The dialog stays hidden.
  room_->OnChar("s");
  EXPECT_TRUE(Visible(Hud("btn_menu")));
  EXPECT_TRUE(Visible(Hud("btn_map")));
  EXPECT_FALSE(Visible(Hud("metamap_btn"))) << "not shown by the player's progress";
  EXPECT_FALSE(dialog->IsShown()) << "the message stays hidden";

  // The manager is given a node named "node1". 'u' then marks node0 and node1 as visited, adding
  // node0 and nothing beyond the count.
  TRoomManager::GetInstance()->FindOrAddNode("node1");
  const int32_t nodes = TRoomManager::GetInstance()->GetNodeCount();
  room_->OnChar("u");
  EXPECT_EQ(Progress()->GetPrefInt("node0_Visited") + Progress()->GetPrefInt("node1_Visited"), 2);
  EXPECT_EQ(TRoomManager::GetInstance()->GetNodeCount(), nodes + 1) << "node0 is added, nothing past the count";

  // 'r' clears found flags and reloads the current room. switched records the reload after 64
  // frames.
  room_->OnChar("r");
  EXPECT_EQ(Progress()->GetPrefInt("cup_Found"), 0);
  EXPECT_EQ(room_->GetPendingRoom(), TString("study"));
  Frames(64);
  Run("result = table.concat(switched, ' ')");
  EXPECT_EQ(Global("result"), "study@0");

  // "c" in a plain room does nothing.
  CloseRoom();
  SetUpScript("hall", "AddGetImage('coin', 10, 10, 0)");
  Open("name = 'hall'");
  // In a plain room 'c' finds nothing. Pressing 't' and 'n' once turns the outline and name flags
  // on, and pressing them again turns them off.
  room_->OnChar("c");
  EXPECT_EQ(Progress()->GetPrefInt("coin_Found"), 0);
  room_->OnChar("t");
  room_->OnChar("n");
  EXPECT_TRUE(GetOutlineFlag() && GetNameFlag());
  room_->OnChar("t");
  room_->OnChar("n");
  EXPECT_FALSE(GetOutlineFlag() || GetNameFlag());
}

// Pausing hides the HUD sprites and stops the hint circle and misclicks;
// resuming brings them back. The hint circle goes when its animation ends.
TEST_F(GameWindowTest, PauseHidesTheHudSpritesAndResumeShowsThem) {
  Open("name = 'hall'", kHud);
  FadeIn();
  TSpriteOverlayWindow* overlay = room_->GetSpriteOverlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(Visible(overlay));
  // The circle counts as shown as soon as it is asked for, even before its animation has loaded.
  room_->ShowHintCircle(100, 100, "");
  EXPECT_TRUE(room_->IsHintCircleShown()) << "shown even before its animation loads";
  Run("PauseWindowAnimation(true)");
  EXPECT_FALSE(Visible(overlay));
  // Without its animation file the circle plays nothing and goes at the
  // room's next step, which does not come while paused.
  Frames(48);
  // While paused, 48 frames pass without the room stepping, so the circle stays.
  EXPECT_TRUE(room_->IsHintCircleShown());
  Run("PauseWindowAnimation(false)");
  EXPECT_TRUE(Visible(overlay));
  Frames(16);
  // After resuming, one step of 16 frames removes the circle and leaves the overlay's root with no
  // children.
  EXPECT_FALSE(room_->IsHintCircleShown());
  EXPECT_TRUE(overlay->GetRoot()->GetChildren().empty());
}

}  // namespace
}  // namespace TL50
