// The engine functions of particle scripts. Each closure carries the state's
// link and acts on its active system.
#include <cmath>

#include "core/base/debug_log.h"
#include "core/particle/lua_particle_system.h"
#include "core/particle/particle_random.h"
#include "core/particle/particle_script_state.h"
#include "core/script/script_binding.h"

namespace TL50 {

namespace {

// The link is the closure's first upvalue, set by Register. With no link or no active system this
// logs and returns null, and each caller then does nothing.
TLuaParticleSystem* ActiveSystem(lua_State* L) {
  auto* link = static_cast<TParticleStateLink*>(lua_touserdata(L, lua_upvalueindex(1)));
  TLuaParticleSystem* system = link ? link->Active() : nullptr;
  if (!system) WriteLogLine("TLuaParticleSystem: a particle script function was called with no particle system");
  return system;
}

int SetNumParticles(lua_State* L) {
  if (TLuaParticleSystem* system = ActiveSystem(L)) {
    const double count = lua_tonumber(L, 1);
    // Only numbers with magnitude below 9e18 pass, which keeps the int64_t conversion in range;
    // NaN fails the comparison too.
    if (lua_type(L, 1) != LUA_TNUMBER || !(std::fabs(count) < 9.0e18)) {
      WriteLogLine("TLuaParticleSystem: SetNumParticles needs a number of particles");
    } else {
      system->SetNumParticles(int64_t(count));
    }
  }
  return 0;
}

int SetTexture(lua_State* L) {
  if (TLuaParticleSystem* system = ActiveSystem(L)) system->SetTexture(LuaArgStr(L, 1));
  return 0;
}

int CreateParticles(lua_State* L) {
  // A non-number count is ignored silently, before the system is even looked up.
  if (lua_type(L, 1) != LUA_TNUMBER) return 0;
  if (TLuaParticleSystem* system = ActiveSystem(L)) system->CreateParticles(lua_tonumber(L, 1));
  return 0;
}

int Allocate(lua_State* L) {
  TLuaParticleSystem* system = ActiveSystem(L);
  int32_t base = 0;
  // On failure nothing is returned, so the Lua caller sees nil. On success the handle carries the
  // base and the last entry of the member sizes.
  if (!system || !system->Allocate(LuaArgInt(L, 1), &base)) return 0;
  PushMemberHandle(L, base, system->GetMemberSizes().back());
  return 1;
}

int CompileParam(lua_State* L) {
  TLuaParticleSystem* system = ActiveSystem(L);
  if (!system) return 0;
  // Drops extra arguments so the expression tree is the only value, at index 1.
  lua_settop(L, 1);
  return system->CompileParam(L, 1);
}

int GetParticleMemberParts(lua_State* L) {
  int32_t base = 0;
  int32_t size = 0;
  // For anything that is not a member handle, nothing is returned and both Lua results are nil.
  if (!ReadMemberHandle(L, 1, &base, &size)) return 0;
  lua_pushnumber(L, base);
  lua_pushnumber(L, size);
  return 2;
}

int GetParticleCount(lua_State* L) {
  TLuaParticleSystem* system = ActiveSystem(L);
  // Reports 0 when there is no active system.
  lua_pushnumber(L, system ? system->GetCollection().GetLiveCount() : 0);
  return 1;
}

int AccumulateInitStream(lua_State* L) {
  if (TLuaParticleSystem* system = ActiveSystem(L)) system->AccumulateInitStream();
  return 0;
}

int AccumulateAnimStream(lua_State* L) {
  if (TLuaParticleSystem* system = ActiveSystem(L)) system->AccumulateAnimStream();
  return 0;
}

int Done(lua_State* L) {
  if (TLuaParticleSystem* system = ActiveSystem(L)) system->SetDone();
  return 0;
}

template <int N>
int SetRendererOption(lua_State* L) {
  if (TLuaParticleSystem* system = ActiveSystem(L)) {
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Missing arguments read as 0, and slots beyond N stay 0.
    for (int i = 0; i < N; ++i) values[i] = float(lua_tonumber(L, 2 + i));
    system->SetRendererOption(LuaArgStr(L, 1), values);
  }
  return 0;
}

int RandomFloat(lua_State* L) {
  // Scales the 32-bit output to a fraction from 0 up to just under 1.
  lua_pushnumber(L, double(GetParticleRandom().NextUInt32()) * 2.3283063671497593e-10);
  return 1;
}

int RandomRange(lua_State* L) {
  lua_pushnumber(L, GetParticleRandom().RandomRange(LuaArgInt(L, 1), LuaArgInt(L, 2)));
  return 1;
}

void Register(lua_State* L, const char* name, lua_CFunction function, TParticleStateLink* link) {
  // The link becomes upvalue 1 of each closure, where ActiveSystem reads it back, so the link must
  // outlive the Lua state's use of these functions.
  lua_pushlightuserdata(L, link);
  lua_pushcclosure(L, function, 1);
  lua_setglobal(L, name);
}

}  // namespace

// Every name here is a closure over the same link. The library's Lua text calls these names, for
// instance SetBlendMode through SetRendererOption1 and SetTexture through _SetTexture.
void RegisterParticleScriptFunctions(lua_State* L, TParticleStateLink* link) {
  Register(L, "SetRendererOption1", &SetRendererOption<1>, link);
  Register(L, "SetRendererOption2", &SetRendererOption<2>, link);
  Register(L, "SetRendererOption3", &SetRendererOption<3>, link);
  Register(L, "SetRendererOption4", &SetRendererOption<4>, link);
  Register(L, "SetNumParticles", &SetNumParticles, link);
  Register(L, "_SetTexture", &SetTexture, link);
  Register(L, "CreateParticles", &CreateParticles, link);
  Register(L, "Allocate", &Allocate, link);
  Register(L, "CompileParam", &CompileParam, link);
  Register(L, "GetParticleMemberParts", &GetParticleMemberParts, link);
  Register(L, "GetParticleCount", &GetParticleCount, link);
  Register(L, "AccumulateInitStream", &AccumulateInitStream, link);
  Register(L, "AccumulateAnimStream", &AccumulateAnimStream, link);
  Register(L, "Done", &Done, link);
}

void RegisterParticleRandomFunctions(lua_State* L) {
  // Registered without a link, since they draw only from the shared generator and need no system.
  lua_register(L, "RandomFloat", &RandomFloat);
  lua_register(L, "RandomRange", &RandomRange);
}

}  // namespace TL50
