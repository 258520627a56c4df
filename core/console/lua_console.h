// The developer console: a half-transparent overlay in which a developer
// types Lua lines that run in the window script's state, and in which
// script output ("print", "p", "DebugOut", "_ALERT" and "LuaErrorMessage"
// texts) is shown. It exists only when the setting "cheatmode" is on; F4
// (without Alt) shows and hides it. A line beginning with "=" prints the
// value of the rest ("=1+2" prints 3).
//
// The game makes one console for the process, calls Init once the window
// manager and its script exist, offers it every input event before the
// window manager (HandleEvent), and calls Shutdown at exit. The window
// belongs to the window manager's overlays; the console forgets the
// windows it points at (its own, its edit, the focus it hands back) when
// they are deleted.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/script/script_binding.h"
#include "core/window/input_event.h"
#include "core/window/window_manager.h"

struct lua_State;

namespace TL50 {

class TLuaConsoleWindow;
class TScript;
class TTextEdit;
class TWindow;

class TLuaConsole : public TWindowDeletionListener {
 public:
  TLuaConsole() = default;
  ~TLuaConsole() override;
  TLuaConsole(const TLuaConsole&) = delete;
  TLuaConsole& operator=(const TLuaConsole&) = delete;

  // Makes the hidden console window of that size among the overlays, its
  // edit field, and sends the script's output to it; nothing without
  // "cheatmode" or without a window manager and its script.
  void Init(int32_t width, int32_t height);
  // True when the console took the event: F4, and while it is shown,
  // pointer presses, releases and moves and the Enter that runs a line.
  bool HandleEvent(const TInputEvent& event);
  void Shutdown() {}

  // "print" and "p": the arguments as text (strings and numbers, a space
  // between them; tables through "DumpTable"), on a new line.
  int Print(lua_State* L);

  bool IsShown() const { return mShown; }
  TLuaConsoleWindow* GetWindow() const { return mWindow; }
  TTextEdit* GetEditField() const { return mEditField; }
  // The console's text as shown (markup of the window's graphic).
  TString GetText() const;

  void OnWindowDeleted(TWindow* window) override;
  const TScriptLiveness& GetScriptLiveness() const { return mLiveness; }

 private:
  // Adds to the console's text as it stands (escaped for the markup).
  void AddText(const TString& text);

  bool mShown = false;
  TLuaConsoleWindow* mWindow = nullptr;  // the window manager's overlay
  TScript* mScript = nullptr;
  TWindow* mSavedFocus = nullptr;
  TTextEdit* mEditField = nullptr;
  TWindowManager* mManager = nullptr;  // whose deletions it hears
  int32_t mInitCheat = -1;             // "cheatmode" as Init read it; -1 unread
  int32_t mEventCheat = -1;            // as HandleEvent read it
  TScriptLiveness mLiveness;
};

}  // namespace TL50
