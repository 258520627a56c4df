// The room's objects played by arbitrary input: bytes become pointer presses,
// moves and releases over a room that holds every kind of object (pick-ups
// plain, pixel-tested, ability and puzzle ones, an assembly base with two
// pieces, a draggable, an interactive object with item and ability states,
// a drop zone, a picture path and an effect path, the hidden-object list,
// the inventory bar with an inventory object, the abilities panel, a way
// out, the charging hint button), items put on the cursor and abilities
// taken up, calls of the objects', list's, bar's, panel's and paths' script
// functions with odd arguments, "DestroyWindow" over the room's window names
// (and the empty one), frames on the fuzz clock and room switches between a
// room and a hidden-object room. After every step the held item is null or
// live, the rooms keep no window that was deleted (interactive objects,
// zones, object windows, the carried object), no sprite of the room has a
// transform that is not finite, and no list line has found more than it
// holds.
//
// Each input is steps of four bytes: kind, then three operands.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

#include "core/file/asset_map.h"
#include "core/window/modal_window.h"
#include "core/window/window_deletion_watch.h"
#include "fuzz/room_fuzz.h"
#include "game/world/abilities.h"
#include "game/world/anim_path.h"
#include "game/world/anim_path_fx.h"
#include "game/world/anim_path_node.h"
#include "game/world/dragable_object.h"
#include "game/world/drop_zone.h"
#include "game/world/interactive_object.h"
#include "game/world/interactive_state.h"
#include "game/world/inventory_object.h"
#include "game/world/inventory_window.h"
#include "game/world/object_list_window.h"
#include "tests/core/texture/fake_texture.h"

using namespace TL50;

