/*
 * Tests the layer that exposes C++ member functions to Lua through RegisterScriptFunction and its
 * closure helpers. It covers argument and result conversion by declared type, calls to a destroyed
 * object, how long a table argument lives, the native call depth counter, closure upvalue layout
 * and the TLuaTable readers. Each test builds its own TScript and reads results back through
 * Global as text, so every expected value is written in its tostring form.
 */
#include "core/script/script_binding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/script/lua_wrappers.h"
#include "core/script/script.h"
#include "script_test_support.h"

namespace TL50 {
namespace {

// Each method hands back its converted argument or a fixed value, so a test sees exactly what the
// binding produced; calls counts only the invocations of Nothing.
class TBoundObject {
 public:
  TString EchoStr(TString value) { return value; }
  bool EchoBool(bool value) { return value; }
  int EchoInt(int value) { return value; }
  float EchoFloat(float value) { return value; }
  // The largest unsigned int, which the cases expect to reach Lua as 4294967295 rather than as a
  // negative number.
  unsigned int AllBits() const { return 0xFFFFFFFFu; }
  bool IsTable(TLuaTable* table) { return table != nullptr; }
  int Sum(int a, int b) { return a + b; }
  void Nothing() { ++calls; }
  // A method taking lua_State* reads the Lua stack itself and pushes its argument count, so Raw(1,
  // nil, 3) yields 3 because the nil in the middle still counts.
  int Raw(lua_State* L) {
    lua_pushinteger(L, lua_gettop(L));
    return 1;
  }

  int calls = 0;
};

// Every method goes to a global of the same name, all bound to the one object.
void RegisterBoundObject(lua_State* L, TBoundObject* object) {
  RegisterScriptFunction(L, "EchoStr", object, &TBoundObject::EchoStr);
  RegisterScriptFunction(L, "EchoBool", object, &TBoundObject::EchoBool);
  RegisterScriptFunction(L, "EchoInt", object, &TBoundObject::EchoInt);
  RegisterScriptFunction(L, "EchoFloat", object, &TBoundObject::EchoFloat);
  RegisterScriptFunction(L, "AllBits", object, &TBoundObject::AllBits);
  RegisterScriptFunction(L, "IsTable", object, &TBoundObject::IsTable);
  RegisterScriptFunction(L, "Sum", object, &TBoundObject::Sum);
  RegisterScriptFunction(L, "Nothing", object, &TBoundObject::Nothing);
  RegisterScriptFunction(L, "Raw", object, &TBoundObject::Raw);
}

using ScriptBindingTest = ScriptFixture;

TEST_F(ScriptBindingTest, ConvertsArgumentsAndResultsByDeclaredType) {
  struct Case {
    const char* expression;
    const char* expected;
  };
  // The expected results trace the conversions. A string argument takes numbers, but a table or a
  // missing argument becomes empty text, and extra arguments are dropped. A bool is false only for
  // nil or absence, since 0 and '' are true in Lua. An int truncates toward zero and clamps, so
  // 1e20 gives 2147483647, and a missing int reads as 0, so Sum(2) is 2 + 0.
  const Case cases[] = {
      {"EchoStr(3)", "3"},            {"EchoStr({})", ""},           {"EchoStr()", ""},
      {"EchoStr('a', 'b')", "a"},     {"EchoBool(0)", "true"},       {"EchoBool('')", "true"},
      {"EchoBool(nil)", "false"},     {"EchoBool()", "false"},       {"EchoInt(2.9)", "2"},
      {"EchoInt(-2.9)", "-2"},        {"EchoInt('7')", "7"},         {"EchoInt({})", "0"},
      {"EchoInt(1e20)", "2147483647"}, {"EchoFloat(0.5)", "0.5"},    {"AllBits()", "4294967295"},
      {"IsTable({})", "true"},        {"IsTable('t')", "false"},     {"Sum(2)", "2"},
      {"Sum(2, 3, 4)", "5"},          {"select('#', Nothing(1, 2))", "0"},
      {"Raw(1, nil, 3)", "3"},
  };
  TScript script;
  TBoundObject object;
  RegisterBoundObject(script.GetLuaState(), &object);
  for (const Case& c : cases) {
    // Nothing is wrapped in select('#') in its case because tostring with no value raises an
    // error.
    const std::string code = std::string("r = tostring(") + c.expression + ")";
    ASSERT_TRUE(script.DoLuaString(code.c_str())) << c.expression;
    EXPECT_EQ(Global(script, "r"), c.expected) << c.expression;
  }
  // Only the select case calls Nothing, and its two extra arguments still count as one call.
  EXPECT_EQ(object.calls, 1);
}

class TMortalObject {
 public:
  int Value() { return 42; }
  TScriptLiveness& GetScriptLiveness() { return mLiveness; }

