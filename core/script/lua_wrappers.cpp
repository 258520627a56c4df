/*
 * Holds Lua values for engine code in the registry, keyed by each wrapper's address, and reads
 * table fields through them. The TLuaTable getters share ReadField: PushField or PushFieldAt
 * leaves the field on the stack or reports false, a converter reads the top value, and ReadField
 * pops it. AdoptScriptObject passes such wrappers to the TScript found for the state, which
 * deletes them once the call that made them has ended.
 */
#include "core/script/lua_wrappers.h"

#include "core/base/debug_log.h"
#include "core/script/script.h"
#include "core/script/script_state_info.h"

namespace TL50 {

namespace {

// Only strings and numbers convert; lua_tolstring turns a number into a string in its own slot,
// which here is the field ReadField pops afterwards.
TString ValueAsString(lua_State* L, int index) {
  const int type = lua_type(L, index);
  if (type != LUA_TSTRING && type != LUA_TNUMBER) return TString("");
  size_t length = 0;
  const char* text = lua_tolstring(L, index, &length);
  return TString(text, static_cast<unsigned>(length));
}

}  // namespace

// The value must lie on L's top; lua_insert puts the key below it, so lua_settable stores
// registry[this] = value and pops both.
TLuaObjectWrapper::TLuaObjectWrapper(lua_State* L) : mState(GetMainLuaState(L)) {
  lua_pushlightuserdata(L, this);
  lua_insert(L, -2);
  lua_settable(L, LUA_REGISTRYINDEX);
}

// The other's value is stored again under this wrapper's address, so each wrapper has its own
// registry entry, which its destructor clears.
TLuaObjectWrapper::TLuaObjectWrapper(const TLuaObjectWrapper& other) : mState(other.mState) {
  lua_pushlightuserdata(mState, this);
  other.Push(mState);
  lua_settable(mState, LUA_REGISTRYINDEX);
}

TLuaObjectWrapper::~TLuaObjectWrapper() {
  lua_pushlightuserdata(mState, this);
  lua_pushnil(mState);
  lua_settable(mState, LUA_REGISTRYINDEX);
}

void TLuaObjectWrapper::Push() const { Push(mState); }

// lua_rawget skips metamethods; the key is the same address the constructors stored under.
void TLuaObjectWrapper::Push(lua_State* L) const {
  lua_pushlightuserdata(L, const_cast<TLuaObjectWrapper*>(this));
  lua_rawget(L, LUA_REGISTRYINDEX);
}

namespace {

// With the table and the key pushed: replaces both by table[key]; false (and
// nothing left) when the field is nil or the value is no table.
bool ReadPushedKey(lua_State* L) {
  // The table sits below the pushed key; when it is no table, both are popped, so the caller finds
  // nothing pushed.
  if (!lua_istable(L, -2)) {
    lua_pop(L, 2);
    return false;
  }
  // lua_gettable replaces the key with table[key], running __index if there is one; the table
  // below is then removed.
  lua_gettable(L, -2);
  lua_remove(L, -2);
  if (!lua_isnil(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

}  // namespace

bool TLuaTable::PushField(const TString& key) const {
  Push();
  lua_pushlstring(mState, key.CStr(), static_cast<size_t>(key.ByteLength()));
  return ReadPushedKey(mState);
}

bool TLuaTable::PushFieldAt(double key) const {
  Push();
  lua_pushnumber(mState, key);
  return ReadPushedKey(mState);
}

namespace {

// The shared body of the keyed and indexed getters: push the field, convert,
// pop.
template <class Key, class Convert, class Result>
Result ReadField(const TLuaTable& table, const Key& key, const Result& defaultValue, Convert convert) {
  bool found;
  if constexpr (std::is_same_v<Key, double>) {
    found = table.PushFieldAt(key);
  } else {
    found = table.PushField(key);
  }
  if (!found) return defaultValue;
  lua_State* L = table.GetState();
  Result result = convert(L, defaultValue);
  lua_pop(L, 1);
  return result;
}

TString ConvertString(lua_State* L, const TString&) { return ValueAsString(L, -1); }
double ConvertNumber(lua_State* L, double) { return lua_tonumber(L, -1); }
TLuaTable* ConvertTable(lua_State* L, TLuaTable*) {
  if (!lua_istable(L, -1)) return nullptr;
  // The copy goes to the new wrapper, which pops it, so ReadField still finds the original on top
  // to pop.
  lua_pushvalue(L, -1);
  return new TLuaTable(L);
}
TColor ConvertColor(lua_State* L, const TColor& defaultValue) {
  if (!lua_istable(L, -1)) return defaultValue;
  float* channels[4];
  TColor color = defaultValue;
  channels[0] = &color.r;
  channels[1] = &color.g;
  channels[2] = &color.b;
  channels[3] = &color.a;
  for (int i = 0; i < 4; ++i) {
    lua_rawgeti(L, -1, i + 1);
    // Example: {1, 0.5} with an opaque default gives r = 1 and g = 0.5, and keeps b and a from the
    // default.
    if (!lua_isnil(L, -1)) *channels[i] = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  return color;
}

}  // namespace

TString TLuaTable::GetString(const TString& key, const TString& defaultValue) const {
  return ReadField(*this, key, defaultValue, &ConvertString);
}
TString TLuaTable::GetStringAt(double key, const TString& defaultValue) const {
  return ReadField(*this, key, defaultValue, &ConvertString);
}
double TLuaTable::GetNumber(const TString& key, double defaultValue) const {
  return ReadField(*this, key, defaultValue, &ConvertNumber);
}
double TLuaTable::GetNumberAt(double key, double defaultValue) const {
  return ReadField(*this, key, defaultValue, &ConvertNumber);
}
TLuaTable* TLuaTable::GetTable(const TString& key) const {
  return ReadField(*this, key, static_cast<TLuaTable*>(nullptr), &ConvertTable);
}
TLuaTable* TLuaTable::GetTableAt(double key) const {
  return ReadField(*this, key, static_cast<TLuaTable*>(nullptr), &ConvertTable);
}
TColor TLuaTable::GetColor(const TString& key, const TColor& defaultValue) const {
  return ReadField(*this, key, defaultValue, &ConvertColor);
}
TColor TLuaTable::GetColorAt(double key, const TColor& defaultValue) const {
  return ReadField(*this, key, defaultValue, &ConvertColor);
}

int32_t TLuaTable::GetLength() const {
  Push();
  const int32_t length = static_cast<int32_t>(lua_objlen(mState, -1));
  lua_pop(mState, 1);
  return length;
}

void TLuaTable::SetField(const TString& key) const {
  Push();
  if (!lua_istable(mState, -1)) {
    lua_pop(mState, 2);
    return;
  }
  // Turns [value, table] into [table, key, value] so lua_settable at -3 stores it, then pops the
  // table.
  lua_insert(mState, -2);
  lua_pushlstring(mState, key.CStr(), static_cast<size_t>(key.ByteLength()));
  lua_insert(mState, -2);
  lua_settable(mState, -3);
  lua_pop(mState, 1);
}

void TLuaTable::SetFieldNil(const TString& key) const {
  lua_pushnil(mState);
  SetField(key);
}

void AdoptScriptObject(TLuaObjectWrapper* object, lua_State* L) {
  if (!object) return;
  TScript* script = FindScriptOfState(L ? L : object->GetState());
  if (!script) {
    // Nobody will free it; deleting it now would leave the caller a dangling
    // argument, so it is kept.
    WriteLogLine("AdoptScriptObject: no script owns this Lua state; the value is kept");
    return;
  }
  // The script records the native call running now with the wrapper, and keeps the wrapper while
  // that call is still active.
  script->AddOwnedObject(object);
}

}  // namespace TL50
