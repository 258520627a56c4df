#include "game/world/cheat_keys.h"

#include "core/base/debug_log.h"
#include "game/windows/hint_timer.h"
#include "game/windows/script_state.h"

namespace TL50 {

TCheatKeys::TCheatKeys() {
  lua_State* L = GameScriptState("TCheatKeys");
  if (L == nullptr) return;
  RegisterScriptFunction(L, "JumpToNode", this, &TCheatKeys::JumpToNode);
  RegisterScriptFunction(L, "EnableHint", this, &TCheatKeys::EnableHint);
}

void TCheatKeys::JumpToNode(const TString& room) {
  if (room.IsEmpty()) return;
  // Room navigation comes with the room windows of the game world.
  static bool reported = false;
  if (!reported) {
    reported = true;
    WriteLogLine("JumpToNode: rooms cannot be entered yet (no room windows)");
  }
}

void TCheatKeys::EnableHint() {
  // The room window's scaling hint buttons complete with the room windows
  // of the game world; none exists before.
  if (THintTimer* hint = THintTimer::GetInstance()) hint->Fill();
}

}  // namespace TL50
