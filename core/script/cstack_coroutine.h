// Lua coroutines that run on a machine stack of their own, so that they can
// be parked from anywhere below them: inside pcall, inside a chunk run by
// dofile, inside a Lua callback that engine code runs, inside an engine
// function waiting for a message.
//
// A coroutine's function is called in protected mode on its own stack, so no
// error leaves that stack. Parking switches back to whoever resumed it; no
// code runs on a parked coroutine's stack until it is resumed.
//
// Stacks: each reserves kCStackReserveSize bytes of address space, which the
// system commits page by page as the stack grows, so a parked coroutine costs
// a few KB; below it lies an inaccessible guard of kCStackGuardSize bytes, so
// an overflow faults instead of running into a neighbour. The reserve holds
// the deepest chain Lua allows (its limit on nested C calls) with a margin.
// A stack is taken at the first Resume and given back as soon as the
// coroutine has finished; given-back stacks are kept in a small pool for the
// next coroutines. Main thread only (any one thread per coroutine).
#pragma once

#include <cstddef>
#include <cstdint>

#include <lua.hpp>

namespace TL50 {

// The address sanitizer pads frames with red zones.
#if defined(__SANITIZE_ADDRESS__)
#define TRELLIS_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRELLIS_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(TRELLIS_ADDRESS_SANITIZER)
constexpr size_t kCStackReserveSize = 8 * 1024 * 1024;
#else
constexpr size_t kCStackReserveSize = 4 * 1024 * 1024;
#endif
constexpr size_t kCStackGuardSize = 64 * 1024;

class TCStackCoroutine {
 public:
  // L: a new thread (lua_newthread) whose function will be pushed before the
  // first Resume. The stack reserves at least kCStackReserveSize bytes.
  // With traceback, an error that ends the coroutine comes back as text
  // with the call stack where it happened; without, as the value raised.
  TCStackCoroutine(lua_State* L, size_t stackSize, bool traceback = true);
  // A parked coroutine is unwound first (its C++ frames run their
  // destructors); then the stack goes back to the pool. Must not be called
  // while the coroutine runs.
  ~TCStackCoroutine();
  TCStackCoroutine(const TCStackCoroutine&) = delete;
  TCStackCoroutine& operator=(const TCStackCoroutine&) = delete;

  // As lua_resume: the first time the function and its arguments lie on the
  // thread's stack, later the values handed to the parked code. Returns
  // LUA_YIELD (the parked code's values on the stack), 0 (finished; its
  // results on the stack) or an error code (the error on the stack). A
  // coroutine that gets no stack fails with LUA_ERRMEM (logged).
  int Resume(int argCount);
  // The number of values the last Resume left on the thread's stack.
  int GetTransferCount() const { return mTransfer; }

  // Called on the coroutine's own stack: hands resultCount values to the
  // resumer and waits. Returns the number of values it is resumed with, which
  // lie on the stack top.
  int Park(int resultCount);

  lua_State* GetState() const { return mState; }
  bool IsNew() const { return mPhase == kNew; }
  bool IsParked() const { return mPhase == kParked; }
  // Entered and not parked: running, or resuming another coroutine.
  bool IsActive() const { return mPhase == kActive; }
  bool IsFinished() const { return mPhase == kFinished; }

  // Whatever the owner wants to find from the running coroutine (the script
  // runtime keeps its TScript here).
  void SetOwner(void* owner) { mOwner = owner; }
  void* GetOwner() const { return mOwner; }

  // The innermost coroutine running now, or null on the main stack.
  static TCStackCoroutine* GetRunning();

 private:
  enum TPhase { kNew, kActive, kParked, kFinished };

  friend struct TCStackCoroutineEntry;
  void Body();
  void SwitchIn();
  void ReleaseStack();
  [[noreturn]] void RaiseClose();

  lua_State* mState;
  TPhase mPhase = kNew;
  bool mTraceback;
  bool mClosing = false;
  int mTransfer = 0;      // values handed over by the last switch
  int mStatus = 0;        // the result of a finished coroutine
  size_t mStackSize;      // usable bytes above the guard
  char* mStack = nullptr; // the lowest usable byte; null while there is no stack
  void* mContext = nullptr;   // the coroutine's saved context
  void* mResumer = nullptr;   // the resumer's saved context while it runs
  const void* mResumerStackBottom = nullptr;
  size_t mResumerStackSize = 0;
  TCStackCoroutine* mPreviousRunning = nullptr;
  void* mOwner = nullptr;
};

// For engine functions and Lua's coroutine.yield: parks L when it is the
// running C-stack coroutine (returns the count of values it is resumed with),
// else yields as plain Lua does (which fails across C calls). Use as
//   return ScriptYield(L, n);
int ScriptYield(lua_State* L, int resultCount);

// Whether the value at the index is the error that unwinds a parked
// coroutine being destroyed (error handlers pass it on silently).
bool IsCoroutineCloseError(lua_State* L, int index);

}  // namespace TL50
