#include "core/script/cstack_coroutine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/script/script.h"
#include "core/script/script_binding.h"
#include "script_test_support.h"

namespace TL50 {
namespace {

// Engine functions of the tests: "Wait" parks the calling thread until the
// test resumes it and answers the values it was resumed with; "RunCallback"
// runs a Lua function through the script, as engine code runs callbacks.
class TWaiter {
 public:
  explicit TWaiter(TScript* script) : mScript(script) {}

  int Wait(lua_State* L) {
    std::string frameLocal(1000, 'x');  // must be freed even if the thread never resumes
    return ScriptYield(L, 0);
  }

  int RunCallback(lua_State* L) {
    lua_pushvalue(L, 1);
    lua_xmove(L, mScript->GetLuaState(), 1);
    const int status = mScript->RunFunction(0, 1);
    lua_State* current = mScript->GetLuaState();
    if (current != L) lua_xmove(current, L, 1);
    if (status != 0) {
      lua_pushstring(L, "callback failed");
      lua_replace(L, -2);
    }
    return 1;
  }

 private:
  TScript* mScript;
};

struct ParkCase {
  const char* name;
  const char* body;  // a coroutine body that parks once and sets result
  const char* resumed;     // result after resuming with 20, 'b'
  const char* plainFailure;  // text in result when plain coroutines cannot park
};

const ParkCase kParkCases[] = {
    {"InsidePcall",
     "local ok, a, b = pcall(function() return Wait() end) result = tostring(ok) .. ':' .. tostring(a) .. ':' .. tostring(b)",
     "true:20:b", "false:attempt to yield across"},
    {"InsideDofile", "local ok, v = pcall(dofile, 'scripts/park.lua') result = tostring(ok) .. ':' .. tostring(v)",
     "true:40", "false:"},
    {"InsideCallbackRunByEngine",
     "result = tostring(RunCallback(function() local a, b = Wait() return a + 1 end))", "21",
     "callback failed"},
};

class CStackCoroutineTest : public ScriptFixture, public ::testing::WithParamInterface<ParkCase> {
 protected:
  // A script with "Wait" and "RunCallback" whose coroutine runs the body
  // (wrapped in the given text) up to its first park.
  void StartBody(const std::string& before, const std::string& after) {
    AddFile("scripts/park.lua", "local a = Wait()\nreturn a * 2\n");
    mScript = std::make_unique<TScript>();
    mWaiter = std::make_unique<TWaiter>(mScript.get());
    RegisterScriptFunction(mScript->GetOwnState(), "Wait", mWaiter.get(), &TWaiter::Wait);
    RegisterScriptFunction(mScript->GetOwnState(), "RunCallback", mWaiter.get(), &TWaiter::RunCallback);
    const std::string chunk = "return function() " + before + GetParam().body + after + " end";
    ASSERT_TRUE(mScript->DoLuaString(chunk.c_str()));
  }

