// The coroutine library as scripts see it.
//
// coroutine.yield parks the running script thread or script-made coroutine
// when it runs on a machine stack of its own, and yields as plain Lua does
// otherwise. With machine stacks (the setting "nojit" off), the coroutines
// that scripts make with coroutine.create and coroutine.wrap get stacks of
// their own as well, so they can be parked from anywhere below them (inside
// pcall, inside engine calls that wait), like script threads. Their results
// and errors are Lua's: an error comes back as the value raised.
#pragma once

#include <lua.hpp>

namespace TL50 {

// Installs the library in L's globals (after the base library opened
// "coroutine"); withMachineStacks replaces create, resume, wrap and status
// as well as yield.
void InstallScriptCoroutines(lua_State* L, bool withMachineStacks);

}  // namespace TL50
