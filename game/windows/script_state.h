// The window script's Lua state for the game singletons that register
// script functions when they are made, and the functions that content must
// define for the game to call.
#pragma once

#include <lua.hpp>

#include <initializer_list>

namespace TL50 {

// Null, with a log line naming the caller, while there is no window script.
lua_State* GameScriptState(const char* who);

// Pushes the global function of that name on L and answers true; when the
// global is missing or no function, pushes nothing and logs a line naming
// the caller and the global. With logged given, the line is written only
// while *logged is false, which it then sets.
bool PushScriptFunction(lua_State* L, const char* name, const char* who, bool* logged = nullptr);

// Calls the window script's global function of that name with the boolean
// arguments (a Lua error is logged as the script logs its errors); false,
// with PushScriptFunction's log line, when there is no such function.
bool CallScriptFunction(const char* name, std::initializer_list<bool> arguments, const char* who, bool* logged);

}  // namespace TL50
