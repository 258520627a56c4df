#include "game/windows/script_state.h"

#include "core/base/debug_log.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"

namespace TL50 {

lua_State* GameScriptState(const char* who) {
  TWindowManager* manager = GetWindowManager();
  TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
  if (script == nullptr) {
    WriteLogLine(TString::Format("%s: no window script; its script functions are not registered", who));
    return nullptr;
  }
  return script->GetLuaState();
}

}  // namespace TL50
