// Engine-side references to Lua values, and a guard for the stack top.
//
// A wrapper keeps its value in the registry under a key that is the
// wrapper's own address, so a wrapper must not move while it holds a value
// and must not outlive its Lua state. Its reads and pushes act on the main
// thread of the state the value came from, which lives as long as the state
// (a coroutine's thread may be gone long before a value taken on it). Push
// (L) puts the value on any thread of the same state, for example the
// script's current one (TScript::GetLuaState).
#pragma once

#include <cstdint>

#include <lua.hpp>

#include "core/base/color.h"
#include "core/base/tstring.h"

namespace TL50 {

class TLuaObjectWrapper {
 public:
  // Takes the value on the top of L's stack, popping it.
  explicit TLuaObjectWrapper(lua_State* L);
  // A second reference to the other wrapper's value.
  TLuaObjectWrapper(const TLuaObjectWrapper& other);
  TLuaObjectWrapper& operator=(const TLuaObjectWrapper&) = delete;
  virtual ~TLuaObjectWrapper();

  // Pushes the value on the wrapper's state / on L.
  void Push() const;
  void Push(lua_State* L) const;
  // The main thread of the value's state.
  lua_State* GetState() const { return mState; }

 protected:
  lua_State* mState;
};

class TLuaTable : public TLuaObjectWrapper {
 public:
  explicit TLuaTable(lua_State* L) : TLuaObjectWrapper(L) {}
  TLuaTable(const TLuaObjectWrapper& other) : TLuaObjectWrapper(other) {}  // NOLINT: a copy by design
  TLuaTable(const TLuaTable& other) : TLuaObjectWrapper(other) {}

  // Pushes table[key] (metamethods apply); a nil field is popped again and
  // false returned.
  bool PushField(const TString& key) const;
  bool PushFieldAt(double key) const;

  // The field as text (numbers become their text, other types ""), or the
  // default when it is nil.
  TString GetString(const TString& key, const TString& defaultValue) const;
  TString GetStringAt(double key, const TString& defaultValue) const;
  // The field as a number (0 for a non-number), or the default when nil.
  double GetNumber(const TString& key, double defaultValue) const;
  double GetNumberAt(double key, double defaultValue) const;
  // A new wrapper (the caller's) when the field is a table, else null.
  TLuaTable* GetTable(const TString& key) const;
  TLuaTable* GetTableAt(double key) const;
  // Elements 1 to 4 of the field's table as red, green, blue and alpha, a nil
  // element giving the default's component; the default when no table.
  TColor GetColor(const TString& key, const TColor& defaultValue) const;
  TColor GetColorAt(double key, const TColor& defaultValue) const;

  // The Lua length (#) of the table.
  int32_t GetLength() const;
  // table[key] = the value on the top of the wrapper's state, popped.
  void SetField(const TString& key) const;
  // table[key] = nil.
  void SetFieldNil(const TString& key) const;
};

class TLuaFunction : public TLuaObjectWrapper {
 public:
  explicit TLuaFunction(lua_State* L) : TLuaObjectWrapper(L) {}
  TLuaFunction(const TLuaFunction& other) : TLuaObjectWrapper(other) {}
};

// Remembers the stack top of a state and sets it back on destruction.
class TLuaStackGuard {
 public:
  explicit TLuaStackGuard(lua_State* L) : mState(L), mTop(lua_gettop(L)) {}
  ~TLuaStackGuard() { lua_settop(mState, mTop); }
  TLuaStackGuard(const TLuaStackGuard&) = delete;
  TLuaStackGuard& operator=(const TLuaStackGuard&) = delete;

 private:
  lua_State* mState;
  int32_t mTop;
};

// Hands a wrapper made for an engine call's argument to the script that runs
// on L (the wrapper's state when L is null). The script deletes it once the
// engine call that made it has returned, at its next run or when that run
// ends. A state that no script owns keeps it (logged).
void AdoptScriptObject(TLuaObjectWrapper* object, lua_State* L = nullptr);

}  // namespace TL50
