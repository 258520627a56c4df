/*
 * Tests TScript's coroutine task, error reporting, nested function runs, globals and the bundled
 * Lua helpers. ScriptTest runs each case twice, once with SetNoJit(false) and once with
 * SetNoJit(true), labelled by the instantiation below. DoLuaString runs a chunk, and when the
 * chunk returns a function, that function starts as the script's coroutine. Run then resumes it on
 * each task pass until it stops. Every test checks results through Global or the log collected by
 * ScriptFixture.
 */
#include "core/script/script.h"

#include <gtest/gtest.h>

#include <string>

#include "core/script/script_binding.h"
#include "core/script/script_builtins.h"
#include "script_test_support.h"

namespace TL50 {
namespace {

class ScriptTest : public ScriptFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    SetNoJit(GetParam());
  }
};

// Runs task passes the way the task list does, until the task stops.
int RunPassesUntilStopped(TScript& script, int limit) {
  int passes = 0;
  // A time since due of -1 marks a stopped task; a pass counts only when IsReady allows a Run, so
  // the limit caps real passes.
  while (script.GetTimeSinceDue() != -1 && passes < limit) {
    if (script.IsReady(0)) {
      script.Run();
      ++passes;
    }
  }
  return passes;
}

// DoLuaString runs up to the first yield with segments at 1. Passes one and two each add one and
// yield again. Pass three adds the fourth and returns, which stops the task after 3 passes.
TEST_P(ScriptTest, ScriptYieldingNTimesRunsNPlusOneSegments) {
  TScript script;
  ASSERT_TRUE(script.DoLuaString(
      "segments = 0\n"
      "return function() for i = 1, 3 do segments = segments + 1; coroutine.yield() end "
      "segments = segments + 1 end"));
  EXPECT_EQ(lua_gettop(script.GetOwnState()), 0);  // the started function left nothing behind
  EXPECT_TRUE(script.IsYielded());
  EXPECT_EQ(RunPassesUntilStopped(script, 100), 3);
  EXPECT_EQ(Global(script, "segments"), "4");
  EXPECT_FALSE(script.IsYielded());
}

TEST_P(ScriptTest, ErrorInsideCoroutineReachesAlertWithTraceback) {
  TScript script;
  ASSERT_TRUE(script.DoLuaString(
      "function Explode() error('boom in thread') end\n"
      "return function() coroutine.yield(); Explode() end"));
  // One pass resumes after the yield, Explode raises, and the task stops.
  EXPECT_EQ(RunPassesUntilStopped(script, 10), 1);
  const std::string log = LogText();
  EXPECT_NE(log.find("Lua error: "), std::string::npos);
  EXPECT_NE(log.find("boom in thread"), std::string::npos);
  EXPECT_NE(log.find("stack traceback:"), std::string::npos);
  EXPECT_NE(log.find("Explode"), std::string::npos);
}

TEST_P(ScriptTest, RunFunctionWhileSuspendedRunsThroughGetClosure) {
  TScript script;
  ASSERT_TRUE(script.DoLuaString("calls = '' return function() coroutine.yield() end"));
  ASSERT_TRUE(script.IsYielded());
  lua_State* L = script.GetLuaState();
  // Two closures made before either runs keep their own arguments.
  ASSERT_TRUE(script.DoLuaString("function Note(a, b, c) calls = calls .. tostring(a) .. tostring(b) .. tostring(c) .. ';' end"));
  for (int i = 0; i < 2; ++i) {
    lua_getglobal(L, "Note");
    lua_pushinteger(L, i);
    lua_pushnil(L);
    lua_pushstring(L, "z");
    // A return of 0 is the expected result for each run, and the nil in the middle arrives as nil,
    // giving "0nilz;" and "1nilz;".
    EXPECT_EQ(script.RunFunction(3, 0), 0);
  }
  EXPECT_EQ(Global(script, "calls"), "0nilz;1nilz;");
  EXPECT_TRUE(script.IsYielded());  // the coroutine itself was left alone
}

// An engine function that runs a Lua function handed to it through the
// script, from inside the script's running coroutine.
class TNester {
 public:
  explicit TNester(TScript* script) : mScript(script) {}
  // Copies the Lua function argument to the script's current state, runs it for one result and
  // answers whether that result is a function.
  int Run(lua_State* L) {
    lua_pushvalue(L, 1);
    lua_xmove(L, mScript->GetLuaState(), 1);
    mScript->RunFunction(0, 1);
    lua_State* current = mScript->GetLuaState();
    lua_pushboolean(current, lua_isfunction(current, -1));
    // Removes the result under the boolean, so only the boolean stays on the stack.
    lua_remove(current, -2);
    // When the current state is L itself, the boolean is already on L's stack.
    if (current != L) lua_xmove(current, L, 1);
    return 1;
  }

 private:
  TScript* mScript;
};

