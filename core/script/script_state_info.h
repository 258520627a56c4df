// What the scripting runtime keeps about one Lua state (a main thread and all
// the coroutines that share its globals): the main thread, the script that
// set the state up and every TScript acting on one of its threads.
//
// It is reached from any thread of the state through the state's allocator,
// so that bound engine calls find their script without a table lookup.
#pragma once

#include <cstdint>
#include <vector>

#include <lua.hpp>

namespace TL50 {

class TScript;

struct TScriptStateInfo {
  lua_Alloc previousAlloc = nullptr;  // allocator of an adopted state, else null
  void* previousUserData = nullptr;
  lua_State* mainState = nullptr;
  TScript* owner = nullptr;           // the script that made or adopted the state
  std::vector<TScript*> scripts;      // live scripts on threads of this state
  TScript* lastFound = nullptr;
};

// A new Lua state whose allocator carries a new info block (freed by
// DeleteScriptStateInfo after lua_close).
lua_State* NewScriptState(TScriptStateInfo** info);
// Puts an info block behind a state made elsewhere; its allocator is kept and
// called through. Returns the existing block when the state has one.
TScriptStateInfo* AttachScriptStateInfo(lua_State* L, bool* created);
// Gives an adopted state its own allocator back and frees the block.
void DetachScriptStateInfo(lua_State* L, TScriptStateInfo* info);
void DeleteScriptStateInfo(TScriptStateInfo* info);

// The block of the state L belongs to; null for states the runtime did not
// set up.
TScriptStateInfo* GetScriptStateInfo(lua_State* L);

// The script whose own state is L; otherwise the script that set the state
// up (for coroutines made by Lua code); null for foreign states.
TScript* FindScriptOfState(lua_State* L);

// The main thread of L's state (L itself for foreign states).
lua_State* GetMainLuaState(lua_State* L);

}  // namespace TL50
