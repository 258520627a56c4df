#include "core/script/cstack_coroutine.h"

#include <sys/mman.h>
#include <unistd.h>

#include <boost/context/detail/fcontext.hpp>

#include "core/base/debug_log.h"
#include "core/script/lua_traceback.h"

#if defined(__SANITIZE_ADDRESS__)
#define TRELLIS_FIBER_ANNOTATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRELLIS_FIBER_ANNOTATIONS 1
#endif
#endif

#if defined(TRELLIS_FIBER_ANNOTATIONS)
#include <sanitizer/common_interface_defs.h>
#endif

namespace TL50 {

namespace ctx = boost::context::detail;

namespace {

thread_local TCStackCoroutine* gRunning = nullptr;

// The error value that unwinds a coroutine being destroyed.
char gCloseSentinel;

// Makes every further instruction of a closing coroutine raise the close
// error again, so Lua code that catches it cannot go on.
void CloseHook(lua_State* L, lua_Debug*) {
  lua_pushlightuserdata(L, &gCloseSentinel);
  lua_error(L);
}

// Message handler of the coroutine's protected call: the error with the
// stack it happened on.
int TracebackHandler(lua_State* L) {
  if (IsCoroutineCloseError(L, 1)) return 1;
  TString text = LuaTraceback(L, LuaErrorText(L, 1).CStr(), 1);
  lua_pushlstring(L, text.CStr(), static_cast<size_t>(text.ByteLength()));
  return 1;
}

void StartSwitch(void** fakeStack, const void* bottom, size_t size) {
#if defined(TRELLIS_FIBER_ANNOTATIONS)
  __sanitizer_start_switch_fiber(fakeStack, bottom, size);
#else
  (void)fakeStack, (void)bottom, (void)size;
#endif
}

void FinishSwitch(void* fakeStack, const void** bottomOld, size_t* sizeOld) {
#if defined(TRELLIS_FIBER_ANNOTATIONS)
  __sanitizer_finish_switch_fiber(fakeStack, bottomOld, sizeOld);
#else
  (void)fakeStack, (void)bottomOld, (void)sizeOld;
#endif
}

size_t PageSize() {
  static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

int CoroutineYield(lua_State* L) { return ScriptYield(L, lua_gettop(L)); }

}  // namespace

// The first function on a coroutine's stack. It never returns: the last
// thing it does is switch back to the resumer for good.
struct TCStackCoroutineEntry {
  static void Run(ctx::transfer_t transfer) {
    auto* self = static_cast<TCStackCoroutine*>(transfer.data);
    FinishSwitch(nullptr, &self->mResumerStackBottom, &self->mResumerStackSize);
    self->mResumer = transfer.fctx;
    self->Body();
    self->mPhase = TCStackCoroutine::kFinished;
    StartSwitch(nullptr, self->mResumerStackBottom, self->mResumerStackSize);  // this stack is done
    ctx::jump_fcontext(self->mResumer, self);
  }
};

TCStackCoroutine::TCStackCoroutine(lua_State* L, size_t stackSize) : mState(L) {
  const size_t page = PageSize();
  if (stackSize < kCStackMinimumSize) stackSize = kCStackMinimumSize;
  mStackSize = (stackSize + page - 1) / page * page;
  mMappingSize = mStackSize + page;
  void* mapping = mmap(nullptr, mMappingSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) {
    WriteLogLine("TCStackCoroutine: no memory for a script thread's stack");
    mMappingSize = 0;
    mPhase = kFinished;
    mStatus = LUA_ERRMEM;
    return;
  }
  mMapping = static_cast<char*>(mapping);
  mprotect(mMapping, page, PROT_NONE);  // the guard page: overflow faults instead of corrupting
}

TCStackCoroutine::~TCStackCoroutine() {
  if (mPhase == kActive) {
    // Code is running on this stack: freeing it would pull the floor away.
    WriteLogLine("TCStackCoroutine: a running script thread cannot be destroyed; its stack is kept");
    return;
  }
  if (mPhase == kParked) {
    mClosing = true;
    lua_sethook(mState, &CloseHook, LUA_MASKCOUNT, 1);
    Resume(0);
    lua_sethook(mState, nullptr, 0, 0);
  }
  if (mMapping) munmap(mMapping, mMappingSize);
}

TCStackCoroutine* TCStackCoroutine::GetRunning() { return gRunning; }

int TCStackCoroutine::Resume(int argCount) {
  if (mPhase == kActive || mPhase == kFinished) {
    lua_pop(mState, argCount);
    lua_pushstring(mState, mPhase == kActive ? "cannot resume non-suspended coroutine"
                                             : "cannot resume dead coroutine");
    return mStatus == LUA_ERRMEM ? LUA_ERRMEM : LUA_ERRRUN;
  }
  if (mPhase == kNew) {
    mContext = ctx::make_fcontext(mMapping + mMappingSize, mStackSize, &TCStackCoroutineEntry::Run);
  }
  mTransfer = argCount;
  mPhase = kActive;
  mPreviousRunning = gRunning;
  gRunning = this;
  SwitchIn();
  gRunning = mPreviousRunning;
  return mPhase == kParked ? LUA_YIELD : mStatus;
}

void TCStackCoroutine::SwitchIn() {
  void* fakeStack = nullptr;
  StartSwitch(&fakeStack, mMapping + PageSize(), mStackSize);
  ctx::transfer_t back = ctx::jump_fcontext(mContext, this);
  FinishSwitch(fakeStack, nullptr, nullptr);
  mContext = back.fctx;
}

void TCStackCoroutine::Body() {
  lua_State* L = mState;
  const int argCount = mTransfer;
  const int handlerIndex = lua_gettop(L) - argCount;
  lua_pushcfunction(L, &TracebackHandler);
  lua_insert(L, handlerIndex);
  int status;
  try {
    status = lua_pcall(L, argCount, LUA_MULTRET, handlerIndex);
  } catch (...) {  // lua_pcall catches everything; this only keeps the stack's floor sealed
    lua_settop(L, handlerIndex);
    lua_pushliteral(L, "script thread ended by an unexpected exception");
    status = LUA_ERRRUN;
  }
  lua_remove(L, handlerIndex);
  mStatus = status;
  mTransfer = lua_gettop(L) - (handlerIndex - 1);
}

int TCStackCoroutine::Park(int resultCount) {
  if (mClosing) RaiseClose();
  mTransfer = resultCount;
  mPhase = kParked;
  void* fakeStack = nullptr;
  StartSwitch(&fakeStack, mResumerStackBottom, mResumerStackSize);
  ctx::transfer_t back = ctx::jump_fcontext(mResumer, this);
  // The next resumer may run on another stack than the last one.
  FinishSwitch(fakeStack, &mResumerStackBottom, &mResumerStackSize);
  mResumer = back.fctx;
  if (mClosing) RaiseClose();
  return mTransfer;
}

void TCStackCoroutine::RaiseClose() {
  lua_pushlightuserdata(mState, &gCloseSentinel);
  lua_error(mState);
  __builtin_unreachable();
}

bool IsCoroutineCloseError(lua_State* L, int index) {
  return lua_islightuserdata(L, index) && lua_touserdata(L, index) == &gCloseSentinel;
}

int ScriptYield(lua_State* L, int resultCount) {
  TCStackCoroutine* running = TCStackCoroutine::GetRunning();
  if (running && running->GetState() == L) return running->Park(resultCount);
  return lua_yield(L, resultCount);
}

void InstallCoroutineYield(lua_State* L) {
  lua_getglobal(L, "coroutine");
  if (lua_istable(L, -1)) {
    lua_pushcfunction(L, &CoroutineYield);
    lua_setfield(L, -2, "yield");
  }
  lua_pop(L, 1);
}

}  // namespace TL50
