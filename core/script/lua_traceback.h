// Error texts with the call stack of the Lua thread they happened in.
#pragma once

#include <lua.hpp>

#include "core/base/tstring.h"

namespace TL50 {

// The message, a newline and "stack traceback:" with one line per active
// function of L from the given level (0 = the running function) upwards.
// Works on a thread that died of an error, whose stack Lua leaves in place.
TString LuaTraceback(lua_State* L, const char* message, int level);

// The text of an error value: strings and numbers as they are, others named
// by their type.
TString LuaErrorText(lua_State* L, int index);

}  // namespace TL50