 private:
  TScriptLiveness mLiveness;
};

TEST_F(ScriptBindingTest, CallToDestroyedObjectReturnsNothingAndLogsOnce) {
  TScript script;
  auto object = std::make_unique<TMortalObject>();
  RegisterScriptFunction(script.GetLuaState(), "Value", object.get(), &TMortalObject::Value);
  ASSERT_TRUE(script.DoLuaString("before = Value()"));
  EXPECT_EQ(Global(script, "before"), "42");

  object.reset();
  ASSERT_TRUE(script.DoLuaString("after = select('#', Value())"));
  EXPECT_EQ(Global(script, "after"), "0");
  const std::string log = LogText();
  const std::string line = "no longer exists";
  ASSERT_NE(log.find(line), std::string::npos);
  // find and rfind agree only when the message appears exactly once in the log.
  EXPECT_EQ(log.find(line), log.rfind(line));
}

// An engine call that takes a table, runs a script callback in between and
// reads the table again: the nested run must not free the argument.
class TTableUser {
 public:
  explicit TTableUser(TScript* script) : mScript(script) {}

  // Reads the field before and after a nested run of Callback, which allocates a table; the
  // expected "box/box" shows the argument was not freed in between.
  TString Use(TLuaTable* table) {
    mTable = table;
    TString before = table->GetString("name", "missing");
    lua_State* L = mScript->GetLuaState();
    lua_getglobal(L, "Callback");
    mScript->RunFunction(0, 0);
    return before.Concat("/").Concat(table->GetString("name", "missing"));
  }

  TLuaTable* mTable = nullptr;

