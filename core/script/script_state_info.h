// What the scripting runtime keeps about one Lua state (a main thread and all
// the coroutines that share its globals): the main thread, the script that
// set the state up, the scripts acting on its threads, the runs in progress
// and what scripts deleted during a run have left to be done.
//
// It is reached from any thread of the state through the state's allocator,
// so that bound engine calls find their script without a table walk.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <lua.hpp>

namespace TL50 {

class TCStackCoroutine;
class TLuaObjectWrapper;
class TScript;
class TScriptRun;

// What a script deleted while code of its state was running leaves for the
// moment no code runs any more: its coroutine child, its argument wrappers
// and, when it owned the state, the state itself.
struct TDeferredScriptEnd {
  TScript* child = nullptr;
  std::vector<TLuaObjectWrapper*> owned;
  lua_State* closeState = nullptr;
};

struct TScriptStateInfo {
  lua_Alloc previousAlloc = nullptr;  // allocator of an adopted state, else null
  void* previousUserData = nullptr;
  lua_State* mainState = nullptr;
  TScript* owner = nullptr;           // the script that made or adopted the state
  // The script acting on each thread (the first one, when several share a
  // thread); coroutines made by Lua code have none.
  std::unordered_map<lua_State*, TScript*> scripts;
  // Coroutines made by Lua code on machine stacks, by thread
  // (script_coroutines.h).
  std::unordered_map<lua_State*, TCStackCoroutine*> madeCoroutines;
  // Scripts that hold argument wrappers, the only ones a sweep visits.
  std::vector<TScript*> owningScripts;
  // Every run of a script on this state in progress, on any machine stack.
  TScriptRun* runs = nullptr;
  std::vector<TDeferredScriptEnd> deferred;
  // The owner is gone: the block goes once the deferred ends are done.
  bool orphaned = false;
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
