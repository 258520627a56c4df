#include "game/world/room_manager.h"

#include "core/base/debug_log.h"
#include "game/world/game_progress.h"

namespace TL50 {

TMapNode* TRoomManager::FindOrAddNode(const TString& name) {
  for (const auto& node : mNodes) {
    if (node->GetName() == name) return node.get();
  }
  mNodes.push_back(std::make_unique<TMapNode>(name));
  return mNodes.back().get();
}

void TRoomManager::SetCurrentRoom(const TString& name) {
  if (mCurrentNode != nullptr) mCurrentNode->ReportExit();
  mCurrentNode = FindOrAddNode(name);
  mCurrentNode->ReportEnter();
  if (TGameProgress* progress = TGameProgress::GetInstance()) progress->SetPrefStr("kCurrentRoom", name);
}

void PauseGameWindowAnimation(TGameWindow* window, bool /*pause*/) {
  // Room windows come with the game world; nothing can set one before.
  static bool reported = false;
  if (window != nullptr && !reported) {
    reported = true;
    WriteLogLine("PauseWindowAnimation: room windows are not built yet");
  }
}

}  // namespace TL50
