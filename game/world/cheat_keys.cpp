/*
 * Handles the debug keys. HandleKey maps single characters to actions: opening the cheat script on
 * the top modal window, filling the hint, visiting every map node, finishing the map timer,
 * flipping the outline and name flags, navigating to the room again, toggling the HUD, granting
 * zone inventory and collecting a hidden-object room. The constructor also registers JumpToNode
 * and EnableHint with the game script state, so scripts can call them.
 */
#include "game/world/cheat_keys.h"

#include "core/window/modal_window.h"
#include "core/window/window_manager.h"
#include "game/windows/hint_timer.h"
#include "game/windows/script_state.h"
#include "game/windows/top_modal_search.h"
#include "game/world/game_progress.h"
#include "game/world/game_window.h"
#include "game/world/room_manager.h"
#include "game/world/room_objects.h"

namespace TL50 {

namespace {

// These are read through GetOutlineFlag and GetNameFlag, and the t and n keys flip them.
bool gOutlineFlag = false;
bool gNameFlag = false;

TModalWindow* TopModal() {
  TWindowManager* manager = GetWindowManager();
  return manager != nullptr ? manager->GetTopModal() : nullptr;
}

// The command is sent to the window manager with the top modal window as its window, and nothing
// happens without a manager.
void RunOnTop(const TString& command) {
  TWindowManager* manager = GetWindowManager();
  if (manager != nullptr) manager->DoWindowCommand(TopModal(), command);
}

}  // namespace

bool GetOutlineFlag() { return gOutlineFlag; }
void SetOutlineFlag(bool on) { gOutlineFlag = on; }
bool GetNameFlag() { return gNameFlag; }
void SetNameFlag(bool on) { gNameFlag = on; }

TCheatKeys::TCheatKeys() {
  lua_State* L = GameScriptState("TCheatKeys");
  // Without a script state, neither function is registered.
  if (L == nullptr) return;
  RegisterScriptFunction(L, "JumpToNode", this, &TCheatKeys::JumpToNode);
  RegisterScriptFunction(L, "EnableHint", this, &TCheatKeys::EnableHint);
}

// Each test stands alone, so a character runs every action it matches. The hog flag picks the
// hidden-object HUD and enables the c key.
void TCheatKeys::HandleKey(const TString& character, bool hog) {
  if (character == TString("\t")) RunOnTop("DoModal('scripts/cheats.lua')");
  if (character == TString("h")) EnableHint();
  if (character == TString("u")) VisitEveryNode();
  if (character == TString("j")) {
    if (TMapTimer* timer = TMapTimer::GetInstance()) timer->Finish();
  }
  if (character == TString("t")) gOutlineFlag = !gOutlineFlag;
  if (character == TString("n")) gNameFlag = !gNameFlag;
  if (character == TString("r")) ResetRoom();
  if (character == TString("s")) ToggleHud(hog);
  const int32_t zone = character.ToInt();
  // Only the single digits 1 to 9 reach the zone scripts. For example, "5" runs DoModal and then
  // PopModal with addinventory_zone5.lua, while "0" does nothing here.
  if (character.Length() == 1 && zone >= 1 && zone <= 9) {
    const char* text = character.CStr();
    RunOnTop(TString::Format("DoModal('scripts/addinventory_zone%s.lua')", text));
    RunOnTop(TString::Format("PopModal('scripts/addinventory_zone%s.lua')", text));
  }
  if (character == TString("c") && hog) CollectRoomObjects();
}

void TCheatKeys::JumpToNode(const TString& room) {
  if (room.IsEmpty()) return;
  // The open room window, as NavigateToRoomFrom would leave it; that walk
  // from the top modal window (the cheat menu's dialog) never meets the
  // room, whose dialog lies beside it.
  if (TGameWindow* window = CurrentRoomWindow()) window->LeaveFor(room, false);
}

void TCheatKeys::EnableHint() {
  if (THintTimer* hint = THintTimer::GetInstance()) hint->Fill();
  if (TGameWindow* room = CurrentRoomWindow()) room->CompleteScalingButtons();
}

void TCheatKeys::VisitEveryNode() {
  TRoomManager* rooms = TRoomManager::GetInstance();
  if (rooms == nullptr) return;
  const int32_t count = rooms->GetNodeCount();
  for (int32_t i = 0; i < count; ++i) {
    // Nodes are looked up by the names node0 up to node<count-1>.
    TMapNode* node = rooms->FindOrAddNode(TString::Format("node%d", i));
    // Nodes already visited are left as they are; only unvisited ones are marked visited and as
    // having gameplay.
    if (node->IsVisited()) continue;
    node->SetVisited(true);
    node->SetHasGameplay(true);
  }
  // The map is updated once, after all the nodes have changed.
  if (TGameProgress* progress = TGameProgress::GetInstance()) progress->UpdateGameMap();
}

void TCheatKeys::ResetRoom() {
  TMapNode* node = CurrentRoomNode();
  if (node == nullptr) return;
  // The items are marked as not found before the room is navigated to again.
  node->SetAllItemsFound(false);
  if (TGameWindow* room = CurrentRoomWindow()) room->NavigateToRoom(node->GetName(), true);
}

void TCheatKeys::ToggleHud(bool hog) {
  mHudShown = !mHudShown;
  // A window is touched only when its condition holds: the map button only if map_btn_visible is
  // stored, the object list only in hidden-object rooms and the inventory only outside them.
  auto show = [this](const char* name, bool when) {
    if (!when) return;
    if (TWindow* window = FindUnderTopModal(name)) window->SetVisible(mHudShown);
  };
  show("img_heads", true);
  show("btn_map", ProgressBool("map_btn_visible"));
  show("btn_menu", true);
  show("metamap_btn", ProgressBool("showMetaButton"));
  show("hint_btn_outerglow", true);
  show("btn_hint", true);
  show("SCALING_BTN_HINT", true);
  show("ObjectList", hog);
  show("Inventory", !hog);
  show("HINT_TEXT", true);
  // The dialog is hidden along with the HUD, but this key never shows it again.
  if (!mHudShown) {
    if (TWindow* dialog = FindUnderTopModal("hud_dialogwindow")) dialog->SetVisible(false);
  }
}

void TCheatKeys::CollectRoomObjects() {
  TMapNode* node = CurrentRoomNode();
  if (node == nullptr) return;
  for (const auto& object : node->GetListedObjects()) {
    object->SetFound(true);
    node->HideImage(object->GetName());
  }
  // Walks up from the top modal window to the first window holding an ObjectList and clears only
  // that list.
  for (TWindow* window = TopModal(); window != nullptr; window = window->GetParent()) {
    if (TWindow* list = window->FindWindow("ObjectList")) {
      ClearObjectListRoom(list);
      break;
    }
  }
}

}  // namespace TL50
