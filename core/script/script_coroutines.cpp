#include "core/script/script_coroutines.h"

#include "core/script/cstack_coroutine.h"
#include "core/script/script_state_info.h"

namespace TL50 {

namespace {

// The record of a script-made coroutine: a full userdata at the bottom of
// its thread's stack, below everything the thread runs. The thread's stack
// keeps the record alive while the thread is reachable; the record's
// environment holds the thread, so that when both are garbage the thread is
// still whole while the record's __gc unwinds a parked coroutine. The
// state's info finds the coroutine by thread.
constexpr char kRecordMetatable[] = "trellis.ScriptCoroutine";

struct TCoroutineRecord {
  TCStackCoroutine* coroutine;
};

int CollectRecord(lua_State* L) {
  auto* record = static_cast<TCoroutineRecord*>(lua_touserdata(L, 1));
  if (record && record->coroutine) {
    TCStackCoroutine* coroutine = record->coroutine;
    record->coroutine = nullptr;
    if (TScriptStateInfo* info = GetScriptStateInfo(L)) info->madeCoroutines.erase(coroutine->GetState());
    delete coroutine;
  }
  return 0;
}

// The coroutine of a thread made by the library, or null for any other
// thread.
TCStackCoroutine* CoroutineOf(lua_State* L, lua_State* thread) {
  TScriptStateInfo* info = GetScriptStateInfo(L);
  if (!info) return nullptr;
  const auto found = info->madeCoroutines.find(thread);
  return found != info->madeCoroutines.end() ? found->second : nullptr;
}

// Lua's own version of the running function (upvalue 1), for a thread the
// library did not make: called with every argument, its results returned.
int CallLuasOwn(lua_State* L, int resultCount) {
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, resultCount);
  return lua_gettop(L);
}

// Resumes with the count arguments on L's top; their results replace them.
// Returns the count of results, or -1 with the error value on L's top.
int ResumeOn(lua_State* L, lua_State* thread, TCStackCoroutine* coroutine, int count) {
  if (!lua_checkstack(thread, count + 1)) {
    lua_pushliteral(L, "too many arguments to resume");
    return -1;
  }
  lua_xmove(L, thread, count);
  const int status = coroutine->Resume(count);
  const int results = coroutine->GetTransferCount();
  if (status != 0 && status != LUA_YIELD) {
    lua_xmove(thread, L, 1);
    return -1;
  }
  if (!lua_checkstack(L, results + 1)) {
    lua_pop(thread, results);
    lua_pushliteral(L, "too many results to resume");
    return -1;
  }
  lua_xmove(thread, L, results);
  return results;
}

// coroutine.create (f): a thread with f on a machine stack of its own.
int Create(lua_State* L) {
  luaL_argcheck(L, lua_isfunction(L, 1) && !lua_iscfunction(L, 1), 1, "Lua function expected");
  lua_State* thread = lua_newthread(L);
  auto* record = static_cast<TCoroutineRecord*>(lua_newuserdata(L, sizeof(TCoroutineRecord)));
  record->coroutine = nullptr;
  luaL_getmetatable(L, kRecordMetatable);
  lua_setmetatable(L, -2);
  lua_createtable(L, 1, 0);
  lua_pushvalue(L, -3);
  lua_rawseti(L, -2, 1);
  lua_setfenv(L, -2);
  TScriptStateInfo* info = GetScriptStateInfo(L);
  if (!info) return luaL_error(L, "coroutine.create: not a script state");
  record->coroutine = new TCStackCoroutine(thread, 0, false);
  info->madeCoroutines[thread] = record->coroutine;
  lua_xmove(L, thread, 1);
  lua_pushvalue(L, 1);
  lua_xmove(L, thread, 1);
  return 1;
}

// coroutine.resume (co, ...): true and the values yielded or returned, or
// false and the error.
int Resume(lua_State* L) {
  lua_State* thread = lua_tothread(L, 1);
  luaL_argcheck(L, thread, 1, "coroutine expected");
  TCStackCoroutine* coroutine = CoroutineOf(L, thread);
  if (!coroutine) return CallLuasOwn(L, LUA_MULTRET);
  const int results = ResumeOn(L, thread, coroutine, lua_gettop(L) - 1);
  lua_pushboolean(L, results >= 0);
  lua_insert(L, results >= 0 ? -(results + 1) : -2);
  return results >= 0 ? results + 1 : 2;
}

// The function coroutine.wrap hands out: resumes its thread (upvalue 1) and
// raises its errors.
int ResumeWrapped(lua_State* L) {
  lua_State* thread = lua_tothread(L, lua_upvalueindex(1));
  TCStackCoroutine* coroutine = CoroutineOf(L, thread);
  if (!coroutine) return luaL_error(L, "cannot resume dead coroutine");
  const int results = ResumeOn(L, thread, coroutine, lua_gettop(L));
  if (results < 0) {
    if (lua_isstring(L, -1)) {
      luaL_where(L, 1);
      lua_insert(L, -2);
      lua_concat(L, 2);
    }
    return lua_error(L);
  }
  return results;
}

int Wrap(lua_State* L) {
  Create(L);
  lua_pushcclosure(L, &ResumeWrapped, 1);
  return 1;
}

// coroutine.status (co).
int Status(lua_State* L) {
  lua_State* thread = lua_tothread(L, 1);
  luaL_argcheck(L, thread, 1, "coroutine expected");
  TCStackCoroutine* coroutine = CoroutineOf(L, thread);
  if (!coroutine) return CallLuasOwn(L, 1);
  if (coroutine->IsFinished()) {
    lua_pushliteral(L, "dead");
  } else if (coroutine->IsActive()) {
    if (L == thread) {
      lua_pushliteral(L, "running");
    } else {
      lua_pushliteral(L, "normal");
    }
  } else {
    lua_pushliteral(L, "suspended");
  }
  return 1;
}

int Yield(lua_State* L) { return ScriptYield(L, lua_gettop(L)); }

// coroutine[name] = the C function, with Lua's own version as upvalue 1.
void ReplaceWrapping(lua_State* L, const char* name, lua_CFunction function) {
  lua_getfield(L, -1, name);
  lua_pushcclosure(L, function, 1);
  lua_setfield(L, -2, name);
}

}  // namespace

void InstallScriptCoroutines(lua_State* L, bool withMachineStacks) {
  lua_getglobal(L, "coroutine");
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  lua_pushcfunction(L, &Yield);
  lua_setfield(L, -2, "yield");
  if (withMachineStacks) {
    if (luaL_newmetatable(L, kRecordMetatable)) {
      lua_pushcfunction(L, &CollectRecord);
      lua_setfield(L, -2, "__gc");
    }
    lua_pop(L, 1);
    lua_pushcfunction(L, &Create);
    lua_setfield(L, -2, "create");
    lua_pushcfunction(L, &Wrap);
    lua_setfield(L, -2, "wrap");
    ReplaceWrapping(L, "resume", &Resume);
    ReplaceWrapping(L, "status", &Status);
  }
  lua_pop(L, 1);
}

}  // namespace TL50
