/*
 * Checks that a window-script global is a function before running a call to it, and logs a missing
 * one once per flag.
 */
#include "game/screens/script_call.h"

#include <lua.hpp>

#include "core/base/debug_log.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"

namespace TL50 {

bool CallScriptFunction(const char* who, const char* function, const TString& arguments, bool* logged) {
  TWindowManager* manager = GetWindowManager();
  TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
  if (script == nullptr) return false;
  lua_State* L = script->GetLuaState();
  lua_getglobal(L, function);
  const bool defined = lua_isfunction(L, -1);
  // Pops the looked-up global so the Lua stack is left as it was.
  lua_pop(L, 1);
  if (!defined) {
    if (!*logged) {
      WriteLogLine(TString::Format("%s: the screen's script defines no function \"%s\"; it is not called", who,
                                   function));
      *logged = true;
    }
    return false;
  }
  // The arguments go into the Lua source as they stand, so they must already be valid Lua; the
  // result is DoLuaString's.
  return script->DoLuaString(TString::Format("%s(%s);", function, arguments.CStr()));
}

}  // namespace TL50
