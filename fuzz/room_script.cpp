// The room window and the game world's script functions under arbitrary
// calls: bytes become calls of the room's and the rooms' singletons'
// functions with zero to six arguments of any type (nil, booleans, INT_MIN
// and other edge numbers, NaN, strings with quotes and control bytes,
// tables, functions), mixed with frames, pointer and key events (the cheat
// keys among them, in cheat mode), room switches and the room window's
// destruction, on a 1024 x 768 screen. Before each room switch one of the
// player's stored progress values (a draggable's place, the counts, the
// map's and the rooms' values) is written with an edge value: 0, -1, the
// ends of the integers, digits past them, a huge number or no number. The
// rooms' set-up scripts are the demo's, served from memory, with pictures
// of their sizes.
//
// Each input is steps of four bytes: kind, then three operands.
#include <cstddef>
#include <cstdint>
#include <string>

#include <lua.hpp>

#include "core/file/asset_map.h"
#include "core/window/modal_window.h"
#include "fuzz/room_fuzz.h"
#include "game/world/game_progress.h"
#include "game/world/inventory_object.h"
#include "game/world/inventory_window.h"

using namespace TL50;

namespace {

const char* const kFunctions[] = {
    // The room window's.
    "SetSpriteBlendMode", "AddStaticImage", "AddAbilityGetImage", "AddGetImage", "AddGetImageHitTest",
    "AddPuzzleGetImage", "AddAssemblyBaseImage", "AddAssemblyPieceImage", "AddDragableImage", "AddAnim",
    "SetQuillButtonEnabled", "AddFX", "NextInteractiveObjectState", "SetInteractiveObjectState",
    "SetIntObjStateLookMsg", "SetIntObjStateSuccessMsg", "SetIntObjStateFailMsg", "AddStateToAssemblyObject",
    "SetDragableObjectPosition", "ResetDragableObjectPosition", "SetDragableObjectVisible", "ShowScalingButton",
    "SetDrabableImageMouseRegister", "StopUsingInventoryItem", "OnMapClick", "ShowCutscene", "ShowTutorial",
    "ShowTutorialDelayed", "DisableAllObjects", "EnableGameWindow", "EnableWindow", "SetImageVisible",
    "SetItemFound", "AttachTextToImage", "SetGlobalMessage", "PlayScriptSound", "KillScriptSound", "StartAnimation",
    "StopAnimation", "PauseWindowAnimation", "FadeInNavArrows", "GetAssemblyBaseName", "GetAssemblyPieceName",
    "ShowMetaButton", "EnableMapButton", "ShowAbilitiesPanel", "ShowMapButton", "AddSky", "NavigateToRoom",
    "PlayAnimPath", "StopAnimPath", "PlayAnimPathFX", "GetAnimPathRotation", "GetAnimPathPosX", "GetAnimPathPosY",
    "ShowAnimPath", "ShowAnimPathFX", "ShowStaticParticle", "AddCustomGetSound", "PurgeHintCircle",
    "ShowInventoryWindow", "DEBUG_WRITE", "GetLastDroppedItemGlobal", "SetLastMapLocation", "SetAnimPathRoot",
    "PlaySound", "ShowMessageDialog", "HideMessageDialog",
    // The singletons'.
    "JumpToNode", "EnableHint", "ConfigureGameMap", "UpdateGameMap", "UnlockZone", "CollectRewardItem", "ShowReward",
    "GetPrefStr", "SetPrefStr", "GetPrefInt", "SetPrefInt", "GetPrefBool", "SetPrefBool", "LoadGameMap",
    "LoadInventory", "SetCurrentRoom", "GetCurrentRoomName", "AddNodeText", "SetMapObjective",
    "SetNodeGameplayComplete", "SetNodeObjectiveComplete", "AddGameplayObjective",
    // The inventory bar's.
    "AddItemToInventory"};
constexpr size_t kFunctionCount = sizeof(kFunctions) / sizeof(kFunctions[0]);

const char* const kStrings[] = {"", "hall", "study", "vase", "book", "candle", "portrait", "sunbeam", "multiply",
                                "lighten", "darken", "Multiply", "\"'\\", "a\nb\tc\x01\x7f", "%s%d%n",
                                "locations/hall/static/", "anim/candle/candle.xml", "hud_dialogwindow", "btn_hint",
                                "door_study", "LastNonHogRoom", "gNumRewardsGiven", "NumInventoryItems", "\xff\xfe",
                                "\xe2\x82\xac", "..", "/", "key_item"};
constexpr size_t kStringCount = sizeof(kStrings) / sizeof(kStrings[0]);

const TFuzzCalls kCalls = {kFunctions, kFunctionCount, kStrings, kStringCount, 7};

// The stored progress values a room switch damages, and the values.
const char* const kStoredKeys[] = {
    "hallvase_x_position", "hallvase_y_position", "hallvase_positionSet", "hallvase_hidden", "gNumCollectablesFound",
    "NumRewardItemsCollected", "gNumRewardsGiven", "gShowedCollectableRewardDialog", "NumInventoryItems",
    "InventoryItem_0_Name", "InventoryItem_0_Count", "InventoryItem_1_Count", "iNumActiveAbilities", "iCurAbility",
    "hall_numObjectives", "hall_objectiveComplete_0", "hall_NumProgressBlockers", "study_NumProgressBlockers",
    "hall_Visited", "study_IsHog", "attic_Accessible", "book_Found", "book_Hidden", "book_Index", "key_Found",
    "kCurrentRoom", "LastLevelStory", "LastNonHogRoom", "lockNavZones", "zone_1_Unlocked", "reward_1_Given",
    "inventory_visible", "showMetaButton", "showedMetaBtnHint"};
constexpr size_t kStoredKeyCount = sizeof(kStoredKeys) / sizeof(kStoredKeys[0]);
const char* const kEdgeValues[] = {"0", "-1", "2147483647", "-2147483648", "99999999999999999999", "1e300", "lots",
                                   ""};
constexpr size_t kEdgeValueCount = sizeof(kEdgeValues) / sizeof(kEdgeValues[0]);

const char* const kRooms[] = {"hall", "study", "attic", ""};

const char kHallSetup[] =
    "AddStaticImage('sunbeam', 60, 20, 5) SetSpriteBlendMode('sunbeam', 'lighten')\n"
    "AddStaticImage('clock', 40, 270, 2) AddStaticImage('portrait', 330, 90, 2)\n"
    "AddStaticImage('rug', 290, 560, 1) SetSpriteBlendMode('rug', 'multiply')\n"
    "AddStaticImage('table', 440, 400, 4) AddAnim('candle', 'anim/candle/candle.xml', 528, 292, 7, true)\n"
    "AddDragableImage('vase', 620, 310, 6) AddGetImage('key', 470, 430, 6)\n";
const char kStudySetup[] =
    "AddStaticImage('lamp_glow', 640, 240, 1) SetSpriteBlendMode('lamp_glow', 'lighten')\n"
    "AddStaticImage('desk', 560, 440, 2) AddGetImage('book', 150, 400, 3) AddGetImage('cup', 600, 380, 3)\n"
    "AddGetImageHitTest('pen', 760, 420, 3) AddGetImage('coin', 840, 620, 3)\n";
// The rooms' pictures, by room, at the sizes the demo draws them.
struct TPicture {
  const char* name;
  int32_t width, height;
};
const TPicture kPictures[] = {
    {"locations/hall/static/sunbeam", 300, 400}, {"locations/hall/static/clock", 120, 300},
    {"locations/hall/static/portrait", 200, 260}, {"locations/hall/static/rug", 420, 150},
    {"locations/hall/static/table", 260, 160},   {"locations/hall/static/vase", 50, 90},
    {"locations/hall/static/vase_get", 50, 90},  {"locations/hall/static/key", 40, 20},
    {"locations/study/static/lamp_glow", 200, 200}, {"locations/study/static/desk", 380, 200},
    {"locations/study/static/book", 60, 40},     {"locations/study/static/cup", 40, 40},
    {"locations/study/static/pen", 60, 10},      {"locations/study/static/coin", 20, 20},
    {"icon", 64, 32}};

// The room's dialog, opened over the screen: the room window with a way
// out, the HUD's message dialog, a hint button and the inventory bar with
// an item to add.
void OpenRoom(TRoomFuzzWorld& world, uint8_t room, uint8_t flags) {
  world.PushRoomDialog();
  const std::string name = kRooms[room % 4];
  std::string table = "MakeDialog{ GameWindow{ name = '" + name + "', x = 0, y = 0, w = 1024, h = 768";
  if (flags & 1) table += ", hog = true";
  if (flags & 2) table += ", ignoreonmap = true";
  if (flags & 4) table += ", onfirstentrance = function() AddGameplayObjective('" + name + "', 'OBJ') end";
  if (flags & 8) table += ", onentrance = function() FadeInNavArrows(10, 20, 30) end";
  table += ", NavZone{ name = 'door', x = 830, y = 330, w = 80, h = 80, target = '" +
           std::string(kRooms[(room + 1) % 4]) + "' }";
  table += ", QuillButton{ name = 'btn_hint', x = 744, y = 702, w = 120, h = 40 }";
  table += ", Inventory{ name = 'Inventory', x = 200, y = 600, w = 500, h = 70, btnx = 0, btny = 0, btnw = 60, "
           "btnh = 60, btnspacex = 70, numbtns = 4 }";
  table += ", InventoryObject{ name = 'key_item', inventoryname = 'key', inventoryimage = 'icon' }";
  table += ", DialogWindow{ name = 'hud_dialogwindow', x = 100, y = 560, w = 800, h = 80 } } }";
  world.Script().DoLuaString(TString(table.c_str()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool files = [] {
    RegisterMemoryFile("locations/hall/static/setup.lua", kHallSetup, sizeof(kHallSetup) - 1);
    RegisterMemoryFile("locations/study/static/setup.lua", kStudySetup, sizeof(kStudySetup) - 1);
    return true;
  }();
  (void)files;
  {
    TRoomFuzzWorld world;
    TWindowManager& manager = world.Manager();
    world.Script().RegisterWindowType("Inventory", &TInventoryWindow::Create);
    world.Script().RegisterWindowType("InventoryObject", &TInventoryObject::Create);
    for (const TPicture& picture : kPictures) world.AddPicture(picture.name, picture.width, picture.height);

    for (size_t at = 0; at + 4 <= size; at += 4) {
      const uint8_t a = data[at + 1], b = data[at + 2], c = data[at + 3];
      // The calls and frames, or the target's own steps.
      if (!world.CallOrFrame(kCalls, data, size, at)) {
        switch (data[at] % 8) {
          case 3: {
            TInputEvent event;
            const int32_t kinds[] = {kInputLeftDown, kInputLeftUp, kInputMove, kInputHover, kInputLeave,
                                     kInputOtherButton};
            event.kind = kinds[c % 6];
            event.point = TPoint(int32_t(a) * 4 + (c & 3), int32_t(b) * 3 + (c >> 6));
            event.code = c >> 4;
            manager.HandleInput(event);
            break;
          }
          case 4: {
            TInputEvent event;
            const char cheats[] = "hH5csur\t";
            event.kind = a & 1 ? kInputChar : kInputKeyDown;
            event.code = b & 1 ? int32_t(uint8_t(cheats[c % 8])) : int32_t(c);
            event.modifiers = a >> 5;
            manager.HandleInput(event);
            break;
          }
          case 5:
            // A room switch: a stored value damaged as c says, the room's
            // dialog closed and the next one open.
            TGameProgress::GetInstance()->SetPrefStr(kStoredKeys[c % kStoredKeyCount],
                                                     kEdgeValues[(c / kStoredKeyCount) % kEdgeValueCount]);
            world.CloseRoom();
            OpenRoom(world, a, b);
            break;
          case 6:
            // The room window destroyed under its dialog, or the dialog closed.
            if (a & 1) {
              if (TWindow* room = manager.GetTopModal()->FindWindow("hall", -1)) manager.SafeDestroyWindow(room);
              if (TWindow* room = manager.GetTopModal()->FindWindow("study", -1)) manager.SafeDestroyWindow(room);
            } else {
              world.CloseRoom();
            }
            break;
          default: {
            // Where SwitchToRoom pointed, as the demo's rooms walk.
            const TString next = world.TakeNextRoom();
            if (next.IsNotEmpty()) {
              world.CloseRoom();
              OpenRoom(world, next == TString("hall") ? 0 : (next == TString("study") ? 1 : 2), a);
            }
            break;
          }
        }
      }
    }
  }
  return 0;
}
