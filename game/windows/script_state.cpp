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

namespace TL50 {

bool PushScriptFunction(lua_State* L, const char* name, const char* who) {
  if (L == nullptr) return false;
  lua_getglobal(L, name);
  if (lua_isfunction(L, -1)) return true;
  const char* kind = lua_typename(L, lua_type(L, -1));
  lua_pop(L, 1);
  WriteLogLine(TString::Format("%s: the script's %s is %s, not a function; nothing is called", who, name, kind));
  return false;
}

}  // namespace TL50
