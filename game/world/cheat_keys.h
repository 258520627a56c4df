// The developer cheats: the script functions "JumpToNode" (room name) and
// "EnableHint", registered by the constructor for the cheat menu script.
// The key handler of the room window comes with the game world.
//
// One instance, from the game's init callback to its shutdown callback.
// Main thread only.
#pragma once

#include "core/base/tstring.h"
#include "game/app/game_singleton.h"
#include "core/script/script_binding.h"

namespace TL50 {

class TCheatKeys : public TGameSingleton<TCheatKeys> {
 public:
  TCheatKeys();
  TCheatKeys(const TCheatKeys&) = delete;
  TCheatKeys& operator=(const TCheatKeys&) = delete;

  // The open room window leaves for the room; nothing for an empty name.
  void JumpToNode(const TString& room);
  // The hint becomes available at once.
  void EnableHint();

  bool IsHudShown() const { return mHudShown; }

  const TScriptLiveness& GetScriptLiveness() const { return mLiveness; }

 private:
  bool mHudShown = true;
  TScriptLiveness mLiveness;
};

}  // namespace TL50
