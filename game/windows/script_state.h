// The window script's Lua state for the game singletons that register
// script functions when they are made.
#pragma once

#include <lua.hpp>

namespace TL50 {

// Null, with a log line naming the caller, while there is no window script.
lua_State* GameScriptState(const char* who);

}  // namespace TL50