namespace {

const char* const kFunctions[] = {
    // The list's, the bar's, the panel's and the drop zone's.
    "CollectObject", "GetLastCollectedObject", "GetLastAssembledObject", "GiveHint", "GiveHintOnItem", "SetHintOnItem",
    "ForceHint", "AddItemToInventory", "AddItemToInventorySilent", "AddItemToInventoryWithPopup",
    "RemoveItemFromInventory", "InventoryPrevPage", "InventoryNextPage", "InventoryUseItem", "QueueSwitchToRoom",
    "OpenInventory", "SetCurrentAbility", "GetCurrentAbility", "AddAbility", "UseAbility", "GetLastDroppedItem",
    "GetLastUsedItem", "DEBUG_WRITE",
    // The room window's on its objects and paths.
    "NextInteractiveObjectState", "SetInteractiveObjectState", "SetIntObjStateLookMsg", "SetIntObjStateSuccessMsg",
    "SetIntObjStateFailMsg", "AddStateToAssemblyObject", "SetDragableObjectPosition", "ResetDragableObjectPosition",
    "SetDragableObjectVisible", "SetDrabableImageMouseRegister", "StopUsingInventoryItem", "SetItemFound",
    "SetImageVisible", "StartAnimation", "StopAnimation", "PauseWindowAnimation", "GetAssemblyBaseName",
    "GetAssemblyPieceName", "PlayAnimPath", "StopAnimPath", "PlayAnimPathFX", "GetAnimPathRotation",
    "GetAnimPathPosX", "GetAnimPathPosY", "ShowAnimPath", "ShowAnimPathFX", "SetAnimPathRoot", "AddCustomGetSound",
    "PurgeHintCircle", "ShowInventoryWindow", "ShowAbilitiesPanel", "DisableAllObjects", "NavigateToRoom",
    "LoadInventory", "FadeInNavArrows",
    // A window of the room (any of the strings) deleted.
    "DestroyWindow", "DestroyWindow", "DestroyWindow"};
constexpr size_t kFunctionCount = sizeof(kFunctions) / sizeof(kFunctions[0]);

const char* const kStrings[] = {"", "key", "key#2", "key_item", "gem", "coin_a", "coin_b", "pen", "lens", "vase",
                                "clock", "dial", "pendulum", "clock_dial", "clock_whole", "door", "pedestal", "bird",
                                "spark", "inv_btn_0", "inv_btn_9", "ObjectList", "hall", "study", "a'b\\c\"",
                                "\xff\xfe", "%s%d%n", "0", "-1",
                                // The rest of the room's window names.
                                "locked", "open", "gone", "exit", "SCALING_BTN_HINT", "BTN_SKIP", "Inventory",
                                "inv_btn_3", "inv_image", "inv_txt", "objlist_txt_0", "abilitiesPanel", "ability_0",
                                "btn_hint", "btn_map", "hud_dialogwindow", "attic"};
constexpr size_t kStringCount = sizeof(kStrings) / sizeof(kStrings[0]);

const TFuzzCalls kCalls = {kFunctions, kFunctionCount, kStrings, kStringCount, 5};

const char* const kRooms[] = {"hall", "study", "attic"};

// Both rooms hold every kind of room picture.
const char kSetup[] =
    "AddStaticImage('wall', 0, 0, 0) AddGetImage('key', 100, 100, 2) AddGetImageHitTest('pen', 200, 100, 2)\n"
    "AddAbilityGetImage('lens', 300, 100, 2) AddPuzzleGetImage('gem', 400, 100, 2) AddGetImage('coin_a', 500, 100, 2)\n"
    "AddGetImage('coin_b', 560, 100, 2) AddAssemblyBaseImage('clock', 100, 300, 2)\n"
    "AddStaticImage('clock_dial', 100, 300, 3) AddStaticImage('clock_whole', 100, 300, 3)\n"
    "AddAssemblyPieceImage('dial', 300, 300, 2) AddAssemblyPieceImage('pendulum', 400, 300, 2)\n"
    "AddDragableImage('vase', 600, 300, 4)\n";

// The room's windows besides its pictures (the door deletes itself when it
// leaves its hidden state).
const char kWindows[] =
    "items = { key = 'key_item', coin_a = 'key_item' }, "
    "InteractiveObject{ name = 'door', x = 700, y = 100, w = 100, h = 200, "
    "  State{ name = 'locked', requireditems = { 'key#2' }, alloweditems = { 'gem' }, allowedabilities = { '0' }, "
    "         msgfail = 'no', timer = 300, dragableitems = { 'vase' }, onuseditem = function() return 1 end }, "
    "  State{ name = 'open', msglook = 'look', imagelook = 'pic', onenter = function() NextInteractiveObjectState("
    "'door') end }, State{ name = 'gone', hidden = true, onexit = function() DestroyWindow('door') end } }, "
    "DropZone{ name = 'pedestal', x = 800, y = 400, w = 80, h = 80, ondroppeditem = function() "
    "SetDragableObjectVisible('vase', true) end }, "
    "AnimPath{ name = 'bird', image = 'bird', loop = true, minloopdelay = 10, maxloopdelay = 40, "
    "  AnimPathNode{ x = 0, y = 0, length = 100 }, AnimPathNode{ x = 300, y = 50, length = 0, alpha = 0 }, "
    "  AnimPathNode{ x = 600, y = 0, length = 200, angle = 90, scaleX = 3 } }, "
    "AnimPathFX{ name = 'spark', particleFX = 'spark', continuouspath = false, "
    "  AnimPathNode{ x = 10, y = 10, length = 50 }, AnimPathNode{ x = 90, y = 90, length = 50 } }, "
    "ObjectList{ name = 'ObjectList', x = 200, y = 680, w = 500, h = 80, numcols = 3, numrows = 2, "
    "  strikeoutimage = 'strike', onobjectcollected = function() return 1 end, "
    "  onroomcleared = function() SwitchToRoom('hall') end }, "
    "Inventory{ name = 'Inventory', x = 200, y = 600, w = 500, h = 70, btnx = 0, btny = 0, btnw = 60, btnh = 60, "
    "  btnspacex = 70, numbtns = 4 }, "
    "InventoryObject{ name = 'key_item', inventoryname = 'key', inventoryimage = 'icon' }, "
    "Abilities{ name = 'abilitiesPanel', x = 900, y = 10, w = 64, h = 64, "
    "  QuillButton{ name = 'ability_0', x = 0, y = 0, w = 64, h = 64, command = function() UseAbility() end }, "
    "  QuillButton{ name = 'ability_select_0', x = 0, y = 0, w = 4, h = 4 } }, "
    "NavZone{ name = 'exit', target = 'study', image = 'arrow', x = 0, y = 300, w = 60, h = 60 }, "
    "ScalingButton{ name = 'SCALING_BTN_HINT', x = 868, y = 702, w = 120, h = 40, "
    "  QuillButton{ name = 'BTN_SKIP', x = 0, y = 0, w = 120, h = 40 } }, "
    "QuillButton{ name = 'btn_hint', x = 744, y = 702, w = 120, h = 40 }, "
    "QuillButton{ name = 'btn_map', x = 156, y = 702, w = 120, h = 40 }, "
    "DialogWindow{ name = 'hud_dialogwindow', x = 100, y = 560, w = 800, h = 80 }";

// The room's pictures: fake textures of the sizes the set-up places.
void AddPictures(TAssetManager& assets, std::vector<TTextureHandle>& keep) {
  const struct {
    const char* name;
    int32_t width, height;
  } pictures[] = {{"wall", 1024, 768}, {"key", 40, 20},       {"key_get", 40, 20},   {"pen", 60, 10},
                  {"lens", 30, 40},    {"gem", 20, 20},       {"coin_a", 20, 20},    {"coin_b", 20, 20},
                  {"clock", 60, 150},  {"clock_dial", 60, 150}, {"clock_whole", 60, 150}, {"dial", 30, 30},
                  {"dial_get", 30, 30}, {"pendulum", 50, 10},  {"pendulum_get", 50, 10}, {"vase", 40, 60},
                  {"vase_get", 40, 60}, {"bird", 20, 10},      {"icon", 64, 32},      {"strike", 100, 4},
                  {"pic", 200, 200},   {"arrow", 30, 30}};
  for (const auto& picture : pictures) {
    for (const std::string& room : {std::string("hall"), std::string("study")}) {
      auto texture = std::make_shared<TFakeTexture>(picture.width, picture.height);
      texture->fake.alpha = true;
      const std::string name = std::string("locations/") + room + "/static/" + picture.name;
      assets.AddAsset(TString(name.c_str()), texture);
      keep.push_back(texture);
    }
    auto texture = std::make_shared<TFakeTexture>(picture.width, picture.height);
    assets.AddAsset(TString(picture.name), texture);
    keep.push_back(texture);
  }
}

// The room's dialog over the screen: the room (a hidden-object one when the
// flag says) with all its windows.
void OpenRoom(TRoomFuzzWorld& world, uint8_t room, uint8_t flags) {
  world.PushRoomDialog();
  const std::string name = kRooms[room % 3];
  std::string table = "MakeDialog{ GameWindow{ name = '" + name + "', x = 0, y = 0, w = 1024, h = 768, ";
  if (flags & 1) table += "hog = true, ";
  table += std::string(kWindows) + " } }";
  world.Script().DoLuaString(TString(table.c_str()));
}

// Every window under the screen.
void CollectWindows(TWindow* window, std::vector<const TWindow*>& windows) {
  windows.push_back(window);
  for (TWindow* child : window->GetChildren()) CollectWindows(child, windows);
}

bool Finite(const TDrawSpec& spec) {
  for (int row = 0; row < 3; ++row) {
    const TVec3& v = spec.transform[row];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  }
  return std::isfinite(spec.alpha);
}

bool SpritesFinite(const TSprite& sprite) {
  if (!Finite(const_cast<TSprite&>(sprite).GetDrawSpec())) return false;
  for (const TSpriteHandle& child : sprite.GetChildren()) {
    if (child && !SpritesFinite(*child)) return false;
  }
  return true;
}

// The invariants after a step (deleted: the windows deleted during it); a
// broken one stops the run.
void CheckInvariants(TWindowManager& manager, std::vector<const TWindow*>& deleted) {
  std::vector<const TWindow*> windows;
  CollectWindows(manager.GetScreen(), windows);
  for (TModalWindow* modal : manager.GetModalStack()) CollectWindows(modal, windows);
  const auto contains = [](const std::vector<const TWindow*>& list, const TWindow* window) {
    for (const TWindow* w : list) {
      if (w == window) return true;
    }
    return false;
  };
  // Deleted, and no new window of the tree took its address since.
  const auto gone = [&](const TWindow* window) {
    return window != nullptr && contains(deleted, window) && !contains(windows, window);
  };
  TRoomManager* rooms = TRoomManager::GetInstance();
  const std::vector<std::unique_ptr<TMapNode>> none;
  for (const auto& kept : rooms != nullptr ? rooms->GetNodes() : none) {
    if (gone(kept->GetCarriedObject())) std::abort();
    for (const TInteractiveObject* object : kept->GetInteractiveObjects()) {
      if (gone(object)) std::abort();
    }
    for (const TNavZone* zone : kept->GetNavZones()) {
      if (gone(zone)) std::abort();
    }
    for (const auto& image : kept->GetImages()) {
      if (gone(image->objectWindow)) std::abort();
    }
  }
  deleted.clear();
  TMapNode* node = rooms != nullptr ? rooms->GetCurrentNode() : nullptr;
  if (node != nullptr) {
    if (node->GetRootSprite() && !SpritesFinite(*node->GetRootSprite())) std::abort();
  }
  TInventoryModel* inventory = TInventoryModel::GetInstance();
  if (inventory != nullptr && inventory->GetHeldItem() != nullptr) {
    bool held = false;
    for (const auto& item : inventory->GetItems()) held = held || item.get() == inventory->GetHeldItem();
    if (!held) std::abort();
  }
  for (const TWindow* window : windows) {
    const TObjectListWindow* list = WindowCast<TObjectListWindow>(const_cast<TWindow*>(window));
    if (list == nullptr) continue;
    for (const auto& entry : list->GetEntries()) {
      if (entry->found > entry->total) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool files = [] {
    RegisterMemoryFile("locations/hall/static/setup.lua", kSetup, sizeof(kSetup) - 1);
    RegisterMemoryFile("locations/study/static/setup.lua", kSetup, sizeof(kSetup) - 1);
    RegisterMemoryFile("locations/attic/static/setup.lua", kSetup, sizeof(kSetup) - 1);
    return true;
  }();
  (void)files;
  {
    TRoomFuzzWorld world;
    // The windows deleted during a step, for the invariants.
    std::vector<const TWindow*> deleted;
    TWindowDeletionWatch deletions([&deleted](TWindow* window) { deleted.push_back(window); });
    std::vector<TTextureHandle> pictures;
    AddPictures(world.Assets(), pictures);
    TWindowManager& manager = world.Manager();
    TWindowScript& script = world.Script();
    for (const auto& type : {std::make_pair("InteractiveObject", &TInteractiveObject::Create),
                             std::make_pair("State", &TInteractiveState::Create),
                             std::make_pair("DropZone", &TDropZone::Create),
                             std::make_pair("AnimPath", &TAnimPath::Create),
                             std::make_pair("AnimPathNode", &TAnimPathNode::Create),
                             std::make_pair("AnimPathFX", &TAnimPathFX::Create),
                             std::make_pair("ObjectList", &TObjectListWindow::Create),
                             std::make_pair("Inventory", &TInventoryWindow::Create),
                             std::make_pair("InventoryObject", &TInventoryObject::Create),
                             std::make_pair("Abilities", &TAbilities::Create)}) {
      script.RegisterWindowType(type.first, type.second);
    }
    // The hint charges, so the room fills its hint button.
    script.DoLuaString("kNumAbilities = 1 InitHintTimer(9, 2700)");
    OpenRoom(world, 0, 0);

    for (size_t at = 0; at + 4 <= size; at += 4) {
      const uint8_t a = data[at + 1], b = data[at + 2], c = data[at + 3];
      // The calls and frames, or the target's own steps.
      if (!world.CallOrFrame(kCalls, data, size, at)) {
        switch (data[at] % 8) {
          case 3:
          case 4: {
            // The pointer over the room: presses and releases where it is,
            // moves by the operands.
            TInputEvent event;
            const int32_t kinds[] = {kInputLeftDown, kInputLeftUp, kInputMove, kInputMove, kInputLeftDown,
                                     kInputLeftUp, kInputHover, kInputLeave};
            event.kind = kinds[c % 8];
            event.point = TPoint(int32_t(a) * 4 + (c >> 6), int32_t(b) * 3 + ((c >> 3) & 3));
            manager.HandleInput(event);
            break;
          }
          case 5:
            // Something in hand: the key added and picked up from a button,
            // the lens gained and taken up, or the hand emptied.
            switch (a % 4) {
              case 0: script.DoLuaString("AddItemToInventory('key_item') InventoryUseItem('inv_btn_0')"); break;
              case 1: script.DoLuaString("AddAbility() UseAbility()"); break;
              case 2: script.DoLuaString("StopUsingInventoryItem()"); break;
              default: script.DoLuaString("RemoveItemFromInventory('key')"); break;
            }
            break;
          case 6:
            // A room switch, or the room window destroyed under its dialog.
            if (b & 1) {
              for (const char* room : kRooms) {
                if (TWindow* window = manager.GetTopModal()->FindWindow(room, -1)) manager.SafeDestroyWindow(window);
              }
            } else {
              world.CloseRoom();
              OpenRoom(world, a, c);
            }
            break;
          default: {
            // Where SwitchToRoom or the room's way pointed.
            const TString next = world.TakeNextRoom();
            if (next.IsNotEmpty()) {
              world.CloseRoom();
              OpenRoom(world, next == TString("hall") ? 0 : 1, a);
            }
            break;
          }
        }
      }
      CheckInvariants(manager, deleted);
    }
  }
  return 0;
}
