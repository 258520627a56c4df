// The portal handler: a game-state handler that turns the game's values
// into the bridge's commands and answers the game's polls from the host's
// events (see portal_bridge.h).
//
// Messages: "windowmessage" (a host event), "loadbroadcast",
// "sessionready", "mute" (consumed in a bridge mode); "cmdline", "level",
// "sublevel", "pause", "breaknow", "score", "gamemode", "gameover",
// "restartbutton" (passed on). Queries: "systemmode" ("vireo", "orca" or
// "wren"), "restartbutton" ("1" or "0").
//
// Main thread only.
#pragma once

#include <string>

#include "platform/game_state/game_state_handler.h"

namespace TL50 {

class TOrcaVireoHandler : public TGameStateHandler {
 public:
  TOrcaVireoHandler() = default;
  // The bridge goes back to its first state with its handler.
  ~TOrcaVireoHandler() override;

  bool HandleMessage(const char* key, const char* value) override;
  const char* QueryState(const char* key, const char* currentValue) override;
  bool QueryRestartMode() override;
  bool QueryJumpToMenu() override;
  bool QueryMuteGame() override;
  bool QueryPaused() override;

  bool IsWren() const { return mWren; }

 private:
  bool mWren = false;
  std::string mAnswer;  // QueryState's answer, valid until the next query
};

}  // namespace TL50
