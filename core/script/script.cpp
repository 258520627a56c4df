#include "core/script/script.h"

#include <algorithm>

#include "core/base/debug_log.h"
#include "core/base/typed_format.h"
#include "core/file/file_api.h"
#include "core/script/cstack_coroutine.h"
#include "core/script/lua_traceback.h"
#include "core/script/lua_wrappers.h"
#include "core/script/script_code.h"
#include "core/script/script_libs.h"
#include "core/script/script_state_info.h"

namespace TL50 {

const char DefaultScriptPackagePath[] = "?.lua;scripts/?.lua;../?.lua;../../?.lua";

namespace {

constexpr char kScriptGlobal[] = "_SCRIPT";
constexpr char kAlertGlobal[] = "_ALERT";

int LogPanic(lua_State* L) {
  WriteLogLine(TString("Lua panic: ").Concat(LuaErrorText(L, -1)));
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Runs in progress.

TScriptRun::TScriptRun(TScript* script)
    : mScript(script), mInfo(script->mInfo), mStack(TCStackCoroutine::GetRunning()) {
  const bool first = script->mRuns == nullptr;
  mNextOfScript = script->mRuns;
  if (mNextOfScript) mNextOfScript->mPreviousOfScript = this;
  script->mRuns = this;
  mNextOfState = mInfo->runs;
  if (mNextOfState) mNextOfState->mPreviousOfState = this;
  mInfo->runs = this;
  if (first && !mInfo->owningScripts.empty()) script->DeleteOwnedObjects();
}

TScriptRun::~TScriptRun() {
  if (mScript) {
    if (mPreviousOfScript) {
      mPreviousOfScript->mNextOfScript = mNextOfScript;
    } else {
      mScript->mRuns = mNextOfScript;
    }
    if (mNextOfScript) mNextOfScript->mPreviousOfScript = mPreviousOfScript;
    if (!mScript->mRuns && !mInfo->owningScripts.empty()) mScript->DeleteOwnedObjects();
  }
  TScriptStateInfo* info = mInfo;
  if (mPreviousOfState) {
    mPreviousOfState->mNextOfState = mNextOfState;
  } else {
    info->runs = mNextOfState;
  }
  if (mNextOfState) mNextOfState->mPreviousOfState = mPreviousOfState;
  if (!info->deferred.empty()) {
    for (const TScriptRun* run = info->runs; run; run = run->mNextOfState) {
      if (run->IsExecuting()) return;
    }
    TScript::EndDeferredScripts(info);  // may free the info
  }
}

bool TScriptRun::IsExecuting() const { return !mStack || mStack->IsActive(); }

// Every live frame on one machine stack encloses the code running on it.
const TScriptRun* TScript::GetEnclosingRun() const {
  return mRuns && mRuns->mStack == TCStackCoroutine::GetRunning() ? mRuns : nullptr;
}

// ---------------------------------------------------------------------------

TScript::TScript(lua_State* state) : mState(state) {
  Stop();
  bool setUp = false;
  if (!mState) {
    mState = NewScriptState(&mInfo);
    mOwnsInfo = true;
    mInfo->owner = this;
    lua_atpanic(mState, &LogPanic);
    lua_pushlightuserdata(mState, this);
    lua_setglobal(mState, kScriptGlobal);
    setUp = true;
  } else {
    // A state no script has set up yet is this script's; any other keeps
    // its globals and its owner.
    mInfo = AttachScriptStateInfo(mState, &mOwnsInfo);
    if (mOwnsInfo) mInfo->owner = this;
    setUp = mOwnsInfo;
  }
  mMainState = mInfo->mainState;
  Register();
  if (setUp) {
    InitState();
    SetPackagePath(DefaultScriptPackagePath);
  }
}

TScript::TScript(lua_State* thread, TThreadOf of) : mState(thread) {
  Stop();
  mInfo = AttachScriptStateInfo(of.parent, &mOwnsInfo);
  if (mOwnsInfo) {
    // A parent no script has set up: the thread keeps the block and gives it
    // back when it goes.
    mInfo->owner = this;
  }
  mMainState = mInfo->mainState;
  if (mState) Register();
}

void TScript::Register() { mRegistered = mInfo->scripts.emplace(mState, this).second; }

void TScript::Unregister() {
  if (mRegistered) mInfo->scripts.erase(mState);
  mRegistered = false;
  auto& owning = mInfo->owningScripts;
  owning.erase(std::remove(owning.begin(), owning.end(), this), owning.end());
  if (mInfo->owner == this) mInfo->owner = nullptr;
}

namespace {

int CollectGarbage(lua_State* L) {
  lua_gc(L, LUA_GCCOLLECT, 0);
  return 0;
}

// A full collection in protected mode: a finalizer that fails is logged.
void CollectProtected(lua_State* L, const char* who) {
  if (lua_cpcall(L, &CollectGarbage, nullptr) != 0) {
    WriteLogLine(TString::Format("%s: a finalizer failed while the state was collected: ", who)
                     .Concat(LuaErrorText(L, -1)));
    lua_pop(L, 1);
  }
}

}  // namespace

TScript::~TScript() {
  // Runs of this script in progress no longer touch it.
  for (TScriptRun* run = mRuns; run; run = run->mNextOfScript) run->mScript = nullptr;
  const bool busy = HasExecutingRun() || IsChildChainBusy();
  mRuns = nullptr;
  TLuaThread* child = mChild;
  mChild = nullptr;
  std::vector<TLuaObjectWrapper*> owned = TakeOwnedObjects();
  Unregister();
  const bool closesState = mOwnsInfo && mState && mState == mMainState;
  bool stateBusy = false;
  if (closesState) {
    for (const TScriptRun* run = mInfo->runs; run && !stateBusy; run = run->mNextOfState) {
      stateBusy = run->IsExecuting();
    }
  }
  if (busy || stateBusy) {
    // Code of this script or of its state runs now, below this call: what
    // it stands on goes once it has returned.
    TDeferredScriptEnd end;
    end.child = child;
    end.owned = std::move(owned);
    if (closesState) {
      end.closeState = mState;
      mInfo->orphaned = true;
    }
    mInfo->deferred.push_back(std::move(end));
    return;
  }
  delete child;
  for (TLuaObjectWrapper* object : owned) delete object;
  if (closesState) {
    CollectProtected(mState, "TScript");
    lua_close(mState);
    DeleteScriptStateInfo(mInfo);
  } else if (mOwnsInfo) {
    DetachScriptStateInfo(mMainState, mInfo);
  }
}

void TScript::EndDeferredScripts(TScriptStateInfo* info) {
  while (!info->deferred.empty()) {
    std::vector<TDeferredScriptEnd> ends;
    ends.swap(info->deferred);
    for (TDeferredScriptEnd& end : ends) {
      delete end.child;
      for (TLuaObjectWrapper* object : end.owned) delete object;
      if (end.closeState) {
        CollectProtected(end.closeState, "TScript");
        lua_close(end.closeState);
      }
    }
  }
  if (info->orphaned) DeleteScriptStateInfo(info);
}

bool TScript::HasExecutingRun() const {
  for (const TScriptRun* run = mRuns; run; run = run->mNextOfScript) {
    if (run->IsExecuting()) return true;
  }
  return false;
}

bool TScript::IsChildChainBusy() const {
  for (const TScript* child = mChild; child; child = child->mChild) {
    if (child->HasExecutingRun() || child->IsExecuting()) return true;
  }
  return false;
}

void TScript::InitState() {
  OpenScriptLibs(mState);
  RegisterScriptGlobals(mState);
}

const TScript* TScript::Innermost() const {
  const TScript* script = this;
  while (script->mChild) script = script->mChild;
  return script;
}

lua_State* TScript::GetLuaState() const { return Innermost()->mState; }

int32_t TScript::GetOwnStateStatus() const {
  if (mCoroutine) return mCoroutine->IsParked() ? LUA_YIELD : 0;
  return mState ? lua_status(mState) : 0;
}

bool TScript::IsYielded() const { return Innermost()->GetOwnStateStatus() == LUA_YIELD; }

bool TScript::IsExecuting() const {
  if (mCoroutine) return mCoroutine->IsActive();
  if (!mState || mState == mMainState || lua_status(mState) != 0) return false;
  lua_Debug ar;
  return lua_getstack(mState, 0, &ar) != 0;
}

// Code never runs on a suspended coroutine's state: the main thread, which
// shares its globals and is never parked, runs it instead.
lua_State* TScript::WorkState(lua_State* L) const {
  if (L == mMainState) return L;
  const auto found = mInfo->scripts.find(L);
  const int32_t status = found != mInfo->scripts.end() ? found->second->GetOwnStateStatus() : lua_status(L);
  return status == LUA_YIELD ? mMainState : L;
}

bool TScript::IsLiveState(lua_State* L) const {
  return L == mMainState || mInfo->scripts.find(L) != mInfo->scripts.end();
}

void TScript::SetPackagePath(const TString& path) {
  if (path != mPackagePath) {
    mPackagePath = path;
    lua_State* L = mMainState;
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
      lua_pushlstring(L, path.CStr(), static_cast<size_t>(path.ByteLength()));
      lua_setfield(L, -2, "path");
    }
    lua_pop(L, 1);
  }
  if (mChild) mChild->SetPackagePath(path);
}

// Calls the function under argCount arguments on L with "_ALERT" as message
// handler, on L or (when L is suspended) on the main thread. The results, or
// the error value, end up on L, or on the current state when L has gone
// meanwhile (nowhere when the script has gone too).
int32_t TScript::CallProtected(const TScriptRun& run, lua_State* L, int32_t argCount, int32_t resultCount) {
  lua_State* W = WorkState(L);
  if (W != L) {
    lua_checkstack(W, argCount + 2);
    lua_xmove(L, W, argCount + 1);
  }
  const int handlerIndex = lua_gettop(W) - argCount;
  lua_getglobal(W, kAlertGlobal);
  lua_insert(W, handlerIndex);
  const int32_t status = lua_pcall(W, argCount, resultCount, handlerIndex);
  lua_remove(W, handlerIndex);
  if (W != L) {
    const int count = lua_gettop(W) - (handlerIndex - 1);
    if (!run.Alive()) {
      lua_pop(W, count);
      return status;
    }
    lua_State* destination = IsLiveState(L) ? L : GetLuaState();
    lua_checkstack(destination, count);
    lua_xmove(W, destination, count);
  }
  return status;
}

int32_t TScript::RunFunction(int32_t argCount, int32_t resultCount) {
  TScriptRun run(this);
  lua_State* L = GetLuaState();
  if (IsYielded() && resultCount <= 1) {
    // The call cannot run inside the suspended coroutine now: wrap it in a
    // closure and offer that for later.
    lua_State* M = mMainState;
    lua_checkstack(M, argCount + 3);
    lua_xmove(L, M, argCount + 1);
    const int handlerIndex = lua_gettop(M) - argCount;
    lua_getglobal(M, "GetClosure");
    lua_insert(M, handlerIndex);
    lua_getglobal(M, kAlertGlobal);
    lua_insert(M, handlerIndex);
    const int32_t status = lua_pcall(M, argCount + 1, 1, handlerIndex);
    lua_remove(M, handlerIndex);
    if (status != 0) {
      lua_pop(M, 1);
      return status;
    }
    lua_pushvalue(M, -1);  // a copy stays on the main thread
    lua_xmove(M, L, 1);
    const bool taken = InjectFunction();
    if (taken || !run.Alive()) {
      lua_pop(M, 1);
      return 0;
    }
    L = GetLuaState();
    lua_xmove(M, L, 1);
    argCount = 0;
  }
  const int32_t status = CallProtected(run, L, argCount, resultCount);
  if (status != 0) {
    if (resultCount > 1) {
      WriteLogLine(TString::Format("TScript::RunFunction failure. Too many return results? (%d, FAILURE CODE %d)",
                                   resultCount, status));
    }
    return status;
  }
  if (!run.Alive()) return 0;
  if (!IsLiveState(L)) L = GetLuaState();
  if (IsYielded() || resultCount != 1 || !lua_isfunction(L, -1)) return 0;
  StartCoroutine(L);
  return 0;
}

// The function on L's top becomes the script's coroutine and runs to its
// first yield.
void TScript::StartCoroutine(lua_State* L) {
  if (mChild && mChild->IsExecuting()) {
    WriteLogLine("TScript::RunFunction: a function returned from inside the running coroutine "
                 "cannot replace it; it is left as the result");
    return;
  }
  if (GetTimeSinceDue() == -1) Schedule(0, 1);
  DeleteChild();
  if (IsThread()) return;
  mChild = StartThread(IsJitDisabled() ? -1 : kScriptThreadCStackSize);
  if (!mChild) {
    lua_pop(L, 1);
    Stop();
    return;
  }
  lua_xmove(L, mChild->mState, 1);
  Resume(0);
}

int32_t TScript::Resume(int32_t argCount) {
  TScriptRun run(this);
  if (!mChild) return ResumeOwnThread(argCount);
  TLuaThread* child = mChild;
  if (child->IsExecuting()) {
    // Reached from inside the coroutine itself: there is nothing to resume.
    lua_pop(child->mState, argCount);
    return LUA_YIELD;
  }
  // The child needs no run of its own: only this script deletes it, and not
  // while it runs.
  const int32_t status = child->ResumeOwnThread(argCount);
  if (run.Alive() && status != 0 && status != LUA_YIELD) mLastError = child->mLastError;
  if (run.Alive() && status != LUA_YIELD && mChild == child) DeleteChild();
  return status;
}

int32_t TScript::ResumeOwnThread(int32_t argCount) {
  if (!mState || mState == mMainState) {
    // A main thread is never a coroutine.
    if (mState) lua_pop(mState, argCount);
    return LUA_ERRRUN;
  }
  const int32_t status = mCoroutine ? mCoroutine->Resume(argCount) : lua_resume(mState, argCount);
  if (status != 0 && status != LUA_YIELD) {
    ReportThreadError(status);
    lua_pop(mState, 1);
  }
  return status;
}

namespace {

void CallErrorHook(lua_State* M, const char* hook, const TString& text) {
  lua_getglobal(M, hook);
  if (lua_isnil(M, -1)) {
    lua_pop(M, 1);
    return;
  }
  lua_pushlstring(M, text.CStr(), static_cast<size_t>(text.ByteLength()));
  if (lua_pcall(M, 1, 0, 0) != 0) {
    WriteLogLine(TString::Format("Lua error in %s: ", hook).Concat(LuaErrorText(M, -1)));
    lua_pop(M, 1);
  }
}

}  // namespace

// An error that ended a coroutine reaches "_ALERT" with its traceback (a
// machine-stack coroutine adds it where the error happened; a plain one
// keeps its dead stack for us to walk).
void TScript::ReportThreadError(int32_t) {
  mLastError = mCoroutine ? LuaErrorText(mState, -1) : LuaTraceback(mState, LuaErrorText(mState, -1).CStr(), 0);
  CallErrorHook(mMainState, kAlertGlobal, mLastError);
}

bool TScript::Animate() {
  TScriptRun run(this);
  if (mChild && mChild->IsExecuting()) return true;  // a pass run from inside the coroutine
  const int32_t status = Resume(0);
  if (!run.Alive()) return true;
  if (status != LUA_YIELD) {
    Stop();
    DeleteChild();
  }
  if (!IsYielded()) {
    Stop();
    DeleteChild();
  }
  return true;
}

bool TScript::InjectFunction() {
  lua_pop(GetLuaState(), 1);
  return false;
}

void TScript::DeleteChild() {
  if (!mChild) return;
  if (mChild->IsExecuting()) {
    WriteLogLine("TScript: the running coroutine cannot be deleted");
    return;
  }
  TLuaThread* child = mChild;
  mChild = nullptr;  // code unwinding in the child no longer finds it
  delete child;
}

TLuaThread* TScript::StartThread(int32_t cStackSize) {
  auto* thread = new TLuaThread(mState, cStackSize);
  if (thread->GetOwnState()) return thread;
  delete thread;
  return nullptr;
}

bool TScript::DoLuaString(const TString& code, int32_t length, int32_t resultCount) {
  return RunString(code, length, resultCount, code.CStr());
}

bool TScript::DoLuaString(const TString& code, int32_t length, const char* chunkName) {
  return RunString(code, length, 0, chunkName ? chunkName : code.CStr());
}

bool TScript::RunString(const TString& code, int32_t length, int32_t resultCount, const char* chunkName) {
  TScriptRun run(this);
  lua_State* const M = mMainState;
  lua_State* L = GetLuaState();
  const int top = lua_gettop(L);
  const int32_t available = code.ByteLength();
  const size_t size = static_cast<size_t>(length < 0 || length > available ? available : length);
  lua_State* W = WorkState(L);
  const char* failedWhen = nullptr;
  lua_State* errorState = W;
  if (luaL_loadbuffer(W, code.CStr(), size, chunkName) != 0) {
    failedWhen = "parsing";
  } else {
    if (W != L) lua_xmove(W, L, 1);
    if (RunFunction(0, resultCount != 0 ? resultCount : 1) != 0) failedWhen = "running";
    if (!run.Alive()) {
      // Deleted by the code it ran: its results go with it.
      if (L == M) lua_settop(L, top);
      return !failedWhen;
    }
    errorState = IsLiveState(L) ? L : GetLuaState();
  }
  if (!failedWhen) {
    if (resultCount == 0 && IsLiveState(L)) lua_settop(L, top);
    return true;
  }
  const int type = lua_type(errorState, -1);
  if (type == LUA_TSTRING || type == LUA_TNUMBER) {
    const TString message =
        TypedFormat(TString("Lua Error: %s\n\twhen %s"), LuaErrorText(errorState, -1), TString(failedWhen));
    WriteLogLine(TypedFormat(TString("DoLuaString %s %s"), code, message));
    CallErrorHook(M, "LuaErrorMessage", message);
  }
  if (run.Alive()) lua_pop(errorState, 1);  // the error value does not pile up on the stack
  return false;
}

bool TScript::RunScript(const TString& fileName) {
  TScriptRun run(this);
  lua_State* const M = mMainState;
  lua_State* L = GetLuaState();
  const int top = lua_gettop(L);
  if (fileName.IsEmpty() || !FileExists(fileName)) return false;
  TString errorText;
  TScriptCodeHandle code = LoadScriptCode(fileName, &errorText);
  lua_State* W = WorkState(L);
  const int workTop = lua_gettop(W);
  const int status = code ? luaL_loadbuffer(W, code->GetBytecode().data(), code->GetBytecode().size(),
                                            fileName.CStr())
                          : LUA_ERRFILE;
  if (status != 0) {
    mLastError = errorText.IsNotEmpty() || !code ? errorText : LuaErrorText(W, -1);  // or the loader's error
    lua_getglobal(W, kAlertGlobal);
    lua_pushlstring(W, mLastError.CStr(), static_cast<size_t>(mLastError.ByteLength()));
    if (lua_pcall(W, 1, 0, 0) != 0) lua_pop(W, 1);
    lua_settop(W, workTop);
    return false;
  }
  if (W != L) lua_xmove(W, L, 1);
  const int32_t result = RunFunction(0, 1);
  if (!run.Alive()) {
    if (L == M) lua_settop(L, top);
  } else {
    const bool live = IsLiveState(L);
    if (result == 0) {
      if (live && L == GetLuaState()) lua_settop(L, top);
    } else if (live) {
      lua_settop(L, top);
    }
  }
  if (result == 0) return true;
  WriteLogLine(TString::Format("Failed to run script %s: %d", fileName.CStr(), result));
  return false;
}

void TScript::AddOwnedObject(TLuaObjectWrapper* object) {
  if (mOwned.empty()) mInfo->owningScripts.push_back(this);
  mOwned.push_back({object, mActiveCalls.empty() ? 0u : mActiveCalls.back()});
}

void TScript::DeleteOwnedObjects() {
  // Only scripts holding wrappers are visited; deleting a wrapper touches
  // nothing but the registry.
  std::vector<TScript*>& owning = mInfo->owningScripts;
  size_t kept = 0;
  for (size_t i = 0; i < owning.size(); ++i) {
    TScript* script = owning[i];
    script->DeleteFinishedOwnedObjects();
    if (!script->mOwned.empty()) owning[kept++] = script;
  }
  owning.resize(kept);
}

void TScript::DeleteFinishedOwnedObjects() {
  if (mOwned.empty()) return;
  std::vector<TOwnedObject> keep;
  std::vector<TLuaObjectWrapper*> finished;
  for (const TOwnedObject& owned : mOwned) {
    const bool callRuns =
        owned.call != 0 && std::find(mActiveCalls.begin(), mActiveCalls.end(), owned.call) != mActiveCalls.end();
    if (callRuns) {
      keep.push_back(owned);
    } else {
      finished.push_back(owned.object);
    }
  }
  mOwned.swap(keep);
  for (TLuaObjectWrapper* object : finished) delete object;
}

std::vector<TLuaObjectWrapper*> TScript::TakeOwnedObjects() {
  std::vector<TLuaObjectWrapper*> objects;
  for (const TOwnedObject& entry : mOwned) objects.push_back(entry.object);
  mOwned.clear();
  return objects;
}

// A call parked on a coroutine's machine stack can end after calls that
// began later on other stacks.
void TScript::EndNativeCallOutOfOrder(uint32_t serial) {
  mActiveCalls.erase(std::remove(mActiveCalls.begin(), mActiveCalls.end(), serial), mActiveCalls.end());
}

double TScript::PopNumber() {
  lua_State* L = GetLuaState();
  const double value = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return value;
}

TString TScript::PopString() {
  lua_State* L = GetLuaState();
  const int type = lua_type(L, -1);
  TString value = type == LUA_TSTRING || type == LUA_TNUMBER ? LuaErrorText(L, -1) : TString("");
  lua_pop(L, 1);
  return value;
}

TColor TScript::PopColor() {
  lua_State* L = GetLuaState();
  float channels[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  if (lua_istable(L, -1)) {
    for (int i = 0; i < 4; ++i) {
      lua_rawgeti(L, -1, i + 1);
      channels[i] = static_cast<float>(lua_tonumber(L, -1));
      lua_pop(L, 1);
    }
  }
  lua_pop(L, 1);
  return TColor(channels[0], channels[1], channels[2], channels[3]);
}

bool TScript::PopBool() {
  lua_State* L = GetLuaState();
  bool value = false;
  switch (lua_type(L, -1)) {
    case LUA_TNIL:
      break;
    case LUA_TBOOLEAN:
      value = lua_toboolean(L, -1) != 0;
      break;
    case LUA_TNUMBER:
      value = lua_tonumber(L, -1) != 0;
      break;
    case LUA_TSTRING:
      WriteLogLine(TypedFormat(TString("PopBool used on lua string %s"), LuaErrorText(L, -1)));
      break;
    default:
      // Left on the stack: the caller's stack guard takes it off.
      WriteLogLine(TString::Format(
          "PopBool used on a type that isn't a number, a boolean, or nil. (type: %d)", lua_type(L, -1)));
      return false;
  }
  lua_pop(L, 1);
  return value;
}

TString TScript::GetGlobalString(const TString& name) {
  lua_State* W = WorkState(GetLuaState());
  lua_getglobal(W, name.CStr());
  const int type = lua_type(W, -1);
  TString value = type == LUA_TSTRING || type == LUA_TNUMBER ? LuaErrorText(W, -1) : TString("");
  lua_pop(W, 1);
  return value;
}

double TScript::GetGlobalNumber(const TString& name) {
  lua_State* W = WorkState(GetLuaState());
  lua_getglobal(W, name.CStr());
  const double value = lua_tonumber(W, -1);
  lua_pop(W, 1);
  return value;
}

void TScript::SetGlobalString(const TString& name, const TString& value) {
  lua_State* W = WorkState(GetLuaState());
  lua_pushlstring(W, value.CStr(), static_cast<size_t>(value.ByteLength()));
  lua_setglobal(W, name.CStr());
}

void TScript::SetGlobalNumber(const TString& name, double value) {
  lua_State* W = WorkState(GetLuaState());
  lua_pushnumber(W, value);
  lua_setglobal(W, name.CStr());
}

TLuaTable* TScript::GetGlobalTable(const TString& name) {
  lua_State* W = WorkState(GetLuaState());
  lua_getglobal(W, name.CStr());
  if (!lua_istable(W, -1)) {
    lua_pop(W, 1);
    return nullptr;
  }
  return new TLuaTable(W);
}

// ---------------------------------------------------------------------------

namespace {

struct TNewThread {
  lua_State* thread = nullptr;
  TLuaObjectWrapper* reference = nullptr;
};

// In protected mode: making the thread may run a collection step, whose
// finalizers may fail.
int NewThread(lua_State* L) {
  auto* made = static_cast<TNewThread*>(lua_touserdata(L, 1));
  made->thread = lua_newthread(L);
  made->reference = new TLuaObjectWrapper(L);
  return 0;
}

// A collection step that fails takes one failing finalizer with it; the
// next attempt goes on from there.
constexpr int kThreadAttempts = 4;

}  // namespace

TLuaThread::TMade TLuaThread::MakeThread(lua_State* parent) {
  TNewThread made;
  for (int attempt = 0; attempt < kThreadAttempts && !made.thread; ++attempt) {
    const int status = lua_cpcall(parent, &NewThread, &made);
    if (status == 0) break;
    WriteLogLine(TString("TLuaThread: Lua error while making a thread: ").Concat(LuaErrorText(parent, -1)));
    lua_pop(parent, 1);
    if (made.reference) {
      delete made.reference;
      made.reference = nullptr;
    }
    made.thread = nullptr;
    if (status == LUA_ERRMEM) break;
  }
  return {parent, made.thread, made.reference};
}

TLuaThread::TLuaThread(lua_State* parent, int32_t cStackSize) : TLuaThread(MakeThread(parent), cStackSize) {}

TLuaThread::TLuaThread(const TMade& made, int32_t cStackSize)
    : TScript(made.thread, TThreadOf{made.parent}), mThreadReference(made.reference) {
  if (mState && cStackSize >= 0) {
    mCoroutine = new TCStackCoroutine(mState, static_cast<size_t>(cStackSize));
    mCoroutine->SetOwner(this);
  }
}

TLuaThread::~TLuaThread() {
  delete mCoroutine;  // a parked coroutine unwinds here, while its thread is still held
  mCoroutine = nullptr;
  for (TLuaObjectWrapper* object : TakeOwnedObjects()) delete object;
  delete mThreadReference;
  mThreadReference = nullptr;
}

}  // namespace TL50
