#include "game/world/cheat_keys.h"

#include "core/base/debug_log.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/windows/hint_timer.h"
#include "game/world/room_manager.h"

namespace TL50 {

TCheatKeys::TCheatKeys() {
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr || manager->GetScript() == nullptr) return;
  lua_State* L = manager->GetScript()->GetOwnState();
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
