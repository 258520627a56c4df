// The rooms met so far as map nodes, which one is current and which room
// window shows it. The room windows, their script functions and the room
// changes come with the game world; until then no room window exists.
//
// One instance, from the game's init callback to its shutdown callback.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "core/base/tstring.h"
#include "game/app/game_singleton.h"
#include "game/world/map_node.h"

namespace TL50 {

class TGameWindow;

class TRoomManager : public TGameSingleton<TRoomManager> {
 public:
  TRoomManager() = default;
  TRoomManager(const TRoomManager&) = delete;
  TRoomManager& operator=(const TRoomManager&) = delete;

  // The first node of that name, else a new one appended; never null.
  TMapNode* FindOrAddNode(const TString& name);
  int32_t GetNodeCount() const { return int32_t(mNodes.size()); }
  // Null before the first room.
  TMapNode* GetCurrentNode() const { return mCurrentNode; }
  // Leaves the current room (its exit record) and enters the named one
  // (its entry record, "kCurrentRoom" of the player's progress).
  void SetCurrentRoom(const TString& name);

  // The open room window (not owned); null while there is none.
  TGameWindow* GetGameWindow() const { return mGameWindow; }
  void SetGameWindow(TGameWindow* window) { mGameWindow = window; }

 private:
  std::vector<std::unique_ptr<TMapNode>> mNodes;  // in order of creation
  TMapNode* mCurrentNode = nullptr;
  TGameWindow* mGameWindow = nullptr;
};

// Pauses (true) or resumes the room window's animation and its objects.
void PauseGameWindowAnimation(TGameWindow* window, bool pause);

}  // namespace TL50
