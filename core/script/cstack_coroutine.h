// Lua coroutines that run on a machine stack of their own, so that they can
// be parked from anywhere below them: inside pcall, inside a chunk run by
// dofile, inside a Lua callback that engine code runs, inside an engine
// function waiting for a message.
//
// A coroutine's function is called in protected mode on its own stack, so no
// error leaves that stack. Parking switches back to whoever resumed it; no
// code runs on a parked coroutine's stack until it is resumed. Stacks are
// mapped with a guard page below them.
#pragma once

#include <cstddef>
#include <cstdint>

#include <lua.hpp>

namespace TL50 {

// The smallest machine stack a coroutine gets.
constexpr size_t kCStackMinimumSize = 256 * 1024;

class TCStackCoroutine {
 public:
  // L: a new thread (lua_newthread) whose function will be pushed before the
  // first Resume. The stack is at least kCStackMinimumSize bytes.
  TCStackCoroutine(lua_State* L, size_t stackSize);
  // A parked coroutine is unwound first (its C++ frames run their
  // destructors); then the stack is freed. Must not be called while the
  // coroutine runs.
  ~TCStackCoroutine();
  TCStackCoroutine(const TCStackCoroutine&) = delete;
  TCStackCoroutine& operator=(const TCStackCoroutine&) = delete;

  // As lua_resume: the first time the function and its arguments lie on the
  // thread's stack, later the values handed to the parked code. Returns
  // LUA_YIELD (the parked code's values on the stack), 0 (finished; its
  // results on the stack) or an error code (the message with a traceback on
  // the stack).
  int Resume(int argCount);

  // Called on the coroutine's own stack: hands resultCount values to the
  // resumer and waits. Returns the number of values it is resumed with, which
  // lie on the stack top.
  int Park(int resultCount);

  lua_State* GetState() const { return mState; }
  bool IsParked() const { return mPhase == kParked; }
  // Entered and not parked: running, or resuming another coroutine.
  bool IsActive() const { return mPhase == kActive; }
  bool IsFinished() const { return mPhase == kFinished; }

  // The innermost coroutine running now, or null on the main stack.
  static TCStackCoroutine* GetRunning();

 private:
  enum TPhase { kNew, kActive, kParked, kFinished };

  friend struct TCStackCoroutineEntry;
  void Body();
  void SwitchIn();
  [[noreturn]] void RaiseClose();

  lua_State* mState;
  TPhase mPhase = kNew;
  bool mClosing = false;
  int mTransfer = 0;      // values handed over by the last switch
  int mStatus = 0;        // the result of a finished coroutine
  char* mMapping = nullptr;
  size_t mMappingSize = 0;
  size_t mStackSize = 0;  // usable bytes above the guard page
  void* mContext = nullptr;   // the coroutine's saved context
  void* mResumer = nullptr;   // the resumer's saved context while it runs
  const void* mResumerStackBottom = nullptr;
  size_t mResumerStackSize = 0;
  TCStackCoroutine* mPreviousRunning = nullptr;
};

// For engine functions and Lua's coroutine.yield: parks L when it is the
// running C-stack coroutine (returns the count of values it is resumed with),
// else yields as plain Lua does (which fails across C calls). Use as
//   return ScriptYield(L, n);
int ScriptYield(lua_State* L, int resultCount);

// Whether the value at the index is the error that unwinds a parked
// coroutine being destroyed (error handlers pass it on silently).
bool IsCoroutineCloseError(lua_State* L, int index);

// Replaces coroutine.yield in L's globals by one that parks C-stack
// coroutines.
void InstallCoroutineYield(lua_State* L);

}  // namespace TL50
