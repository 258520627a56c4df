/*
 * Keeps two per-state values in the Lua registry, keyed by the addresses of this file's constants:
 * the state's TParticleStateLink, made on first request, and the member metatable. Member handles
 * are 4-byte userdata that pack a base and a size. ReadMemberHandle accepts a handle only when its
 * metatable is the registered table, so CreateMemberMetatable must run before handles are pushed.
 */
#include "core/particle/particle_script_state.h"

#include <cstring>
#include <new>

namespace TL50 {

namespace {

// Registry keys: addresses only this file knows.
const char kLinkKey = 0;
const char kMemberMetatableKey = 0;

void PushRegistryValue(lua_State* L, const void* key) {
  lua_pushlightuserdata(L, const_cast<void*>(key));
  lua_rawget(L, LUA_REGISTRYINDEX);
}

}  // namespace

TParticleStateLink* GetParticleStateLink(lua_State* L) {
  PushRegistryValue(L, &kLinkKey);
  auto* link = static_cast<TParticleStateLink*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  if (link) return link;
  lua_pushlightuserdata(L, const_cast<char*>(&kLinkKey));
  // Placement new puts the link inside a full userdata, and the registry entry keeps that userdata
  // alive for the life of the state.
  link = new (lua_newuserdata(L, sizeof(TParticleStateLink))) TParticleStateLink();
  lua_rawset(L, LUA_REGISTRYINDEX);
  return link;
}

void CreateMemberMetatable(lua_State* L) {
  lua_newtable(L);
  lua_pushlightuserdata(L, const_cast<char*>(&kMemberMetatableKey));
  // The copy goes to the registry and the original to the global, so handles are still recognised
  // after a script replaces ParticleMemberMT.
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_setglobal(L, "ParticleMemberMT");
}

void PushMemberHandle(lua_State* L, int32_t base, int32_t size) {
  // Example: base -3 and size 12 pack as 0x000CFFFD. ReadMemberHandle sign-extends the low half
  // back to -3.
  const uint32_t word = (uint32_t(uint16_t(int16_t(base)))) | (uint32_t(uint16_t(size)) << 16);
  void* block = lua_newuserdata(L, sizeof(uint32_t));
  std::memcpy(block, &word, sizeof(word));
  PushRegistryValue(L, &kMemberMetatableKey);
  if (lua_istable(L, -1)) {
    lua_setmetatable(L, -2);
  } else {
    // Without a registered table the handle gets no metatable, and ReadMemberHandle will refuse
    // it.
    lua_pop(L, 1);
  }
}

bool ReadMemberHandle(lua_State* L, int index, int32_t* base, int32_t* size) {
  // Relative indices become absolute here, because the pushes below would shift them.
  if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + index + 1;
  if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(uint32_t)) return false;
  if (!lua_getmetatable(L, index)) return false;
  PushRegistryValue(L, &kMemberMetatableKey);
  const bool ours = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  if (!ours) return false;
  uint32_t word = 0;
  std::memcpy(&word, lua_touserdata(L, index), sizeof(word));
  *base = int16_t(uint16_t(word & 0xFFFFu));
  *size = int32_t(word >> 16);
  return true;
}

}  // namespace TL50
