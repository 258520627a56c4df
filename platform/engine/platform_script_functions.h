// The platform's functions for scripts: "GetTimer", "GetConfig",
// "IsEnabled", "RandRange", "RandFloat" and "StringToClipboard". The window
// script registers them on its state.
#pragma once

#include <lua.hpp>

namespace TL50 {

// Registers the functions as globals of L. Each answers a neutral value (0,
// false, the default) while there is no engine object.
void RegisterPlatformScriptFunctions(lua_State* L);

}  // namespace TL50
