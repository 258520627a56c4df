// The window script: waiting for messages, resuming with messages and
// commands, deferred commands, window types and window creation.
#include "core/window/window_script.h"

#include <algorithm>

#include "core/anim/keyframe_script.h"
#include "core/base/debug_log.h"
#include "core/script/cstack_coroutine.h"
#include "core/script/lua_wrappers.h"
#include "core/script/script_binding.h"
#include "core/script/script_message.h"
#include "core/script/script_state_info.h"
#include "core/window/window.h"
#include "core/window/window_manager.h"
#include "core/window/window_script_functions.h"
#include "core/window/window_style.h"

namespace TL50 {

namespace {

// The script's wait for messages. HandleGetMessage sets kWaitParked. Each resume turns any state
// but kWaitFinished into kWaitRunning. A delivery whose resume leaves the coroutine not yielded
// sets kWaitFinished.
enum TWaitState : int32_t {
  kWaitFinished = 0,
  kWaitNew = 1,
  kWaitRunning = 2,
  kWaitParked = 3,
};

// The global holding the error handler. Each protected call here moves it just below the function
// it runs, so that the error index -2 names it.
constexpr char kAlertGlobal[] = "_ALERT";

}  // namespace

// The native functions and the message metatable are in place before the screen library runs, so
// the library's top-level code can already call them.
TWindowScript::TWindowScript(lua_State* state) : TScript(state) {
  mFunctions = std::make_unique<TWindowScriptFunctions>(*this);
  mFunctions->Register(MainState());
  CreateMessageMetatable(MainState());
  RunScreenLibrary();
}

TWindowScript::~TWindowScript() {
  // The movie is stopped before the final collection and before the loaders are cleared.
  StopMovie();
  // Messages held by Lua are freed while the engine still exists.
  lua_gc(MainState(), LUA_GCCOLLECT, 0);
  mLoadersInProgress.clear();
  mLoaders.clear();
}

// The coroutine's main thread. The queues, gDeferredCommand and the alert handler are all read
// from its globals.
lua_State* TWindowScript::MainState() const { return GetMainLuaState(GetOwnState()); }

void TWindowScript::RunScreenLibrary() {
  lua_State* L = MainState();
  // The saved top restores the stack whether the library fails to compile, fails while running or
  // succeeds.
  const int top = lua_gettop(L);
  if (luaL_loadbuffer(L, kScreenLibrarySource, kScreenLibrarySourceSize, "gScreenInit") != 0) {
    WriteLogLine(TString("TWindowScript: the screen library does not compile: ").Concat(lua_tostring(L, -1)));
    lua_settop(L, top);
    return;
  }
  lua_getglobal(L, kAlertGlobal);
  lua_insert(L, -2);
  lua_pcall(L, 0, 0, -2);
  lua_settop(L, top);
  // The keyframe animations' commands (Gosub, GotoFrame and the rest) and
  // their table gAnimData.
  InstallKeyFrameFunctions(*this);
}

// ---- Resuming -------------------------------------------------------------------------

int32_t TWindowScript::Resume(int32_t argCount) {
  // The coroutine state changes only when a child coroutine existed before the resume. A child
  // still there means running; a child gone with status 0 means returned; any other non-yield
  // status means failed; a yield without a child leaves the state as it was.
  const bool hadCoroutine = GetChild() != nullptr;
  const int32_t status = ResumeWithDeferredCommands(argCount);
  if (hadCoroutine) {
    if (GetChild() != nullptr) {
      mCoroutineState = TCoroutineState::kRunning;
    } else if (status != LUA_YIELD) {
      mCoroutineState = status == 0 ? TCoroutineState::kReturned : TCoroutineState::kFailed;
    }
  }
  return status;
}

int32_t TWindowScript::ResumeWithDeferredCommands(int32_t argCount) {
  // A finished wait stays finished across resumes.
  if (mWaitState != kWaitFinished) mWaitState = kWaitRunning;
  int32_t status = TScript::Resume(argCount);
  // The native call depth is recorded after each resume; InjectFunction compares against it to
  // tell a bare park from a nested one.
  mParkedDepth = LuaNativeCallDepth(GetLuaState());
  // A script that yields with a function in gDeferredCommand has it run
  // here, outside its coroutine, and gets its result back.
  while (status == LUA_YIELD && IsYielded()) {
    lua_State* M = MainState();
    lua_getglobal(M, "gDeferredCommand");
    if (!lua_isfunction(M, -1)) {
      lua_pop(M, 1);
      return status;
    }
    // The global is cleared before the command runs, so the same function is not run again on the
    // next pass unless the script stores it anew.
    lua_pushnil(M);
    lua_setglobal(M, "gDeferredCommand");
    // The stack goes [fn] → [fn, alert] → [alert, fn] → pcall → [alert, result] → remove →
    // [result]. The one result then moves to the coroutine as the value of its yield.
    lua_getglobal(M, kAlertGlobal);
    lua_insert(M, -2);
    lua_pcall(M, 0, 1, -2);  // a failure leaves the handler's result
    lua_remove(M, -2);
    lua_State* L = GetLuaState();
    lua_xmove(M, L, 1);
    status = TScript::Resume(1);
    mParkedDepth = LuaNativeCallDepth(GetLuaState());
  }
  return status;
}

bool TWindowScript::InjectFunction() {
  lua_State* L = GetLuaState();
  if (mWaitState == kWaitParked && IsYielded() && LuaNativeCallDepth(L) == mParkedDepth) {
    // Parked in HandleGetMessage and nothing else of it running: it wakes
    // with (no message, the function as command).
    lua_pushnil(L);
    lua_insert(L, -2);
    return Resume(2) == LUA_YIELD;
  }
  // In any other case the function on top of L is queued for the script to take later.
  AppendToQueue(L, "gCommandQueue");
  return true;
}

void TWindowScript::AppendToQueue(lua_State* L, const char* queue) {
  lua_State* M = MainState();
  // The value on top of L moves to the main state. For a queue holding 3 entries, it is stored at
  // index 4 by a raw set; if the global is not a table, both the value and the global are dropped.
  if (L != M) lua_xmove(L, M, 1);
  lua_getglobal(M, queue);
  if (!lua_istable(M, -1)) {
    WriteLogLine(TString::Format("TWindowScript: %s is not a table; a queued value is lost", queue));
    lua_pop(M, 2);
    return;
  }
  lua_insert(M, -2);
  lua_rawseti(M, -2, int(lua_objlen(M, -2)) + 1);
  lua_pop(M, 1);
}

bool TWindowScript::DeliverScriptMessage(TMessage* message, TLuaFunction* command) {
  lua_State* L = GetLuaState();
  // A Lua message wrapper pushes its own Lua value and is deleted right away; any other message is
  // pushed through LuaPushMessage.
  auto pushMessage = [&](TMessage* value) {
    if (value != nullptr && value->IsKindOf(TLuaMessageWrapper::GetClassId())) {
      auto* wrapper = static_cast<TLuaMessageWrapper*>(value);
      wrapper->PushLuaMessage(L);
      delete wrapper;
    } else {
      LuaPushMessage(L, value);
    }
  };
  // A parked script resumes at once with one or two values: the message (a kCommandOnly message
  // when none was given), then the command when there is one. Otherwise both are queued and the
  // answer is still true.
  if (mWaitState == kWaitParked && IsYielded()) {
    pushMessage(message != nullptr ? message : new TMessage(kCommandOnly, TString(""), nullptr));
    int32_t count = 1;
    if (command != nullptr) {
      command->Push(L);
      ++count;
    }
    if (Resume(count) != LUA_YIELD) mWaitState = kWaitFinished;
    return true;
  }
  if (message != nullptr) {
    pushMessage(message);
    AppendToQueue(L, "gMessageQueue");
  }
  if (command != nullptr) {
    command->Push(L);
    AppendToQueue(L, "gCommandQueue");
  }
  return true;
}

int TWindowScript::HandleGetMessage(lua_State* L) {
  if (L == GetMainLuaState(L)) {
    return luaL_error(L, "HandleGetMessage: the script waits for messages only inside its coroutine");
  }
  // With one argument, a wake-up is scheduled for that amount, a negative amount becoming 0; with
  // any other count the script is stopped instead.
  if (lua_gettop(L) == 1) {
    Schedule(static_cast<uint32_t>(std::max(LuaArgInt(L, 1), 0)), 1);
  } else {
    Stop();
  }
  mWaitState = kWaitParked;
  mParkedDepth = LuaNativeCallDepth(L);
  // The yield hands gYieldResult back as its one value.
  lua_getglobal(L, "gYieldResult");
  return ScriptYield(L, 1);
}

// ---- Window types and creation -----------------------------------------------------------

void TWindowScript::RegisterWindowType(const TString& name, TWindow* (*creator)()) {
  // The chunk defines a global function named after the type. It calls Creating, stamps
  // table.typename with the name and returns a closure that runs DoWindow on the table. The name
  // is used bare as an identifier and inside quotes.
  const TString text = TString::Format(
      "function %s( table )\tCreating( '%s', table );\ttable.typename='%s';\n\treturn function() "
      "DoWindow( table ) end end;",
      name.CStr(), name.CStr(), name.CStr());
  lua_State* M = MainState();
  const int top = lua_gettop(M);
  // A chunk that fails to compile is passed by, yet the creator is still stored below, replacing
  // any earlier creator under that name.
  if (luaL_loadbuffer(M, text.CStr(), size_t(text.ByteLength()), text.CStr()) == 0) {
    lua_getglobal(M, kAlertGlobal);
    lua_insert(M, -2);
    lua_pcall(M, 0, 0, -2);
  }
  lua_settop(M, top);
  mWindowTypes[name] = creator;
}

TWindow* (*TWindowScript::FindWindowType(const TString& name) const)() {
  auto found = mWindowTypes.find(name);
  return found == mWindowTypes.end() ? nullptr : found->second;
}

// The stack of current windows is reset to this one entry.
void TWindowScript::SetCurrentWindow(TWindow* window) {
  mCurrentWindows.clear();
  mCurrentWindows.push_back(window);
}

void TWindowScript::PopWindow() {
  // The bottom entry is never popped, so an unmatched PopWindow leaves the first window current.
  if (mCurrentWindows.size() > 1) mCurrentWindows.pop_back();
}

void TWindowScript::ForgetWindow(TWindow* window) {
  // Entries are nulled rather than erased, so the stack depth and the pairing of pushes and pops
  // stay intact.
  std::replace(mCurrentWindows.begin(), mCurrentWindows.end(), window, static_cast<TWindow*>(nullptr));
}

int TWindowScript::GenericCreate(lua_State* L) {
  if (!lua_istable(L, 1)) {
    WriteLogLine("GenericCreate: the description is not a table");
    return 0;
  }
  lua_pushvalue(L, 1);
  TLuaTable description(L);
  TWindowStyle style(*this, &description);
  // The empty default finds no type and falls to the plain window below.
  const TString typeName = style.GetString("typename", TString(""));
  TWindow* (*creator)() = FindWindowType(typeName);
  if (creator == nullptr) {
    // Something must stand for the window: the description's children and
    // its closing PostCreate and PopWindow act on the current window.
    WriteLogLine(TString::Format("GenericCreate: unknown window type \"%s\"; a plain window stands in",
                                 typeName.CStr()));
    creator = &TWindow::Create;
  }
  TWindow* window = creator();
  if (window == nullptr) return 0;
  // Both pending flags are set before CreateDialog; CreateDialog clears them again on a window
  // that refuses to open.
  window->SetFlags(window->GetFlags() | kWindowInitPending | kWindowPostInitPending);
  CreateDialog(window, description);
  return 0;
}

bool TWindowScript::CreateDialog(TWindow* window, const TLuaTable& description) {
  TWindow* parent = GetCurrentWindow();
  TWindowManager* manager = GetWindowManager();
  if (parent == nullptr) {
    WriteLogLine(TString::Format("TWindowScript::CreateDialog: no current window for [%p:%s]; it is dropped",
                                 static_cast<void*>(window), window->GetClassName()));
  } else if (!parent->AddChild(window, true)) {
    // The window refused to open and is queued for deletion; a plain
    // window takes its place so the description builds into no wrong parent.
    window->SetFlags(window->GetFlags() & ~uint32_t(kWindowInitPending | kWindowPostInitPending));
    // The substitute is built from the same description under the same parent, by recursion, so a
    // refusing substitute is itself replaced the same way.
    TWindow* substitute = new TWindow();
    substitute->SetFlags(substitute->GetFlags() | kWindowInitPending | kWindowPostInitPending);
    CreateDialog(substitute, description);
    return false;
  }
  TWindowStyle style(*this, &description);
  window->Init(style);
  // Pushed as the current window, so the description's children are created inside it and the
  // closing PostCreate and PopWindow act on it.
  PushCurrentWindow(window);
  SetGlobalNumber("gDialogWidth", window->GetWidth());
  SetGlobalNumber("gDialogHeight", window->GetHeight());
  // A window without a parent is built and then deleted.
  if (parent == nullptr) {
    if (manager != nullptr) {
      manager->SafeDestroyWindow(window);
    }
  }
  return true;
}

int TWindowScript::PostCreate(lua_State* L) {
  TWindow* window = GetCurrentWindow();
  // Nothing happens without a current window or a table argument.
  if (window == nullptr || !lua_istable(L, 1)) return 0;
  lua_pushvalue(L, 1);
  TLuaTable description(L);
  TWindowStyle style(*this, &description);
  window->PostChildrenInit(style);
  return 0;
}

// ---- Loaders and movie ------------------------------------------------------------------------

float TWindowScript::GetLoadProgress() {
  // The answer is the mean over the loaders in progress, 1 when there are none: loaders at 0.5 and
  // 1.0 give 0.75.
  if (mLoadersInProgress.empty()) return 1.0f;
  float sum = 0.0f;
  for (TScriptAssetLoader* loader : mLoadersInProgress) sum += loader->LoadProgress();
  return sum / float(mLoadersInProgress.size());
}

void TWindowScript::StopMovie() {
  // The pointer is reset after stopping, so a second call does nothing.
  if (mMovie == nullptr) return;
  mMovie->StopMovie();
  mMovie.reset();
}

}  // namespace TL50
