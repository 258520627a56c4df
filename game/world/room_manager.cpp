/*
 * Keeps the rooms as map nodes made on first mention, tracks the current one and registers the
 * room script functions. Each script function resolves its room through FindOrAddNode, so naming
 * an unknown room creates its node instead of failing.
 */
#include "game/world/room_manager.h"

#include "game/hud/hud_script.h"
#include "game/windows/script_state.h"
#include "game/world/game_progress.h"

namespace TL50 {

TRoomManager::TRoomManager() {
  lua_State* L = GameScriptState("TRoomManager");
  // Without the game script state nothing is registered, but the manager still keeps nodes.
  if (L == nullptr) return;
  RegisterScriptFunction(L, "SetCurrentRoom", this, &TRoomManager::SetCurrentRoom);
  RegisterScriptFunction(L, "GetCurrentRoomName", this, &TRoomManager::GetCurrentRoomName);
  RegisterScriptFunction(L, "AddNodeText", this, &TRoomManager::AddNodeText);
  RegisterScriptFunction(L, "SetMapObjective", this, &TRoomManager::SetMapObjective);
  RegisterScriptFunction(L, "SetNodeGameplayComplete", this, &TRoomManager::SetNodeGameplayComplete);
  RegisterScriptFunction(L, "SetNodeObjectiveComplete", this, &TRoomManager::SetNodeObjectiveComplete);
  RegisterScriptFunction(L, "AddGameplayObjective", this, &TRoomManager::AddGameplayObjective);
}

TMapNode* TRoomManager::FindOrAddNode(const TString& name) {
  // A linear scan by name where the first match wins; nodes made here never share a name.
  for (const auto& node : mNodes) {
    if (node->GetName() == name) return node.get();
  }
  mNodes.push_back(std::make_unique<TMapNode>(name));
  return mNodes.back().get();
}

void TRoomManager::SetCurrentRoom(const TString& name) {
  // The old node's exit is reported before the pointer moves; re-entering the same room reports
  // its exit and then its entry.
  if (mCurrentNode != nullptr) mCurrentNode->ReportExit();
  mCurrentNode = FindOrAddNode(name);
  mCurrentNode->ReportEnter();
  SetProgressStr("kCurrentRoom", name);
  // Emptied last, after entry and progress are recorded, so the set-up script declares the images
  // afresh.
  mCurrentNode->ClearImages();
}

void TRoomManager::ForgetWindow(const TWindow* window) {
  for (const auto& node : mNodes) node->ForgetWindow(window);
}

// Empty before any room has been entered.
TString TRoomManager::GetCurrentRoomName() { return mCurrentNode != nullptr ? mCurrentNode->GetName() : TString(""); }

void TRoomManager::AddNodeText(const TString& room, const TString& label) {
  // Appends to the node's text, where SetMapObjective replaces it; both pass the label through
  // HudTableText.
  FindOrAddNode(room)->AppendNodeText(HudTableText(label));
}

void TRoomManager::SetMapObjective(const TString& room, const TString& label) {
  FindOrAddNode(room)->SetNodeText(HudTableText(label));
}

void TRoomManager::SetNodeGameplayComplete(const TString& room, bool complete) {
  // Inverted: marking gameplay complete clears the node's has-gameplay flag.
  FindOrAddNode(room)->SetHasGameplay(!complete);
}

void TRoomManager::SetNodeObjectiveComplete(const TString& room, const TString& text, bool complete) {
  FindOrAddNode(room)->SetObjectiveComplete(text, complete);
}

void TRoomManager::AddGameplayObjective(const TString& room, const TString& text) {
  FindOrAddNode(room)->AddObjective(text);
}

TMapNode* CurrentRoomNode() {
  TRoomManager* rooms = TRoomManager::GetInstance();
  return rooms != nullptr ? rooms->GetCurrentNode() : nullptr;
}

TGameWindow* CurrentRoomWindow() {
  TRoomManager* rooms = TRoomManager::GetInstance();
  return rooms != nullptr ? rooms->GetGameWindow() : nullptr;
}

}  // namespace TL50
