// Script call and thread-switch costs: a Lua call of a bound engine method
// against a raw lua_CFunction doing the same work, and the path a script
// thread takes each pass: TScript::Resume of a script whose coroutine is
// parked inside a bound engine call, with 1, 100 and 10,000 such scripts
// parked on one state.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

// Calls the global "f" kCallsPerRun times per iteration from one Lua loop
// that the script runs, as it runs every script function.
void RunCallLoop(benchmark::State& state, TScript& script) {
  lua_State* L = script.GetOwnState();
  luaL_loadstring(L, "local f = f local s = 0 for i = 1, 1000 do s = f(i, 2) end return s");
  const int loop = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
    script.RunFunction(0, 1);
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

// The engine function a script thread waits in, as the window script's
// message wait does.
class TWaiter {
 public:
  int Wait(lua_State* L) { return ScriptYield(L, 0); }
};

// state.range(0) scripts on one state, each with its coroutine parked in
// "Wait"; the scripts to resume each pass are chosen by `next`.
template <class Next>
void ResumeParkedScripts(benchmark::State& state, Next next) {
  const int count = static_cast<int>(state.range(0));
  TScript owner;
  TWaiter waiter;
  RegisterScriptFunction(owner.GetOwnState(), "Wait", &waiter, &TWaiter::Wait);
  std::vector<std::unique_ptr<TScript>> scripts;
  scripts.reserve(count);
  for (int i = 0; i < count; ++i) {
    scripts.push_back(std::make_unique<TScript>(owner.GetOwnState()));
    scripts.back()->DoLuaString("return function() while true do Wait() end end");
    if (!scripts.back()->IsYielded()) {
      state.SkipWithError("a script thread did not park");
      return;
    }
  }
  int index = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scripts[index]->Resume(0));
    index = next(index, count);
  }
  state.counters["threads"] = count;
}

void BM_ResumeOneOfManyParked(benchmark::State& state) {
  ResumeParkedScripts(state, [](int, int) { return 0; });
}
BENCHMARK(BM_ResumeOneOfManyParked)->Arg(1)->Arg(100)->Arg(10000);

void BM_ResumeEachOfManyParked(benchmark::State& state) {
  ResumeParkedScripts(state, [](int index, int count) { return index + 1 == count ? 0 : index + 1; });
}
BENCHMARK(BM_ResumeEachOfManyParked)->Arg(1)->Arg(100)->Arg(10000);

// The bare machine-stack switch, for comparison: one park and resume with
// nothing of the script runtime around it.
int Park(lua_State* L) { return ScriptYield(L, 0); }

void BM_ThreadParkAndResume(benchmark::State& state) {
  TScript script;
  lua_State* L = script.GetOwnState();
  lua_register(L, "Park", &Park);
  lua_State* thread = lua_newthread(L);
  TCStackCoroutine coroutine(thread, kCStackReserveSize);
  luaL_loadstring(thread, "while true do Park() end");
  coroutine.Resume(0);  // runs to the first park
  for (auto _ : state) {
    benchmark::DoNotOptimize(coroutine.Resume(0));
  }
  lua_settop(L, 0);
}
BENCHMARK(BM_ThreadParkAndResume);

}  // namespace
