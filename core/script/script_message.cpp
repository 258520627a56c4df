/*
 * Gives TMessage a Lua face. LuaPushMessage wraps a message pointer in a full userdata tagged with
 * the registry metatable. MessageSlot recognises such userdata by comparing metatables, and the
 * metatable's __index and __gc read the kind and name and delete the message. TLuaMessageWrapper
 * copies a posted message's fields and keeps a reference to its userdata, so it can push it back
 * later.
 */
#include "core/script/script_message.h"

#include <cstring>

namespace TL50 {

namespace {

// Accepts only a full userdata whose metatable is the registry's message table. lua_getmetatable
// pushes nothing when there is none, so the early return leaves the stack unchanged; the other
// path pops both tables.
TMessage** MessageSlot(lua_State* L, int index) {
  void* block = lua_touserdata(L, index);
  if (!block || lua_islightuserdata(L, index) || !lua_getmetatable(L, index)) return nullptr;
  lua_getfield(L, LUA_REGISTRYINDEX, kMessageMetatableName);
  const bool isMessage = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return isMessage ? static_cast<TMessage**>(block) : nullptr;
}

int MessageIndex(lua_State* L) {
  TMessage** slot = MessageSlot(L, 1);
  // A non-message or an emptied slot gives no result at all.
  if (!slot || !*slot) return 0;
  const char* key = lua_tostring(L, 2);
  // Only "type" and "name" are answered; any other key, a number included, yields nil.
  if (key && std::strcmp(key, "type") == 0) {
    lua_pushnumber(L, (*slot)->GetKind());
  } else if (key && std::strcmp(key, "name") == 0) {
    lua_pushstring(L, (*slot)->GetName().CStr());
  } else {
    lua_pushnil(L);
  }
  return 1;
}

int MessageCollect(lua_State* L) {
  TMessage** slot = MessageSlot(L, 1);
  if (slot && *slot) {
    // Nulling the slot after the delete makes later lookups and a repeated collect see an empty
    // slot instead of a freed message.
    delete *slot;
    *slot = nullptr;
  }
  return 0;
}

}  // namespace

TMessage* TMessage::Create() { return new TMessage(kGeneric, TString(""), nullptr); }

// The factory's address is unique to this class, so it serves as the class id without any table.
const void* TMessage::GetClassId() { return reinterpret_cast<const void*>(&TMessage::Create); }

TMessage::~TMessage() = default;

TLuaMessageWrapper::TLuaMessageWrapper(lua_State* L) : TMessage(kGeneric, TString(""), nullptr) {
  // A value on top that is not a message leaves the generic kind, empty name and null source.
  if (TMessage* message = LuaArgMessage(L, -1)) {
    mKind = message->GetKind();
    mName = message->GetName();
    mSource = message->GetSource();
  }
  mReference = new TLuaMessage(L);
}

TLuaMessageWrapper::~TLuaMessageWrapper() { delete mReference; }

const void* TLuaMessageWrapper::GetClassId() {
  return reinterpret_cast<const void*>(&TLuaMessageWrapper::GetClassId);
}

void CreateMessageMetatable(lua_State* L) {
  // Because of the existence check, LuaPushMessage can call this on every push and the table is
  // built only once per state.
  lua_getfield(L, LUA_REGISTRYINDEX, kMessageMetatableName);
  const bool exists = lua_istable(L, -1);
  lua_pop(L, 1);
  if (exists) return;
  lua_newtable(L);
  lua_pushcfunction(L, &MessageCollect);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, &MessageIndex);
  lua_setfield(L, -2, "__index");
  lua_setfield(L, LUA_REGISTRYINDEX, kMessageMetatableName);
}

void LuaPushMessage(lua_State* L, TMessage* message) {
  CreateMessageMetatable(L);
  // The userdata holds only the pointer; its __gc deletes the message, so from here the message
  // belongs to Lua.
  auto** slot = static_cast<TMessage**>(lua_newuserdata(L, sizeof(TMessage*)));
  *slot = message;
  lua_getfield(L, LUA_REGISTRYINDEX, kMessageMetatableName);
  lua_setmetatable(L, -2);
}

TMessage* LuaArgMessage(lua_State* L, int index) {
  TMessage** slot = MessageSlot(L, index);
  return slot ? *slot : nullptr;
}

}  // namespace TL50
