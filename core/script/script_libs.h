// How every script state is prepared: its libraries, the runtime's script
// functions and the Lua functions the engine carries as source.
#pragma once

#include <lua.hpp>

#include "core/base/tstring.h"

namespace TL50 {

// Opens the base, package, table and string libraries (each by calling its
// opener with its name), puts in the script coroutine library
// (script_coroutines.h) and routes dofile, loadfile and require through the
// engine's file API (the searchers of native libraries and package.loadlib
// are gone).
void OpenScriptLibs(lua_State* L);

// The setting "nojit", read the first time it is needed: script threads and
// the coroutines scripts make are then plain Lua coroutines. The interpreter has no JIT, so that is all
// the setting changes.
bool IsJitDisabled();
// Makes the next IsJitDisabled read the setting again (tests).
void ResetJitSettingForTests();
// Nothing to switch off: the interpreter has no JIT.
void DisableLuaJit(lua_State* L);

// Registers "_ALERT", "DebugOut" and "toparams" and runs the chunks
// "DumpTable" and "GetClosure" (their failures ignored).
void RegisterScriptGlobals(lua_State* L);

// "_ALERT": logs "Lua error: %s" with its first argument's text.
int ScriptAlert(lua_State* L);
// "DebugOut": takes one text and does nothing with it.
void ScriptDebugOut(TString text);
// "toparams" (t): t[1] ... t[#t] as results, nils in place.
int ScriptToParams(lua_State* L);

}  // namespace TL50
