// Particle updates: 10,000 live particles of the demo effect stepped by 12 ms
// through the compiled programs, against the same rules written in plain Lua
// over arrays of numbers. Cost per particle is the "per_particle" counter.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <lua.hpp>

#include "core/file/asset_map.h"
#include "core/particle/lua_particle_system.h"
#include "core/particle/particle_random.h"
#include "core/script/script.h"

namespace {

using namespace TL50;

// Also written as the literal 10000 in the Lua strings below, so changing it means changing those
// too.
constexpr int kParticles = 10000;

// A missing file gives an empty string, and Load then fails and the benchmark is skipped.
std::string DemoEffect() {
  const std::filesystem::path path = std::filesystem::path(TRELLIS_DEMO_DIR) / "fx/demo.lua";
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void PerParticle(benchmark::State& state) {
  // The rate flag divides kParticles times the iteration count by the elapsed time, and kInvert
  // turns that into seconds per particle.
  state.counters["per_particle"] = benchmark::Counter(
      double(kParticles), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CompiledUpdate(benchmark::State& state) {
  // Static, so the file is read once and its buffer outlives every memory-file registration.
  static const std::string effect = DemoEffect();
  RegisterMemoryFile("fx/demo.lua", effect.data(), uint32_t(effect.size()));
  SeedParticleRandomForTests(7);
  TLuaParticleSystem system;
  // The globals are set before Load so the effect reads them; a life of 1e9 seconds keeps every
  // particle alive through any run, so the live count stays at 10000.
  system.GetScript()->DoLuaString("DemoParticles = 10000 DemoLife = 1e9");
  if (!system.Load("fx/demo.lua")) state.SkipWithError("the demo effect did not load");
  // Only the animation program runs from here on.
  system.GetScript()->DoLuaString("CreateParticles(10000) function Update(s) end");
  if (system.GetCollection().GetLiveCount() != kParticles) state.SkipWithError("not every particle was made");
  for (auto _ : state) system.Update(12);
  PerParticle(state);
  RegisterMemoryFile("fx/demo.lua", nullptr, 0);
}
BENCHMARK(BM_CompiledUpdate)->Unit(benchmark::kMicrosecond);

// The demo effect's animation rules over plain Lua arrays.
const char kPlainLuaRules[] = R"(
local n, life, gravity = 10000, 1e9, 320
local px, py, vx, vy, age, r, g, b, a, ux, uy = {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}
for i = 1, n do
  px[i], py[i], vx[i], vy[i], age[i] = 400, 300, math.random() * 100 - 50, -240, 0
  r[i], g[i], b[i], a[i], ux[i], uy[i] = 1, 0.6, 0.2, 1, 0, -1
end
local floor = math.floor
function Step(seconds)
  local half = life / 2
  local i = 1
  while i <= n do
    vy[i] = vy[i] + gravity * seconds
    px[i] = px[i] + vx[i] * seconds
    py[i] = py[i] + vy[i] * seconds
    local t = age[i] + seconds
    age[i] = t
    if t < half then a[i] = 1 elseif t < life then a[i] = 1 - (t - half) / half else a[i] = 0 end
    local s = t < life and 1 + t / life * (0.4 - 1) or 0.4
    ux[i], uy[i] = 0 * s, -1 * s
    if life < t then
      px[i], py[i], vx[i], vy[i], age[i] = px[n], py[n], vx[n], vy[n], age[n]
      r[i], g[i], b[i], a[i], ux[i], uy[i] = r[n], g[n], b[n], a[n], ux[n], uy[n]
      n = n - 1
    else
      i = i + 1
    end
  end
end
)";

// The same step over plain arrays: a particle past its life is overwritten by the last one and i
// is not advanced, so the moved particle is also stepped.
void BM_PlainLuaUpdate(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  if (luaL_dostring(L, kPlainLuaRules) != 0) state.SkipWithError(lua_tostring(L, -1));
  lua_getglobal(L, "Step");
  // luaL_ref pops Step into the registry, so each iteration fetches it by index instead of looking
  // up a global.
  const int step = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, step);
    // 0.012 seconds, the 12 ms step of the compiled benchmark.
    lua_pushnumber(L, 0.012);
    // One argument and no results, so the stack is empty again after each call.
    lua_call(L, 1, 0);
  }
  PerParticle(state);
  lua_close(L);
}
BENCHMARK(BM_PlainLuaUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
