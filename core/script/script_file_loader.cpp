/*
 * Reads script files through the engine's file layer, compiles them with luaL_loadbuffer, and
 * routes dofile, loadfile and require's file searcher through that path. LoadScriptFile pushes
 * either the compiled chunk or an error message and returns the Lua status, which each wrapper
 * turns into its own result convention.
 */
#include "core/script/script_file_loader.h"

#include "core/file/file_api.h"
#include "core/file/tfile.h"

namespace TL50 {

bool ReadScriptFile(const TString& name, std::string* bytes) {
  TFile file;
  if (!file.Open(name, 0)) return false;
  const uint32_t size = file.GetSize();
  bytes->resize(size);
  // A short read keeps only the bytes actually read; an empty file skips Read and compiles as an
  // empty chunk.
  const uint32_t read = size ? file.Read(&(*bytes)[0], size) : 0;
  bytes->resize(read);
  return true;
}

int LoadScriptFile(lua_State* L, const TString& name) {
  std::string bytes;
  if (!ReadScriptFile(name, &bytes)) {
    lua_pushfstring(L, "cannot open %s", name.CStr());
    return LUA_ERRFILE;
  }
  size_t start = 0;
  if (!bytes.empty() && bytes[0] == '#') {
    // Skip the first line but keep its line break, so line numbers stay right.
    start = bytes.find('\n');
    // A file that is one "#" line with no line break compiles as an empty chunk.
    if (start == std::string::npos) start = bytes.size();
  }
  // The "@" prefix makes Lua show the chunk name as a file name in messages.
  const TString chunkName = TString("@").Concat(name);
  return luaL_loadbuffer(L, bytes.data() + start, bytes.size() - start, chunkName.CStr());
}

namespace {

int ScriptDoFile(lua_State* L) {
  const char* name = luaL_optstring(L, 1, nullptr);
  if (!name) return luaL_error(L, "dofile: no file name given");
  const int top = lua_gettop(L);
  if (LoadScriptFile(L, TString(name)) != 0) return lua_error(L);
  lua_call(L, 0, LUA_MULTRET);
  // Only the chunk's results are counted, because top was taken before the chunk was pushed.
  return lua_gettop(L) - top;
}

int ScriptLoadFile(lua_State* L) {
  const char* name = luaL_optstring(L, 1, nullptr);
  if (!name) {
    lua_pushnil(L);
    lua_pushliteral(L, "loadfile: no file name given");
    return 2;
  }
  if (LoadScriptFile(L, TString(name)) == 0) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

// The searcher of require: tries each template of package.path (upvalue 1
// is the package table) with the module name, dots as folders.
int SearchScriptModule(lua_State* L) {
  const char* module = luaL_checkstring(L, 1);
  lua_getfield(L, lua_upvalueindex(1), "path");
  const char* path = lua_tostring(L, -1);
  if (!path) return luaL_error(L, "'package.path' must be a string");
  TString fileName(module);
  fileName.Replace(".", "/", kFindAll);
  const TString templates(path);
  TString notFound;
  int32_t start = 0;
  const int32_t length = templates.Length();
  // The <= test lets the segment after the last ';' be tried, and empty segments such as in ";;"
  // are skipped. For module "a.b" with path "?.lua;lib/?.lua", "a/b.lua" is tried, then
  // "lib/a/b.lua".
  while (start <= length) {
    int32_t end = templates.FindChar(';', 0, start);
    if (end < 0) end = length;
    TString candidate = templates.Substring(start, end - start);
    start = end + 1;
    if (candidate.IsEmpty()) continue;
    candidate.Replace("?", fileName, kFindAll);
    if (!FileExists(candidate)) {
      notFound.Append(TString("\n\tno file '").Concat(candidate).Concat("'"));
      continue;
    }
    if (LoadScriptFile(L, candidate) != 0) {
      return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", module, candidate.CStr(),
                        lua_tostring(L, -1));
    }
    return 1;
  }
  // When nothing is found, the tried names go back as a string for require to add to its error.
  lua_pushstring(L, notFound.CStr());
  return 1;
}

}  // namespace

void InstallScriptFileLoaders(lua_State* L) {
  lua_pushcfunction(L, &ScriptDoFile);
  lua_setglobal(L, "dofile");
  lua_pushcfunction(L, &ScriptLoadFile);
  lua_setglobal(L, "loadfile");
  lua_getglobal(L, "package");
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  lua_pushnil(L);
  lua_setfield(L, -2, "loadlib");
  lua_getfield(L, -1, "loaders");
  if (lua_istable(L, -1)) {
    // Keep the preload searcher, replace the file searcher, drop the native ones.
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, &SearchScriptModule, 1);
    lua_rawseti(L, -2, 2);
    // Entries are cleared from the highest index down to 3.
    for (int i = static_cast<int>(lua_objlen(L, -1)); i > 2; --i) {
      lua_pushnil(L);
      lua_rawseti(L, -2, i);
    }
  }
  lua_pop(L, 2);
}

}  // namespace TL50