TEST_P(ScriptTest, FunctionReturnedInsideRunningCoroutineDoesNotReplaceIt) {
  TScript script;
  TNester nester(&script);
  RegisterScriptFunction(script.GetOwnState(), "Nest", &nester, &TNester::Run);
  ASSERT_TRUE(script.DoLuaString(
      "return function() kept = tostring(Nest(function() return function() end end)); "
      "coroutine.yield(); after = 'still running' end"));
  // The nested function returned a function, yet the running coroutine stays, logs "cannot replace
  // it" and finishes after one pass.
  EXPECT_EQ(RunPassesUntilStopped(script, 10), 1);
  EXPECT_EQ(Global(script, "kept"), "true");
  EXPECT_EQ(Global(script, "after"), "still running");
  EXPECT_NE(LogText().find("cannot replace it"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(StackModes, ScriptTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "PlainCoroutines" : "CStackCoroutines";
                         });

using ScriptStateTest = ScriptFixture;

TEST_F(ScriptStateTest, SyntaxErrorsReachAlertAndLuaErrorMessage) {
  TScript script;
  AddFile("scripts/broken.lua", "function (");
  ASSERT_TRUE(script.DoLuaString("function LuaErrorMessage(m) seen = m end"));
  EXPECT_FALSE(script.RunScript("scripts/broken.lua"));
  EXPECT_FALSE(script.DoLuaString("x = = 1"));
  // Both failures leave an empty stack.
  EXPECT_EQ(lua_gettop(script.GetLuaState()), 0);
  const std::string log = LogText();
  EXPECT_NE(log.find("Lua error: scripts/broken.lua:1:"), std::string::npos) << log;
  EXPECT_NE(log.find("DoLuaString x = = 1 Lua Error: "), std::string::npos) << log;
  // LuaErrorMessage, when defined by the script, receives the message for a parse failure.
  EXPECT_NE(Global(script, "seen").find("when parsing"), std::string::npos);
}

TEST_F(ScriptStateTest, RuntimeErrorOfScriptFileIsReportedWithoutLineNumbers) {
  TScript script;
  AddFile("scripts/fails.lua", "local a = 1\nlocal b = nil\nb()\n");
  EXPECT_FALSE(script.RunScript("scripts/fails.lua"));
  const std::string log = LogText();
  EXPECT_NE(log.find("Failed to run script scripts/fails.lua: 2"), std::string::npos) << log;
  EXPECT_EQ(log.find(":3:"), std::string::npos) << log;
  EXPECT_EQ(lua_gettop(script.GetLuaState()), 0);
  EXPECT_FALSE(script.RunScript("scripts/missing.lua"));
}

TEST_F(ScriptStateTest, PackagePathIsSetAsPlainText) {
  TScript script;
  ASSERT_TRUE(script.DoLuaString("p = package.path"));
  EXPECT_EQ(Global(script, "p"), DefaultScriptPackagePath);
  // Quotes and Lua code in the path are kept as plain text and never run, as the read-back shows.
  script.SetPackagePath("it's/?.lua';os=nil;--");
  ASSERT_TRUE(script.DoLuaString("p = package.path"));
  EXPECT_EQ(Global(script, "p"), "it's/?.lua';os=nil;--");
}

TEST_F(ScriptStateTest, GlobalHelpersAndBuiltinFunctions) {
  TScript script;
  script.SetGlobalString("s", "text");
  script.SetGlobalNumber("n", 2.5);
  EXPECT_EQ(Global(script, "s"), "text");
  EXPECT_EQ(script.GetGlobalNumber("n"), 2.5);
  // A missing global reads as 0, and a string global is no table, so GetGlobalTable gives nullptr.
  EXPECT_EQ(script.GetGlobalNumber("none"), 0);
  EXPECT_EQ(script.GetGlobalTable("s"), nullptr);

  ASSERT_TRUE(script.DoLuaString(
      "r = table.concat({ tostring(select('#', toparams({ 1, nil, 3 }))), tostring(select(2, toparams({ 1, nil, 3 }))) }, ',')\n"
      "function DebugOut(text) dumped = text end\n"
      "DumpTable({ a = { b = 1 } })"));
  // toparams keeps holes: three values come back, and the second is nil.
  EXPECT_EQ(Global(script, "r"), "3,nil");
  EXPECT_EQ(Global(script, "dumped"), "Dump Table: \n  a -> {\n    b -> 1\n  }\n");

  lua_State* L = script.GetLuaState();
  // Asks for 4 results left on the stack; each Pop takes the top, so the values come off in
  // reverse.
  ASSERT_TRUE(script.DoLuaString("return 7, 'x', { 0.25, 1 }, false", -1, 4));
  EXPECT_FALSE(script.PopBool());
  // A two-entry color read from the stack has 0 for alpha, unlike GetColor's 1.
  EXPECT_EQ(script.PopColor(), TColor(0.25f, 1, 0, 0));
  EXPECT_STREQ(script.PopString().CStr(), "x");
  EXPECT_EQ(script.PopNumber(), 7);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptStateTest, AssetListSupportWalksMasksAndAtlasGroups) {
  TScript script;
  // The helper source is loaded under its own chunk name before the stubs below replace the engine
  // functions it calls.
  ASSERT_TRUE(script.DoLuaString(kAssetLoaderSupportSource, -1, "assetloadersupport.lua"));
  ASSERT_TRUE(script.DoLuaString(
      "calls = {}\n"
      "names = { ['images/'] = { 'images/a.png', 'images/b.png' }, ['images/big'] = { 'images/big1.png' },\n"
      "          ui = { 'ui/x.png' } }\n"
      "function GetNextFile(pattern, previous, tree)\n"
      "  local list = names[pattern] or {}\n"
      "  if previous == '' then return list[1] or '' end\n"
      "  for i, name in ipairs(list) do if name == previous then return list[i + 1] or '' end end\n"
      "  return ''\n"
      "end\n"
      "function _AddFiles(name, exclude, tree) calls[#calls + 1] = (exclude and '-' or '+') .. name end\n"
      "function _StartAtlas(name) calls[#calls + 1] = '[' .. name end\n"
      "function _EndAtlas() calls[#calls + 1] = ']' end\n"
      "Load({ 'images/*', { '-images/big*' }, AsAtlas({ name = 'a', 'ui' }) })\n"
      "r = table.concat(calls, ',')"));
  EXPECT_EQ(Global(script, "r"), "+images/a.png,+images/b.png,-images/big1.png,[a,+ui/x.png,]");
}

}  // namespace
}  // namespace TL50
