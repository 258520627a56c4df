/*
 * Looks up window style values in Lua. Search walks the style chain on one Lua state. PushValue
 * picks that state and brings the found value onto the script's current stack. Each typed getter
 * wraps PushValue in a stack guard and converts the value or answers its default.
 */
#include "core/window/window_style.h"

#include <climits>

#include <lua.hpp>

#include "core/base/debug_log.h"
#include "core/script/lua_wrappers.h"
#include "core/script/script.h"
#include "core/script/script_state_info.h"

namespace TL50 {

namespace {

constexpr char kDefaultStyleGlobal[] = "gCurrentDefaultStyle";

// A parent chain longer than this is taken for a loop (a table that is its
// own ancestor) and ends the search.
constexpr int kMaxChainLength = 256;

// The state where values are looked up: the script's current one, or its
// main thread while the current one is a parked coroutine (no code runs on a
// parked coroutine; a table's __index may be code).
lua_State* LookupState(TScript& script) {
  lua_State* L = script.GetLuaState();
  return script.IsYielded() ? GetMainLuaState(L) : L;
}

}  // namespace

bool TWindowStyle::Search(lua_State* L, const TString& key, bool useDefaultStyle) {
  if (mTable != nullptr) {
    mTable->Push(L);
  } else {
    lua_pushnil(L);
  }
  // With useDefaultStyle false the default step counts as done, so the first miss goes straight to
  // the own table's "parent".
  bool triedDefault = !useDefaultStyle;
  for (int depth = 0;; ++depth) {
    if (lua_istable(L, -1)) {
      lua_pushlstring(L, key.CStr(), static_cast<size_t>(key.ByteLength()));
      lua_gettable(L, -2);
    } else {
      // Reached only on the first round, when the style's value is not a table; later rounds go on
      // only with a table on top.
      lua_getglobal(L, key.CStr());
    }
    if (!lua_isnil(L, -1)) return true;
    lua_pop(L, 1);
    if (!triedDefault) {
      triedDefault = true;
      lua_getglobal(L, kDefaultStyleGlobal);
    } else if (lua_istable(L, -1)) {
      lua_getfield(L, -1, "parent");
      // Replaces the searched table with its parent, so the stack does not grow as the chain is
      // walked.
      lua_remove(L, -2);
    } else {
      lua_pushnil(L);
    }
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      return false;
    }
    // A loop, such as a table whose parent is itself, would never end, so after 256 steps the walk
    // logs the key and gives up.
    if (depth == kMaxChainLength) {
      WriteLogLine(TString::Format("TWindowStyle: the style chain of \"%s\" goes round in a loop", key.CStr()));
      lua_pop(L, 1);
      return false;
    }
  }
}

bool TWindowStyle::PushValue(const TString& key, bool useDefaultStyle) {
  lua_State* L = mScript.GetLuaState();
  lua_State* W = LookupState(mScript);
  // On the current state, whatever the search left below the value stays there for the caller's
  // guard. Otherwise the guard clears W's stack and lua_xmove carries only the value to L.
  if (W == L) return Search(L, key, useDefaultStyle);
  TLuaStackGuard guard(W);
  if (!Search(W, key, useDefaultStyle)) return false;
  lua_xmove(W, L, 1);
  return true;
}

double TWindowStyle::GetNumber(const TString& key, double defaultValue) {
  TLuaStackGuard guard(mScript.GetLuaState());
  return PushValue(key, true) ? mScript.PopNumber() : defaultValue;
}

int32_t TWindowStyle::GetInt(const TString& key, int32_t defaultValue) {
  const double value = GetNumber(key, double(defaultValue));
  // NaN fails every comparison, so it is caught here and read as 0. For example, 3e9 is past
  // INT_MAX and becomes INT_MAX.
  if (value != value) return 0;
  if (value >= double(INT_MAX)) return INT_MAX;
  if (value <= double(INT_MIN)) return INT_MIN;
  return static_cast<int32_t>(value);
}

TString TWindowStyle::GetString(const TString& key, const TString& defaultValue) {
  TLuaStackGuard guard(mScript.GetLuaState());
  return PushValue(key, true) ? mScript.PopString() : defaultValue;
}

TColor TWindowStyle::GetColor(const TString& key, const TColor& defaultValue) {
  TLuaStackGuard guard(mScript.GetLuaState());
  return PushValue(key, true) ? mScript.PopColor() : defaultValue;
}

bool TWindowStyle::GetBool(const TString& key, bool defaultValue) {
  TLuaStackGuard guard(mScript.GetLuaState());
  return PushValue(key, true) ? mScript.PopBool() : defaultValue;
}

TLuaTable* TWindowStyle::GetTable(const TString& key) {
  lua_State* L = mScript.GetLuaState();
  TLuaStackGuard guard(L);
  return PushValue(key, true) ? new TLuaTable(L) : nullptr;
}

TLuaFunction* TWindowStyle::GetFunction(const TString& key) {
  lua_State* L = mScript.GetLuaState();
  TLuaStackGuard guard(L);
  return PushValue(key, true) ? new TLuaFunction(L) : nullptr;
}

}  // namespace TL50
