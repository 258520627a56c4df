// The window script: the one Lua script that drives the game's screens and
// dialogs. Screen and dialog scripts build windows from description tables
// through the window-type registry, wait for messages from windows, react to
// button commands and open and close modal dialogs; the screen library
// (screen_library.lua, run when the script is made) gives them that API on
// top of the engine functions registered here (window_script_functions.cpp).
//
// The script's coroutine (the one "scripts/mainloop.lua" hands back) waits
// for messages in "HandleGetMessage", which parks it: from inside dialog
// files run by dofile, pcall or callbacks alike, since it runs on a machine
// stack of its own. What reaches a parked script resumes it at once; what
// reaches a busy one is queued in the Lua tables gMessageQueue and
// gCommandQueue, which "WaitForMessage" empties.
//
// Message-wait states: 1 made, never parked; 2 running after a resume; 3
// parked in "HandleGetMessage"; 0 once a resume ended without a new yield
// (then messages and commands are only queued).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/script/script.h"
#include "core/window/window_host.h"

namespace TL50 {

class TLuaFunction;
class TLuaTable;
class TMessage;
class TWindow;
class TWindowManager;
class TWindowScriptFunctions;

class TWindowScript : public TScript {
 public:
  // As TScript. Registers the engine functions, the engine's window types
  // and the message metatable, and runs the screen library.
  explicit TWindowScript(lua_State* state = nullptr);
  // Stops the movie, collects the state, deletes the loaders.
  ~TWindowScript() override;

  // Resumes; while the script yields with a function in "gDeferredCommand",
  // runs it outside the coroutine and resumes the script with its result.
  int32_t Resume(int32_t argCount) override;
  // The function on the stack top: run at once inside a parked script,
  // queued in gCommandQueue otherwise. False when the parked script did not
  // yield again.
  bool InjectFunction() override;

  // Takes the message (null: an empty kCommandOnly one); the command stays
  // its owner's.
  bool DeliverScriptMessage(TMessage* message, TLuaFunction* command);

  // Defines the Lua constructor function of the type and records the
  // creator (a later registration replaces the earlier one).
  void RegisterWindowType(const TString& name, TWindow* (*creator)());
  // The creator of a type; null when it is unknown.
  TWindow* (*FindWindowType(const TString& name) const)();

  // ---- Current windows ----
  // Empties the stack and pushes the window (null included).
  void SetCurrentWindow(TWindow* window);
  void PushCurrentWindow(TWindow* window) { mCurrentWindows.push_back(window); }
  // Never pops the last entry.
  void PopWindow();
  TWindow* GetCurrentWindow() const { return mCurrentWindows.empty() ? nullptr : mCurrentWindows.back(); }
  // A deleted window stops being a current window.
  void ForgetWindow(TWindow* window);

  // Adds a newly made window to the current window and initialises it from
  // the description table; a window that refuses to open is replaced by a
  // plain substitute. False for the substitute case.
  bool CreateDialog(TWindow* window, const TLuaTable& description);

  // ---- Loaders, label translation, movies ----
  float GetLoadProgress();
  bool SetScriptInitMode(bool on) {
    const bool previous = mScriptInitMode;
    mScriptInitMode = on;
    return previous;
  }
  bool GetScriptInitMode() const { return mScriptInitMode; }
  void StopMovie();

  int32_t GetMessageWaitState() const { return mWaitState; }

  // The script's coroutine (the one "scripts/mainloop.lua" hands back):
  // none has run yet, one runs (busy or parked), or the last one ended, by
  // returning or in an error.
  enum class TCoroutineState { kNone, kRunning, kReturned, kFailed };
  TCoroutineState GetCoroutineState() const { return mCoroutineState; }

 private:
  friend class TWindowScriptFunctions;

  // The main thread of the script's state: where engine code runs Lua.
  lua_State* MainState() const;
  // Resume without noting how the coroutine stands.
  int32_t ResumeWithDeferredCommands(int32_t argCount);
  // Appends the value on L's top (popped) to the global table.
  void AppendToQueue(lua_State* L, const char* queue);
  void RunScreenLibrary();

  // Engine functions with a body here (the rest: window_script_functions.cpp).
  int HandleGetMessage(lua_State* L);
  int GenericCreate(lua_State* L);
  int PostCreate(lua_State* L);

  std::unique_ptr<TWindowScriptFunctions> mFunctions;
  std::vector<TWindow*> mCurrentWindows;
  std::vector<TScriptAssetLoader*> mLoadersInProgress;
  std::map<TString, std::unique_ptr<TScriptAssetLoader>> mLoaders;
  std::map<TString, TWindow* (*)()> mWindowTypes;
  int32_t mWaitState = 1;
  int32_t mParkedDepth = -1;
  TCoroutineState mCoroutineState = TCoroutineState::kNone;
  bool mScriptInitMode = false;
  std::unique_ptr<TMovieHost> mMovie;
};

// The embedded source of the screen library, run as the chunk "gScreenInit".
extern const char kScreenLibrarySource[];
extern const unsigned kScreenLibrarySourceSize;

}  // namespace TL50
