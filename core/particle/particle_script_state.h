// What a particle script state knows of the engine: which system its engine
// functions act on, and the member handles that stand for parts of a
// particle record.
//
// Main thread only.
#pragma once

#include <cstdint>

#include <lua.hpp>

namespace TL50 {

class TLuaParticleSystem;

// The systems of one script state: the one whose Init, Load or Update is
// running, else the one initialised last.
struct TParticleStateLink {
  TLuaParticleSystem* current = nullptr;
  TLuaParticleSystem* fallback = nullptr;

  TLuaParticleSystem* Active() const { return current ? current : fallback; }
};

// The link of L's state, made on first use (the state owns it).
TParticleStateLink* GetParticleStateLink(lua_State* L);

// Makes the system the active one of the link until the scope ends.
class TActiveParticleSystem {
 public:
  TActiveParticleSystem(TParticleStateLink* link, TLuaParticleSystem* system)
      : mLink(link), mPrevious(link ? link->current : nullptr) {
    if (mLink) mLink->current = system;
  }
  ~TActiveParticleSystem() {
    if (mLink) mLink->current = mPrevious;
  }
  TActiveParticleSystem(const TActiveParticleSystem&) = delete;
  TActiveParticleSystem& operator=(const TActiveParticleSystem&) = delete;

 private:
  TParticleStateLink* mLink;
  TLuaParticleSystem* mPrevious;
};

// Member handles: 4-byte userdata, the low 16 bits a signed base, the high
// 16 bits an unsigned size, with the state's member metatable (the table
// the global "ParticleMemberMT" holds when the state is made).
//
// Makes the member metatable: an empty table stored as the global
// "ParticleMemberMT" and kept by the state.
void CreateMemberMetatable(lua_State* L);
void PushMemberHandle(lua_State* L, int32_t base, int32_t size);
// Reads the handle at the index; false for any other value.
bool ReadMemberHandle(lua_State* L, int index, int32_t* base, int32_t* size);

// The script functions of the engine, bound to the link.
void RegisterParticleScriptFunctions(lua_State* L, TParticleStateLink* link);
// RandomFloat and RandomRange over the shared particle generator.
void RegisterParticleRandomFunctions(lua_State* L);

}  // namespace TL50
