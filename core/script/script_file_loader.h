// Script files read through the engine's file API, so names resolve through
// the asset-name map and pack files like every other asset.
#pragma once

#include <string>

#include <lua.hpp>

#include "core/base/tstring.h"

namespace TL50 {

// The whole file; false when it cannot be opened.
bool ReadScriptFile(const TString& name, std::string* bytes);

// As luaL_loadfile: pushes the compiled chunk (chunk name "@" + name; a
// first line starting with '#' is skipped; a file starting with the byte
// 0x1B is precompiled) and returns 0, or pushes the error and returns the
// error code (LUA_ERRFILE when the file cannot be read).
int LoadScriptFile(lua_State* L, const TString& name);

// Replaces dofile and loadfile in L's globals and the searchers of require
// by ones that read through the file API; removes package.loadlib.
void InstallScriptFileLoaders(lua_State* L);

}  // namespace TL50
