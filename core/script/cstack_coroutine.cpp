#include "core/script/cstack_coroutine.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <boost/context/detail/fcontext.hpp>

#include "core/base/debug_log.h"
#include "core/script/lua_traceback.h"

#if defined(TRELLIS_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace TL50 {

namespace ctx = boost::context::detail;

namespace {

thread_local TCStackCoroutine* gRunning = nullptr;

// The error value that unwinds a coroutine being destroyed.
char gCloseSentinel;

// The top of a pooled stack, where every coroutine's first frames live,
// stays committed; the system takes back the rest.
constexpr size_t kKeptTop = 64 * 1024;
constexpr size_t kPoolLimit = 16;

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
#if defined(TRELLIS_ADDRESS_SANITIZER)
  __sanitizer_start_switch_fiber(fakeStack, bottom, size);
#else
  (void)fakeStack, (void)bottom, (void)size;
#endif
}

void FinishSwitch(void* fakeStack, const void** bottomOld, size_t* sizeOld) {
#if defined(TRELLIS_ADDRESS_SANITIZER)
  __sanitizer_finish_switch_fiber(fakeStack, bottomOld, sizeOld);
#else
  (void)fakeStack, (void)bottomOld, (void)sizeOld;
#endif
}

size_t PageSize() {
  static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// Freed stacks of the standard size, ready for the next coroutine. They
// live for the whole process, like the threads that may still give back.
std::mutex& PoolMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

std::vector<char*>& Pool() {
  static std::vector<char*>* pool = new std::vector<char*>;
  return *pool;
}

// The lowest usable byte of a stack of `usable` bytes above its guard, or
// null (logged) when the system gives none.
char* TakeStack(size_t usable) {
  if (usable == kCStackReserveSize) {
    std::lock_guard<std::mutex> lock(PoolMutex());
    if (!Pool().empty()) {
      char* stack = Pool().back();
      Pool().pop_back();
      return stack;
    }
  }
  const size_t total = kCStackGuardSize + usable;
  void* mapping = mmap(nullptr, total, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) {
    WriteLogLine(TString::Format("TCStackCoroutine: no address space for a script thread's stack (%s); "
                                 "the thread does not start",
                                 std::strerror(errno)));
    return nullptr;
  }
  // The guard: an overflow faults here instead of writing into whatever
  // lies below.
  if (mprotect(mapping, kCStackGuardSize, PROT_NONE) != 0) {
    WriteLogLine(TString::Format("TCStackCoroutine: the guard below a script thread's stack cannot be set "
                                 "up (%s); the thread does not start",
                                 std::strerror(errno)));
    munmap(mapping, total);
    return nullptr;
  }
  return static_cast<char*>(mapping) + kCStackGuardSize;
}

void GiveBackStack(char* stack, size_t usable) {
  if (usable == kCStackReserveSize) {
    madvise(stack, usable - kKeptTop, MADV_DONTNEED);
#if defined(TRELLIS_ADDRESS_SANITIZER)
    // The entry frame never returns: its shadow must not trouble the next
    // coroutine's frames.
    __asan_unpoison_memory_region(stack + usable - kKeptTop, kKeptTop);
#endif
    std::lock_guard<std::mutex> lock(PoolMutex());
    if (Pool().size() < kPoolLimit) {
      Pool().push_back(stack);
      return;
    }
  }
  munmap(stack - kCStackGuardSize, kCStackGuardSize + usable);
}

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

TCStackCoroutine::TCStackCoroutine(lua_State* L, size_t stackSize, bool traceback)
    : mState(L), mTraceback(traceback) {
  const size_t page = PageSize();
  if (stackSize < kCStackReserveSize) stackSize = kCStackReserveSize;
  mStackSize = (stackSize + page - 1) / page * page;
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
  ReleaseStack();
}

void TCStackCoroutine::ReleaseStack() {
  if (!mStack) return;
  GiveBackStack(mStack, mStackSize);
  mStack = nullptr;
}

TCStackCoroutine* TCStackCoroutine::GetRunning() { return gRunning; }

int TCStackCoroutine::Resume(int argCount) {
  if (mPhase == kActive || mPhase == kFinished) {
    lua_pop(mState, argCount);
    lua_pushstring(mState, mPhase == kActive ? "cannot resume non-suspended coroutine"
                                             : "cannot resume dead coroutine");
    mTransfer = 1;
    return mStatus == LUA_ERRMEM ? LUA_ERRMEM : LUA_ERRRUN;
  }
  if (mPhase == kNew) {
    mStack = TakeStack(mStackSize);
    if (!mStack) {
      lua_settop(mState, lua_gettop(mState) - argCount - 1);  // the function and its arguments
      lua_pushliteral(mState, "not enough memory for a script thread's stack");
      mPhase = kFinished;
      mStatus = LUA_ERRMEM;
      mTransfer = 1;
      return mStatus;
    }
    mContext = ctx::make_fcontext(mStack + mStackSize, mStackSize, &TCStackCoroutineEntry::Run);
  }
  mTransfer = argCount;
  mPhase = kActive;
  mPreviousRunning = gRunning;
  gRunning = this;
  SwitchIn();
  gRunning = mPreviousRunning;
  if (mPhase == kParked) return LUA_YIELD;
  ReleaseStack();
  return mStatus;
}

void TCStackCoroutine::SwitchIn() {
  void* fakeStack = nullptr;
  StartSwitch(&fakeStack, mStack, mStackSize);
  ctx::transfer_t back = ctx::jump_fcontext(mContext, this);
  FinishSwitch(fakeStack, nullptr, nullptr);
  mContext = back.fctx;
}

void TCStackCoroutine::Body() {
  lua_State* L = mState;
  const int argCount = mTransfer;
  const int functionIndex = lua_gettop(L) - argCount;
  int handlerIndex = 0;
  if (mTraceback) {
    handlerIndex = functionIndex;
    lua_pushcfunction(L, &TracebackHandler);
    lua_insert(L, handlerIndex);
  }
  int status;
  try {
    status = lua_pcall(L, argCount, LUA_MULTRET, handlerIndex);
  } catch (...) {  // lua_pcall catches everything; this only keeps the stack's floor sealed
    lua_settop(L, functionIndex - 1 + (mTraceback ? 1 : 0));
    lua_pushliteral(L, "script thread ended by an unexpected exception");
    status = LUA_ERRRUN;
  }
  if (mTraceback) lua_remove(L, handlerIndex);
  mStatus = status;
  mTransfer = lua_gettop(L) - (functionIndex - 1);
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

}  // namespace TL50
