/*
 * Hangs a TScriptStateInfo block on a Lua state through its allocator's user data, so any thread
 * of the state finds it with lua_getallocf. NewScriptState builds a state with the block from the
 * start. AttachScriptStateInfo wraps an existing state's allocator, and DetachScriptStateInfo
 * restores it. FindScriptOfState tries the running C-stack coroutine, then the main thread's
 * owner, then the per-thread map, then the owner.
 */
#include "core/script/script_state_info.h"

#include <cstdlib>

#include "core/script/cstack_coroutine.h"
#include "core/script/script.h"

namespace TL50 {

namespace {

// An adopted state's allocator is called through. Otherwise the lua_Alloc contract holds: size 0
// frees and returns null, and any other size reallocates, with realloc of null allocating.
void* ScriptStateAlloc(void* userData, void* block, size_t oldSize, size_t newSize) {
  auto* info = static_cast<TScriptStateInfo*>(userData);
  if (info->previousAlloc) return info->previousAlloc(info->previousUserData, block, oldSize, newSize);
  if (newSize == 0) {
    std::free(block);
    return nullptr;
  }
  return std::realloc(block, newSize);
}

}  // namespace

lua_State* NewScriptState(TScriptStateInfo** infoOut) {
  auto* info = new TScriptStateInfo();
  lua_State* L = lua_newstate(&ScriptStateAlloc, info);
  if (!L) {
    delete info;
    *infoOut = nullptr;
    return nullptr;
  }
  info->mainState = L;
  *infoOut = info;
  return L;
}

TScriptStateInfo* AttachScriptStateInfo(lua_State* L, bool* created) {
  *created = false;
  // An existing block comes back with created left false, so a second attach never wraps the
  // allocator twice.
  if (TScriptStateInfo* info = GetScriptStateInfo(L)) return info;
  auto* info = new TScriptStateInfo();
  info->previousAlloc = lua_getallocf(L, &info->previousUserData);
  // A state handed over from outside: its main thread is L when L says so.
  info->mainState = lua_pushthread(L) == 1 ? L : nullptr;
  lua_pop(L, 1);
  // lua_pushthread returns 1 only on the main thread; when L is some other thread it is recorded
  // as the main state anyway.
  if (!info->mainState) info->mainState = L;
  // The previous allocator is saved before the swap, so memory it handed out is still freed by it
  // through the forwarding path.
  lua_setallocf(L, &ScriptStateAlloc, info);
  *created = true;
  return info;
}

void DetachScriptStateInfo(lua_State* L, TScriptStateInfo* info) {
  // The original allocator goes back before the block is freed, since ScriptStateAlloc reads the
  // block on every allocation.
  lua_setallocf(L, info->previousAlloc, info->previousUserData);
  delete info;
}

void DeleteScriptStateInfo(TScriptStateInfo* info) { delete info; }

TScriptStateInfo* GetScriptStateInfo(lua_State* L) {
  void* userData = nullptr;
  // A state counts as set up by the runtime exactly when its allocator function is
  // ScriptStateAlloc.
  return lua_getallocf(L, &userData) == &ScriptStateAlloc ? static_cast<TScriptStateInfo*>(userData)
                                                           : nullptr;
}

TScript* FindScriptOfState(lua_State* L) {
  TScriptStateInfo* info = GetScriptStateInfo(L);
  if (!info) return nullptr;
  // A bound call from a script thread: the thread running now is L.
  TCStackCoroutine* running = TCStackCoroutine::GetRunning();
  // The running C-stack coroutine is checked first, and its owner wins when its state is L.
  if (running && running->GetState() == L && running->GetOwner()) {
    return static_cast<TScript*>(running->GetOwner());
  }
  if (L == info->mainState && info->owner) return info->owner;
  const auto found = info->scripts.find(L);
  // Threads with no entry, such as coroutines made by Lua code, fall back to the owner, which may
  // be null.
  return found != info->scripts.end() ? found->second : info->owner;
}

lua_State* GetMainLuaState(lua_State* L) {
  TScriptStateInfo* info = GetScriptStateInfo(L);
  return info ? info->mainState : L;
}

}  // namespace TL50
