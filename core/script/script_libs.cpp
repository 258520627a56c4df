/*
 * Prepares a script state in two steps. OpenScriptLibs opens the base, package, table and string
 * libraries, then installs the script coroutine library and the file-API loaders.
 * RegisterScriptGlobals adds the runtime's globals and runs the built-in Lua chunks. The "nojit"
 * setting is read once and cached in an atomic, and ResetJitSettingForTests forces a fresh read.
 */
#include "core/script/script_libs.h"

#include <atomic>
#include <cstring>

#include "core/base/debug_log.h"
#include "core/script/cstack_coroutine.h"
#include "core/script/lua_traceback.h"
#include "core/script/script_binding.h"
#include "core/script/script_builtins.h"
#include "core/script/script_coroutines.h"
#include "core/script/script_file_loader.h"
#include "core/settings/global_settings.h"

namespace TL50 {

namespace {

// -1 until read.
std::atomic<int> gJitDisabled{-1};

// The opener is run through lua_call with the library name as its one argument, and its results
// are dropped; an error raised by the opener propagates to the caller.
void OpenLibrary(lua_State* L, lua_CFunction opener, const char* name) {
  lua_pushcfunction(L, opener);
  lua_pushstring(L, name);
  lua_call(L, 1, 0);
}

// Both a load failure and a run failure leave one error value, which is popped so the stack ends
// as it began; the failure is otherwise ignored.
void RunBuiltinChunk(lua_State* L, const char* source, const char* chunkName) {
  if (luaL_loadbuffer(L, source, std::strlen(source), chunkName) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
    lua_pop(L, 1);
  }
}

}  // namespace

void OpenScriptLibs(lua_State* L) {
  OpenLibrary(L, &luaopen_base, "");
  OpenLibrary(L, &luaopen_package, LUA_LOADLIBNAME);
  OpenLibrary(L, &luaopen_table, LUA_TABLIBNAME);
  OpenLibrary(L, &luaopen_string, LUA_STRLIBNAME);
  if (IsJitDisabled()) DisableLuaJit(L);
  // Coroutines are told whether JIT is on, which decides whether script threads are plain Lua
  // coroutines.
  InstallScriptCoroutines(L, !IsJitDisabled());
  InstallScriptFileLoaders(L);
}

bool IsJitDisabled() {
  // -1 means not read yet, 0 off, 1 on; two first reads racing may both read the setting, but they
  // store the same value.
  int value = gJitDisabled.load();
  if (value < 0) {
    value = IsEnabled("nojit") ? 1 : 0;
    gJitDisabled.store(value);
  }
  return value == 1;
}

void ResetJitSettingForTests() { gJitDisabled.store(-1); }

void DisableLuaJit(lua_State*) {}

int ScriptAlert(lua_State* L) {
  // A coroutine-close error is dropped without a log line.
  if (IsCoroutineCloseError(L, 1)) return 0;
  WriteLogLine(TString("Lua error: ").Concat(LuaErrorText(L, 1)));
  return 0;
}

void ScriptDebugOut(TString) {}

int ScriptToParams(lua_State* L) {
  if (!lua_istable(L, 1)) return 0;
  // Example: {10, 20, 30} gives count 3, three pushes and 3 results. rawgeti skips __index, and
  // luaL_checkstack raises a Lua error when the stack cannot grow by count.
  const int count = static_cast<int>(lua_objlen(L, 1));
  luaL_checkstack(L, count, "toparams: too many elements");
  for (int i = 1; i <= count; ++i) lua_rawgeti(L, 1, i);
  return count;
}

void RegisterScriptGlobals(lua_State* L) {
  lua_register(L, "_ALERT", &ScriptAlert);
  RegisterScriptFunction(L, "DebugOut", &ScriptDebugOut);
  RegisterScriptFunction(L, "toparams", &ScriptToParams);
  RunBuiltinChunk(L, kDumpTableSource, "DumpTable");
  RunBuiltinChunk(L, kGetClosureSource, "GetClosure");
}

}  // namespace TL50
