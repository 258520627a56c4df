/*
 * Helpers for the window script's Lua state. GameScriptState fetches the state for registering
 * functions, and PushScriptFunction checks that a global is a function. CallScriptFunction uses
 * both to call such a global with boolean arguments.
 */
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

bool PushScriptFunction(lua_State* L, const char* name, const char* who, bool* logged) {
  if (L == nullptr) return false;
  lua_getglobal(L, name);
  // On success the function stays on the stack for the caller to call.
  if (lua_isfunction(L, -1)) return true;
  const char* kind = lua_typename(L, lua_type(L, -1));
  // The non-function value (nil when missing) is popped, so the stack is left as it was.
  lua_pop(L, 1);
  if (logged == nullptr || !*logged) {
    WriteLogLine(TString::Format("%s: the script's %s is %s, not a function; nothing is called", who, name, kind));
    if (logged != nullptr) *logged = true;
  }
  return false;
}

bool CallScriptFunction(const char* name, std::initializer_list<bool> arguments, const char* who, bool* logged) {
  TWindowManager* manager = GetWindowManager();
  TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
  // With no window script, this returns false without logging.
  if (script == nullptr) return false;
  lua_State* L = script->GetLuaState();
  if (!PushScriptFunction(L, name, who, logged)) return false;
  // The arguments go on after the function, in order. A zero return from RunFunction, called for
  // no results, counts as success.
  for (bool argument : arguments) lua_pushboolean(L, argument ? 1 : 0);
  return script->RunFunction(int32_t(arguments.size()), 0) == 0;
}

}  // namespace TL50
