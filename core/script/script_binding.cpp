/*
 * Connects Lua to engine calls: it makes userdata bindings that pair an engine object with a
 * shared liveness token, brackets each bound engine call with a TNativeCallScope on the script of
 * the calling state, and converts values between Lua and engine types. A TScriptLiveness owns a
 * reference-counted token, and each binding made with it holds one more reference, dropped by the
 * metatable's __gc. The token therefore outlives whichever of owner and bindings goes last, and
 * its alive flag turns false when the owner is destroyed.
 */
#include "core/script/script_binding.h"

#include <climits>

#include "core/base/debug_log.h"
#include "core/script/lua_wrappers.h"
#include "core/script/script.h"
#include "core/script/script_state_info.h"

namespace TL50 {

namespace {

// The metatable of bindings that hold a liveness token: its __gc drops the
// binding's reference.
constexpr char kBindingMetatable[] = "trellis.ScriptBinding";

void ReleaseToken(TScriptLiveness::TToken* token) {
  // The last holder to release deletes the token; null is ignored.
  if (token && --token->references == 0) delete token;
}

int CollectBinding(lua_State* L) {
  auto* binding = static_cast<TScriptBinding*>(lua_touserdata(L, 1));
  if (binding) {
    ReleaseToken(binding->liveness);
    // Cleared so this binding's reference cannot be dropped twice.
    binding->liveness = nullptr;
  }
  return 0;
}

}  // namespace

// One reference, held by the owner itself.
TScriptLiveness::TScriptLiveness() : mToken(new TToken{1, true}) {}

TScriptLiveness::~TScriptLiveness() {
  mToken->alive = false;
  ReleaseToken(mToken);
}

TScriptLiveness::TToken* TScriptLiveness::Share() const {
  ++mToken->references;
  return mToken;
}

TScriptBinding* NewScriptBinding(lua_State* L, void* object, const TScriptLiveness* liveness) {
  auto* binding = static_cast<TScriptBinding*>(lua_newuserdata(L, sizeof(TScriptBinding)));
  binding->object = object;
  binding->liveness = nullptr;
  std::memset(binding->function, 0, sizeof(binding->function));
  if (liveness) {
    binding->liveness = liveness->Share();
    // luaL_newmetatable answers 0 when the registry already has the table, so __gc is set once per
    // state; either way the table stays on top for lua_setmetatable to pop.
    if (luaL_newmetatable(L, kBindingMetatable)) {
      lua_pushcfunction(L, &CollectBinding);
      lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
  }
  return binding;
}

TNativeCallScope::TNativeCallScope(lua_State* L) : mScript(FindScriptOfState(L)) {
  if (!mScript) return;
  mEnclosing = mScript->GetEnclosingRun();
  // A call outside any run of this script opens its own run, so deleting the script during the
  // call is noticed and argument wrappers get cleaned up.
  if (!mEnclosing) mRun.emplace(mScript);
  mSerial = mScript->BeginNativeCall();
}

TNativeCallScope::~TNativeCallScope() {
  // If the script was deleted during the call, Alive is false and the script is left untouched.
  if (mScript && (mEnclosing ? mEnclosing->Alive() : mRun->Alive())) mScript->EndNativeCall(mSerial);
}

int32_t LuaNativeCallDepth(lua_State* L) {
  TScript* script = FindScriptOfState(L);
  return script ? script->GetNativeCallDepth() : 0;
}

void ReportCallToDestroyedObject() {
  WriteLogLine("ScriptThunk: a script called a function of an engine object that no longer exists");
}

TString LuaArgStr(lua_State* L, int index) {
  size_t length = 0;
  const char* text = lua_tolstring(L, index, &length);
  // Values that are neither strings nor numbers give empty text.
  return text ? TString(text, static_cast<unsigned>(length)) : TString("");
}

bool LuaArgBool(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }

int LuaArgInt(lua_State* L, int index) { return ScriptNumberToInt(lua_tonumber(L, index)); }

int ScriptNumberToInt(double value) {
  // The conversion truncates toward zero; out of range it is clamped, NaN is 0.
  if (value > static_cast<double>(INT_MIN) - 1.0 && value < static_cast<double>(INT_MAX) + 1.0) {
    return static_cast<int>(value);
  }
  if (value != value) return 0;
  return value > 0 ? INT_MAX : INT_MIN;
}

float LuaArgFloat(lua_State* L, int index) { return static_cast<float>(lua_tonumber(L, index)); }

TLuaTable* LuaArgTable(lua_State* L, int index) {
  // A non-table gives null; the wrapper is adopted, so it is deleted after the engine call
  // returns.
  if (!lua_istable(L, index)) return nullptr;
  lua_pushvalue(L, index);
  auto* table = new TLuaTable(L);
  AdoptScriptObject(table, L);
  return table;
}

// lua_pushstring stops at the first zero byte.
void LuaPushStr(lua_State* L, const TString& value) { lua_pushstring(L, value.CStr()); }
void LuaPushBool(lua_State* L, bool value) { lua_pushboolean(L, value ? 1 : 0); }
void LuaPushInt(lua_State* L, int value) { lua_pushnumber(L, value); }
void LuaPushUInt(lua_State* L, unsigned int value) { lua_pushnumber(L, value); }
void LuaPushFloat(lua_State* L, float value) { lua_pushnumber(L, value); }

}  // namespace TL50
