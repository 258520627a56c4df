// Script call and thread-switch costs: a Lua call of a bound engine method
// against a raw lua_CFunction doing the same work, and one park plus resume
// of a script thread on its own machine stack.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "core/script/cstack_coroutine.h"
#include "core/script/script.h"
#include "core/script/script_binding.h"

namespace {

using namespace TL50;

constexpr int kCallsPerRun = 1000;

class TAdder {
 public:
  int Add(int a, int b) { return a + b; }
};

int RawAdd(lua_State* L) {
  const int a = static_cast<int>(lua_tonumber(L, 1));
  const int b = static_cast<int>(lua_tonumber(L, 2));
  lua_pushnumber(L, a + b);
  return 1;
}

// Calls the global "f" kCallsPerRun times per iteration from one Lua loop.
void RunCallLoop(benchmark::State& state, TScript& script) {
  lua_State* L = script.GetOwnState();
  luaL_loadstring(L, "local f = f local s = 0 for i = 1, 1000 do s = f(i, 2) end return s");
  const int loop = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
    lua_call(L, 0, 1);
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  state.counters["per_call"] = benchmark::Counter(static_cast<double>(kCallsPerRun),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

void BM_BoundMethodCall(benchmark::State& state) {
  TScript script;
  TAdder adder;
  RegisterScriptFunction(script.GetOwnState(), "f", &adder, &TAdder::Add);
  RunCallLoop(state, script);
}
BENCHMARK(BM_BoundMethodCall);

void BM_RawFunctionCall(benchmark::State& state) {
  TScript script;
  lua_register(script.GetOwnState(), "f", &RawAdd);
  RunCallLoop(state, script);
}
BENCHMARK(BM_RawFunctionCall);

int Park(lua_State* L) { return ScriptYield(L, 0); }

void BM_ThreadParkAndResume(benchmark::State& state) {
  TScript script;
  lua_State* L = script.GetOwnState();
  lua_register(L, "Park", &Park);
  lua_State* thread = lua_newthread(L);
  TCStackCoroutine coroutine(thread, kCStackMinimumSize);
  luaL_loadstring(thread, "while true do Park() end");
  coroutine.Resume(0);  // runs to the first park
  for (auto _ : state) {
    benchmark::DoNotOptimize(coroutine.Resume(0));
  }
  lua_settop(L, 0);
}
BENCHMARK(BM_ThreadParkAndResume);

}  // namespace
