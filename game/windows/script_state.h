// The window script's Lua state for the game singletons that register
// script functions when they are made, and the functions that content must
// define for the game to call.
#pragma once

#include <lua.hpp>

namespace TL50 {

// Null, with a log line naming the caller, while there is no window script.
lua_State* GameScriptState(const char* who);

// Pushes the global function of that name on L and answers true; when the
// global is missing or no function, pushes nothing and logs a line naming
// the caller and the global.
bool PushScriptFunction(lua_State* L, const char* name, const char* who);

}  // namespace TL50