  std::unique_ptr<TWaiter> mWaiter;  // outlives the script, whose unwinding may pass through it
  std::unique_ptr<TScript> mScript;
};

TEST_P(CStackCoroutineTest, ParkedThreadResumesWithValues) {
  StartBody("", "");
  ASSERT_TRUE(mScript->IsYielded());
  const bool viaCallback = std::string(GetParam().name).find("Callback") != std::string::npos;
  EXPECT_EQ(LuaNativeCallDepth(mScript->GetLuaState()), viaCallback ? 2 : 1);

  lua_State* L = mScript->GetLuaState();
  lua_pushinteger(L, 20);
  lua_pushstring(L, "b");
  EXPECT_EQ(mScript->Resume(2), 0);
  EXPECT_EQ(Global(*mScript, "result"), GetParam().resumed);
  EXPECT_FALSE(mScript->IsYielded());
}

TEST_P(CStackCoroutineTest, PlainCoroutinesFailCleanlyAcrossCalls) {
  SetNoJit(true);
  StartBody("", "");
  EXPECT_FALSE(mScript->IsYielded());
  const std::string result = Global(*mScript, "result");
  EXPECT_NE(result.find(GetParam().plainFailure), std::string::npos) << result;
}

TEST_P(CStackCoroutineTest, DestroyingParkedThreadUnwindsAndFreesItsStack) {
  // The body catches errors in a loop: unwinding must still get through.
  StartBody("while true do pcall(function() ", " end) end");
  ASSERT_TRUE(mScript->IsYielded());
  mScript.reset();  // the sanitizer build reports the frame's string if it leaked
}

INSTANTIATE_TEST_SUITE_P(Places, CStackCoroutineTest, ::testing::ValuesIn(kParkCases),
                         [](const ::testing::TestParamInfo<ParkCase>& info) { return info.param.name; });

using CStackCoroutineDirectTest = ScriptFixture;

TEST_F(CStackCoroutineDirectTest, ResumesLikeLuaResume) {
  TScript script;
  lua_State* thread = lua_newthread(script.GetOwnState());
  {
    TCStackCoroutine coroutine(thread, 0);
    ASSERT_EQ(luaL_loadstring(thread, "local a, b = ... local c = coroutine.yield(a + b) return c * 2, 'end'"), 0);
    lua_pushinteger(thread, 1);
    lua_pushinteger(thread, 2);
    ASSERT_EQ(coroutine.Resume(2), LUA_YIELD);
    EXPECT_EQ(lua_tointeger(thread, -1), 3);
    lua_pop(thread, 1);
    lua_pushinteger(thread, 5);
    ASSERT_EQ(coroutine.Resume(1), 0);
    EXPECT_STREQ(lua_tostring(thread, -1), "end");
    EXPECT_EQ(lua_tointeger(thread, -2), 10);
    EXPECT_TRUE(coroutine.IsFinished());
    EXPECT_EQ(coroutine.Resume(0), LUA_ERRRUN);
    EXPECT_STREQ(lua_tostring(thread, -1), "cannot resume dead coroutine");
  }
  lua_pop(script.GetOwnState(), 1);
}

TEST_F(CStackCoroutineDirectTest, DeepRecursionOnTheThreadStackFailsAsALuaError) {
  TScript script;
  ASSERT_TRUE(script.DoLuaString(
      "local function dive(n) local ok, e = pcall(dive, n + 1) if not ok then error(e, 0) end end\n"
      "return function() ok, message = pcall(dive, 0); ok = tostring(ok); coroutine.yield() end"));
  ASSERT_TRUE(script.IsYielded());
  EXPECT_EQ(Global(script, "ok"), "false");
  EXPECT_NE(Global(script, "message").find("overflow"), std::string::npos) << Global(script, "message");
}

// Lua's own limit on nested C calls ends a deep chain of string callbacks,
// each with an 8 KB buffer on the machine stack, as a Lua error; the thread's
// stack holds it and a parked neighbour is untouched.
TEST_F(CStackCoroutineDirectTest, NestedCallbacksEndAtLuasCallLimitWithANeighbourIntact) {
  TScript neighbour;
  ASSERT_TRUE(neighbour.DoLuaString("return function() local mark = 'intact' coroutine.yield() state = mark end"));
  TScript deep;
  ASSERT_TRUE(deep.DoLuaString(
      "local function nest(n) if n == 0 then return 'bottom' end\n"
      "  return (string.gsub('x', 'x', function() return nest(n - 1) end)) end\n"
      "return function() shallow = nest(100) ok, message = pcall(nest, 200) ok = tostring(ok) coroutine.yield() end"));
  ASSERT_TRUE(deep.IsYielded());
  EXPECT_EQ(Global(deep, "shallow"), "bottom");
  EXPECT_EQ(Global(deep, "ok"), "false");
  EXPECT_NE(Global(deep, "message").find("C stack overflow"), std::string::npos) << Global(deep, "message");
  EXPECT_EQ(neighbour.Resume(0), 0);
  EXPECT_EQ(Global(neighbour, "state"), "intact");
}

// Coroutines that scripts make with the coroutine library get machine stacks
// of their own too, wherever they are resumed from.
class ScriptMadeCoroutineTest : public ScriptFixture, public ::testing::WithParamInterface<bool> {
 protected:
  // Runs the chunk on the script's main thread, or (param true) inside the
  // script's own coroutine.
  void Run(TScript& script, const std::string& chunk) {
    const std::string text = GetParam() ? "return function() " + chunk + " end" : chunk;
    ASSERT_TRUE(script.DoLuaString(text.c_str()));
  }
};

// "Hold" parks the calling thread inside an engine call, with a frame whose
// destructor must run however the thread ends.
class THolder {
 public:
  int Hold(lua_State* L) {
    struct TFrame {
      explicit TFrame(int* live) : live(live) { ++*live; }
      ~TFrame() { --*live; }
      int* live;
    } frame(&live);
    return ScriptYield(L, 0);
  }
  int live = 0;
};

constexpr char kPack[] =
    "local function pack(...) local t = {} for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end "
    "return table.concat(t, ',') end ";

TEST_P(ScriptMadeCoroutineTest, YieldAcrossPcallAndEngineCallsWithLuasResults) {
  TScript script;
  THolder holder;
  RegisterScriptFunction(script.GetOwnState(), "Hold", &holder, &THolder::Hold);
  Run(script, std::string(kPack) +
                  "local co = coroutine.create(function(a)\n"
                  "  local ok, b = pcall(function() return coroutine.yield(a + 1) end)\n"
                  "  local c = Hold()\n"
                  "  return b + (c or 0), 'end'\n"
                  "end)\n"
                  "r1 = pack(coroutine.resume(co, 1)) s1 = coroutine.status(co)\n"
                  "r2 = pack(coroutine.resume(co, 10))\n"
                  "r3 = pack(coroutine.resume(co, 5)) s3 = coroutine.status(co)\n"
                  "r4 = pack(coroutine.resume(co))\n"
                  "local w = coroutine.wrap(function() coroutine.yield(1) error({ code = 7 }) end)\n"
                  "w1 = w() local ok, e = pcall(w) w2 = tostring(ok) .. ',' .. tostring(e.code)\n"
                  "local outer\n"
                  "outer = coroutine.create(function()\n"
                  "  local inner = coroutine.create(function() return coroutine.status(outer) end)\n"
                  "  return coroutine.status(outer), select(2, coroutine.resume(inner))\n"
                  "end)\n"
                  "r5 = pack(coroutine.resume(outer))");
  EXPECT_EQ(Global(script, "r1"), "true,2");
  EXPECT_EQ(Global(script, "s1"), "suspended");
  EXPECT_EQ(Global(script, "r2"), "true");
  EXPECT_EQ(Global(script, "r3"), "true,15,end");
  EXPECT_EQ(Global(script, "s3"), "dead");
  EXPECT_EQ(Global(script, "r4"), "false,cannot resume dead coroutine");
  EXPECT_EQ(Global(script, "w1"), "1");
  EXPECT_EQ(Global(script, "w2"), "false,7");
  EXPECT_EQ(Global(script, "r5"), "true,running,normal");
  EXPECT_EQ(holder.live, 0);
}

TEST_P(ScriptMadeCoroutineTest, ParkedCoroutineUnwindsWhenCollectedOrClosed) {
  THolder holder;
  {
    TScript script;
    RegisterScriptFunction(script.GetOwnState(), "Hold", &holder, &THolder::Hold);
    Run(script,
        "for i = 1, 2 do local co = coroutine.create(function() Hold() end) coroutine.resume(co) end\n"
        "kept = coroutine.create(function() while true do pcall(Hold) end end) coroutine.resume(kept)");
    EXPECT_EQ(holder.live, 3);
    ASSERT_TRUE(script.DoLuaString("collectgarbage() collectgarbage()"));
    EXPECT_EQ(holder.live, 1);
  }
  EXPECT_EQ(holder.live, 0);
}

INSTANTIATE_TEST_SUITE_P(Places, ScriptMadeCoroutineTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "InScriptThread" : "OnMainThread";
                         });

TEST_F(CStackCoroutineDirectTest, WithNoJitScriptMadeCoroutinesArePlainLua) {
  SetNoJit(true);
  TScript script;
  ASSERT_TRUE(script.DoLuaString(
      "local co = coroutine.create(function() return pcall(coroutine.yield) end)\n"
      "local ok, inner, message = coroutine.resume(co) r = tostring(inner) .. ':' .. tostring(message)"));
  EXPECT_NE(Global(script, "r").find("false:attempt to yield across"), std::string::npos) << Global(script, "r");
}

}  // namespace
}  // namespace TL50
