// Lua scripts as engine tasks.
//
// A TScript owns a Lua state (or adopts one) and runs script functions in
// it. A function run through RunFunction that hands back a function starts
// that function as a coroutine, a TLuaThread child, which the task then
// resumes once per task-list pass until it ends. A child normally runs on a
// machine stack of its own, so it can be parked from inside engine calls,
// pcall, chunks run by dofile and Lua callbacks run by engine code; with the
// setting "nojit" children are plain Lua coroutines, which cannot.
//
// Every state a script makes (or adopts before any script set it up) gets
// the base, package, table and string libraries, the functions "_ALERT"
// (logs "Lua error: %s"), "DebugOut" and "toparams", the Lua functions
// DumpTable and GetClosure and the default package path, once: coroutines
// and further scripts on the state keep its globals as they are (a
// redirected "_ALERT", package.preload, a game's package.path). Script files
// are read through the engine's file API (dofile, loadfile and require
// included).
//
// Deleting a script while code of it runs (a window whose script closes the
// window, from inside that script) is safe: the script's frames in progress
// no longer touch it, and its coroutine, argument wrappers and state are
// deleted once no code of the state runs any more.
#pragma once

#include <cstdint>
#include <vector>

#include <lua.hpp>

#include "core/base/color.h"
#include "core/base/tstring.h"
#include "core/task/task.h"

namespace TL50 {

class TCStackCoroutine;
class TLuaObjectWrapper;
class TLuaTable;
class TLuaThread;
class TScriptRun;
struct TScriptStateInfo;

extern const char DefaultScriptPackagePath[];

// The C stack a script's coroutine asks for (the coroutine layer rounds it
// up to its reserve, cstack_coroutine.h).
constexpr int32_t kScriptThreadCStackSize = 50000;

class TScript : public TAnimTask {
 public:
  // Null: makes a new state (the global "_SCRIPT" points at this script),
  // sets it up and sets the package path to the default. A state given is
  // adopted: set up the same way when no script has set it up yet (the
  // script then closes it), else used with its globals as they are. The
  // task starts stopped.
  explicit TScript(lua_State* state = nullptr);
  // Deletes the child and the owned objects; a script that made or set up
  // its state collects it (errors of finalizers are logged) and closes it.
  // While code of the script or of its state runs, that happens once it has
  // returned.
  ~TScript() override;

  // The task body: resumes the child; stops the task once it no longer
  // yields.
  bool Animate() override;
  // Takes the function on the stack top for later; TScript pops it and
  // refuses (false).
  virtual bool InjectFunction();
  // Resumes the child with the argCount values on its stack; the resume
  // status (LUA_YIELD = yielded again). A child that ends is deleted; one that
  // fails reports its error with a traceback through "_ALERT". Reached from
  // inside the running child it does nothing and answers LUA_YIELD; a script
  // with neither a child nor a coroutine state of its own answers
  // LUA_ERRRUN.
  virtual int32_t Resume(int32_t argCount);
  virtual bool IsThread() const { return false; }

  // The state of the innermost child, else the script's own: where callers
  // push arguments and find results. Values may be pushed on a parked
  // child's stack; code is never run on it (the calls below run it on the
  // main thread instead).
  lua_State* GetLuaState() const;
  lua_State* GetOwnState() const { return mState; }
  // Whether the innermost child is suspended in a yield.
  bool IsYielded() const;

  // Sets package.path when the path differs from the last one set, and on
  // the child.
  void SetPackagePath(const TString& path);

  // Calls the function lying under its argCount arguments on GetLuaState's
  // stack with "_ALERT" as message handler; 0 or the Lua error code. While
  // the child is suspended and at most one result is wanted, the call is
  // wrapped with GetClosure and offered to InjectFunction. A single function
  // result starts as the script's coroutine (unless a coroutine is running,
  // then it stays on the stack).
  int32_t RunFunction(int32_t argCount, int32_t resultCount);

  // Compiles and runs text (or a compiled chunk) of length bytes (-1: all of
  // it); resultCount results are left on GetLuaState's stack. The chunk name
  // is the text itself unless one is given. Failures are logged as
  // "DoLuaString %s %s" and passed to the global "LuaErrorMessage" when it is
  // defined; the error value is not left on the stack.
  bool DoLuaString(const TString& code, int32_t length = -1, int32_t resultCount = 0);
  bool DoLuaString(const TString& code, int32_t length, const char* chunkName);

  // Runs a script file through the compiled-chunk cache; a file that returns
  // a function starts it as the coroutine. Load errors go to "_ALERT", run
  // failures are logged ("Failed to run script %s: %d").
  bool RunScript(const TString& fileName);

  // The text of the last error that ended the script's coroutine (with its
  // traceback) or kept RunScript from loading a file, as "_ALERT" was given
  // it; empty while there was none.
  const TString& GetLastError() const { return mLastError; }

  // A new thread on this script's own state; cStackSize below 0 gives a
  // plain Lua coroutine. Null (logged) when Lua cannot make the thread.
  TLuaThread* StartThread(int32_t cStackSize);

  // Wrappers made for an engine call's arguments (AdoptScriptObject): each
  // is deleted once the call that made it has returned, at the start or end
  // of the next outermost run of the script, and at destruction.
  void AddOwnedObject(TLuaObjectWrapper* object);
  void DeleteOwnedObjects();

  // Pop the top of GetLuaState's stack, converted: a number (0 when not
  // convertible), text (numbers converted; else empty), elements 1 to 4 of a
  // table. PopBool: nil false, a boolean its value, a number true when not
  // 0; a string is logged and false; any other type is logged, false, and
  // left on the stack for the caller's stack guard.
  double PopNumber();
  TString PopString();
  TColor PopColor();
  bool PopBool();

