// The read-only view of a window's description table: the Lua table a
// script wrote for the window ({ name = "ok", x = 10, label = "OK" }).
//
// Every getter searches the style chain and answers the first value that is
// not nil: the window's own table, then the window script's global
// "gCurrentDefaultStyle", then that table's "parent", its "parent" and so on
// while the value found is a table. The own table's "parent" is not
// followed. A style over something that is not a table reads Lua globals in
// its place.
//
// Values are converted by the window script (TScript::Pop...): a number or
// numeric string for numbers (anything else 0), text for strings, elements 1
// to 4 of a table for colours; booleans by TScript::PopBool, which reads nil
// as false, a number as "not 0" and logs strings and other types (false).
// Every getter leaves the Lua stacks as it found them.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base/color.h"
#include "core/base/tstring.h"

struct lua_State;

namespace TL50 {

class TLuaFunction;
class TLuaTable;
class TScript;

class TWindowStyle {
 public:
  // Neither is owned; both must outlive the style.
  TWindowStyle(TScript& script, const TLuaTable* table) : mScript(script), mTable(table) {}
  virtual ~TWindowStyle() = default;
  TWindowStyle(const TWindowStyle&) = delete;
  TWindowStyle& operator=(const TWindowStyle&) = delete;

  // Leaves the value found on the script's current Lua stack (with whatever
  // the search put below it) and answers true; false with nothing left when
  // the chain has no value. useDefaultStyle false follows the own table's
  // "parent" chain instead of the default style.
  bool PushValue(const TString& key, bool useDefaultStyle);

  double GetNumber(const TString& key, double defaultValue);
  // The number truncated toward zero, kept within the int range.
  int32_t GetInt(const TString& key, int32_t defaultValue);
  TString GetString(const TString& key, const TString& defaultValue);
  TColor GetColor(const TString& key, const TColor& defaultValue);
  bool GetBool(const TString& key, bool defaultValue);
  // A new wrapper (the caller's) around the value found, whatever its type;
  // null when absent.
  TLuaTable* GetTable(const TString& key);
  TLuaFunction* GetFunction(const TString& key);

  TScript& GetScript() const { return mScript; }
  const TLuaTable* GetLuaTable() const { return mTable; }

 private:
  // The search of PushValue on the state L.
  bool Search(lua_State* L, const TString& key, bool useDefaultStyle);

  TScript& mScript;
  const TLuaTable* mTable;
};

}  // namespace TL50
