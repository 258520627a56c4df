// The rooms met so far as map nodes, which one is current and which room
// window shows it.
//
// Its constructor registers the script functions "SetCurrentRoom",
// "GetCurrentRoomName", "AddNodeText", "SetMapObjective",
// "SetNodeGameplayComplete", "SetNodeObjectiveComplete" and
// "AddGameplayObjective" in the window script; a room named by a function
// gets a node when it has none.
//
// One instance, from the game's init callback to its shutdown callback.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "core/base/tstring.h"
#include "core/script/script_binding.h"
#include "game/app/game_singleton.h"
#include "game/world/map_node.h"

namespace TL50 {

class TGameWindow;
class TWindow;

class TRoomManager : public TGameSingleton<TRoomManager> {
 public:
  TRoomManager();
  TRoomManager(const TRoomManager&) = delete;
  TRoomManager& operator=(const TRoomManager&) = delete;

  // The first node of that name, else a new one appended; never null.
  TMapNode* FindOrAddNode(const TString& name);
  int32_t GetNodeCount() const { return int32_t(mNodes.size()); }
  const std::vector<std::unique_ptr<TMapNode>>& GetNodes() const { return mNodes; }
  // Null before the first room.
  TMapNode* GetCurrentNode() const { return mCurrentNode; }
  // Leaves the current room (its exit record), enters the named one (its
  // entry record, "kCurrentRoom" of the player's progress) and empties its
  // images for the room's set-up.
  void SetCurrentRoom(const TString& name);

  // The open room window (not owned); null while there is none.
  TGameWindow* GetGameWindow() const { return mGameWindow; }
  void SetGameWindow(TGameWindow* window) { mGameWindow = window; }
  // Every node lets go of the deleted window (TMapNode::ForgetWindow).
  void ForgetWindow(const TWindow* window);

  const TScriptLiveness& GetScriptLiveness() const { return mLiveness; }

 private:
  // The script functions.
  TString GetCurrentRoomName();
  void AddNodeText(const TString& room, const TString& label);
  void SetMapObjective(const TString& room, const TString& label);
  void SetNodeGameplayComplete(const TString& room, bool complete);
  void SetNodeObjectiveComplete(const TString& room, const TString& text, bool complete);
  void AddGameplayObjective(const TString& room, const TString& text);

  std::vector<std::unique_ptr<TMapNode>> mNodes;  // in order of creation
  TMapNode* mCurrentNode = nullptr;
  TGameWindow* mGameWindow = nullptr;
  TScriptLiveness mLiveness;
};

// The current room's node and the open room window; null without a room
// manager (before start-up, after shut-down) or without a room. Main thread.
TMapNode* CurrentRoomNode();
TGameWindow* CurrentRoomWindow();

}  // namespace TL50