  TString GetGlobalString(const TString& name);
  double GetGlobalNumber(const TString& name);
  void SetGlobalString(const TString& name, const TString& value);
  void SetGlobalNumber(const TString& name, double value);
  // A new wrapper (the caller's) when the global is a table, else null.
  TLuaTable* GetGlobalTable(const TString& name);

  // Bound engine calls in progress on this script's own state, kept by the
  // binding dispatcher (TNativeCallScope).
  uint32_t BeginNativeCall() {
    ++mNativeDepth;
    mActiveCalls.push_back(++mCallSerial);
    return mCallSerial;
  }
  void EndNativeCall(uint32_t serial) {
    --mNativeDepth;
    if (!mActiveCalls.empty() && mActiveCalls.back() == serial) {
      mActiveCalls.pop_back();
    } else {
      EndNativeCallOutOfOrder(serial);
    }
  }
  int32_t GetNativeCallDepth() const { return mNativeDepth; }

  // The latest run of this script when it is on the machine stack running
  // now, and so encloses the caller; else null.
  const TScriptRun* GetEnclosingRun() const;

  // The Lua status of the own state (LUA_YIELD while a thread is parked).
  int32_t GetOwnStateStatus() const;
  // For a thread: running now (entered and not suspended).
  bool IsExecuting() const;

 protected:
  // For TLuaThread: a thread (null when it could not be made) of the parent
  // state, whose globals are used as they are.
  struct TThreadOf {
    lua_State* parent;
  };
  TScript(lua_State* thread, TThreadOf of);

  void InitState();
  TLuaThread* GetChild() const { return mChild; }

  lua_State* mState;
  TCStackCoroutine* mCoroutine = nullptr;  // a thread's machine stack, if any

 private:
  struct TOwnedObject {
    TLuaObjectWrapper* object;
    uint32_t call;  // the engine call that made it; 0 = none
  };

  void Register();
  void Unregister();
  bool HasExecutingRun() const;
  bool IsChildChainBusy() const;
  const TScript* Innermost() const;
  lua_State* WorkState(lua_State* L) const;
  bool IsLiveState(lua_State* L) const;
  int32_t CallProtected(const TScriptRun& run, lua_State* L, int32_t argCount, int32_t resultCount);
  void StartCoroutine(lua_State* L);
  bool RunString(const TString& code, int32_t length, int32_t resultCount, const char* chunkName);
  void DeleteChild();
  int32_t ResumeOwnThread(int32_t argCount);
  void ReportThreadError(int32_t status);
  void DeleteFinishedOwnedObjects();
  std::vector<TLuaObjectWrapper*> TakeOwnedObjects();
  void EndNativeCallOutOfOrder(uint32_t serial);
  static void EndDeferredScripts(TScriptStateInfo* info);

  lua_State* mMainState = nullptr;
  TScriptStateInfo* mInfo = nullptr;
  bool mOwnsInfo = false;    // made or set up the state: closes it
  bool mRegistered = false;  // the state's script map names this script
  TLuaThread* mChild = nullptr;
  std::vector<TOwnedObject> mOwned;
  TString mPackagePath;
  int32_t mNativeDepth = 0;
  std::vector<uint32_t> mActiveCalls;  // serials of the calls in progress, innermost last
  uint32_t mCallSerial = 0;
  TScriptRun* mRuns = nullptr;  // this script's runs in progress
  TString mLastError;

  friend class TLuaThread;
  friend class TScriptRun;
};

// A run of a script in progress: every operation of TScript that runs code
// keeps one for its duration (so may a derived script's). The first run of
// a script, and the last to end, delete the argument wrappers of engine
// calls that have returned. When the script is deleted while the run is in
// progress, Alive turns false and the code holding the run must not touch
// the script any more; when the last run of a state that is executing ends,
// what deleted scripts left behind is deleted.
class TScriptRun {
 public:
  explicit TScriptRun(TScript* script);
  ~TScriptRun();
  TScriptRun(const TScriptRun&) = delete;
  TScriptRun& operator=(const TScriptRun&) = delete;

  bool Alive() const { return mScript != nullptr; }
  // On the main stack or on a machine stack that runs now (not parked).
  bool IsExecuting() const;

 private:
  friend class TScript;
  TScript* mScript;
  TScriptStateInfo* mInfo;
  TCStackCoroutine* mStack;  // the coroutine whose stack holds the run; null for the main stack
  TScriptRun* mPreviousOfScript = nullptr;
  TScriptRun* mNextOfScript = nullptr;
  TScriptRun* mPreviousOfState = nullptr;
  TScriptRun* mNextOfState = nullptr;
};

// A coroutine of a parent script's state, run as a script of its own.
class TLuaThread : public TScript {
 public:
  // cStackSize below 0: a plain Lua coroutine; else one on a machine stack of
  // its own of at least that many bytes. The thread is made in protected
  // mode; when Lua cannot make it (logged), GetOwnState is null and the
  // thread does nothing.
  TLuaThread(lua_State* parent, int32_t cStackSize);
  // Unwinds a parked coroutine, then drops the thread; the parent's state
  // stays open.
  ~TLuaThread() override;
  bool IsThread() const override { return true; }

 private:
  struct TMade {
    lua_State* parent;
    lua_State* thread;
    TLuaObjectWrapper* reference;
  };
  static TMade MakeThread(lua_State* parent);
  TLuaThread(const TMade& made, int32_t cStackSize);

  TLuaObjectWrapper* mThreadReference;
};

}  // namespace TL50