 private:
  TScript* mScript;
};

TEST_F(ScriptBindingTest, TableArgumentLivesUntilItsCallReturns) {
  TScript script;
  TTableUser user(&script);
  lua_State* L = script.GetLuaState();
  RegisterScriptFunction(L, "Use", &user, &TTableUser::Use);
  ASSERT_TRUE(script.DoLuaString("function Callback() local t = {} end; r = Use({ name = 'box' })"));
  EXPECT_EQ(Global(script, "r"), "box/box");

  // Gone once the outermost run has returned: its registry entry is cleared.
  lua_pushlightuserdata(L, user.mTable);
  lua_rawget(L, LUA_REGISTRYINDEX);
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
}

TEST_F(ScriptBindingTest, NativeCallDepthCountsCallsInProgress) {
  struct TDepthProbe {
    int Depth(lua_State* L) {
      lua_pushinteger(L, LuaNativeCallDepth(L));
      return 1;
    }
  } probe;
  TScript script;
  RegisterScriptFunction(script.GetLuaState(), "Depth", &probe, &TDepthProbe::Depth);
  // select(2, ...) skips pcall's success flag; both calls are expected to report depth 1, and the
  // depth is back to 0 once the run ends.
  ASSERT_TRUE(script.DoLuaString("a = Depth(); b = select(2, pcall(Depth))"));
  EXPECT_EQ(Global(script, "a"), "1");
  EXPECT_EQ(Global(script, "b"), "1");
  EXPECT_EQ(LuaNativeCallDepth(script.GetLuaState()), 0);
}

// Closures with further upvalues keep the binding as upvalue 1, where the
// dispatcher reads it; the caller's values follow it in the order pushed.
TEST_F(ScriptBindingTest, ClosureWithFurtherUpvaluesKeepsItsBindingFirst) {
  // Read takes upvalues 2 and 3 and Free takes upvalue 2, because upvalue 1 holds the binding in
  // both closure kinds.
  struct TUpvalueReader {
    int Read(lua_State* L) {
      lua_pushvalue(L, lua_upvalueindex(2));
      lua_pushvalue(L, lua_upvalueindex(3));
      return 2;
    }
    static int Free(lua_State* L) {
      lua_pushvalue(L, lua_upvalueindex(2));
      return 1;
    }
  } reader;
  TScript script;
  lua_State* L = script.GetLuaState();
  lua_pushstring(L, "second");
  lua_pushinteger(L, 3);
  // The two values pushed just above become upvalues 2 and 3 in push order, and the final stack
  // check shows both were consumed.
  PushMemberClosure(L, &reader, &TUpvalueReader::Read, 2);
  lua_setglobal(L, "Read");
  lua_pushstring(L, "free");
  PushFunctionClosure(L, &TUpvalueReader::Free, 1);
  lua_setglobal(L, "Free");
  ASSERT_TRUE(script.DoLuaString("a, b = Read() c = Free()"));
  EXPECT_EQ(Global(script, "a"), "second");
  EXPECT_EQ(Global(script, "b"), "3");
  EXPECT_EQ(Global(script, "c"), "free");
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptBindingTest, TableWrapperReadsFieldsWithDefaults) {
  TScript script;
  lua_State* L = script.GetLuaState();
  ASSERT_TRUE(script.DoLuaString("t = { n = 3, s = 'x', c = { 1, 0.5 }, sub = {}, 'first', 7 }"));
  std::unique_ptr<TLuaTable> table(script.GetGlobalTable("t"));
  ASSERT_TRUE(table);
  // Recorded so the last check proves that every reader left the stack as it found it.
  const int top = lua_gettop(L);
  EXPECT_EQ(table->GetNumber("n", -1), 3);
  EXPECT_EQ(table->GetNumber("missing", -1), -1);
  // A non-number field reads as 0, not as the default, while GetString turns the number 3 into "3"
  // and a table into "".
  EXPECT_EQ(table->GetNumber("s", -1), 0);
  EXPECT_STREQ(table->GetString("n", "d").CStr(), "3");
  EXPECT_STREQ(table->GetString("sub", "d").CStr(), "");
  EXPECT_STREQ(table->GetStringAt(1, "d").CStr(), "first");
  EXPECT_EQ(table->GetNumberAt(2, 0), 7);
  // The array { 1, 0.5 } fills red and green, blue comes out 0 and alpha 1; a non-table field
  // falls back to the default.
  EXPECT_EQ(table->GetColor("c", TColor(0, 0, 0, 1)), TColor(1, 0.5f, 0, 1));
  EXPECT_EQ(table->GetColor("s", TColor(0, 0, 0, 1)), TColor(0, 0, 0, 1));
  // Only the array part counts ('first' and 7), not the named fields.
  EXPECT_EQ(table->GetLength(), 2);
  std::unique_ptr<TLuaTable> sub(table->GetTable("sub"));
  EXPECT_TRUE(sub);
  // A non-table field gives nullptr, so there is nothing to free here.
  EXPECT_EQ(table->GetTable("n"), nullptr);
  table->SetFieldNil("n");
  EXPECT_EQ(table->GetNumber("n", -1), -1);

  // A copy keeps reading the table after the first wrapper is gone.
  TLuaTable copy(*table);
  table.reset();
  EXPECT_STREQ(copy.GetString("s", "").CStr(), "x");
  EXPECT_EQ(lua_gettop(L), top);
}

}  // namespace
}  // namespace TL50
