/*
 * Builds the developer console on top of the window manager. Init checks the cached "cheatmode"
 * setting, registers for window deletions, makes the hidden overlay window and its edit field
 * through a Lua dialog command, and binds "print" and "p" to Print in the window script's own
 * state. HandleEvent toggles the console and the focus on the console key and, while shown, runs
 * each line ended by Enter in that script. OnWindowDeleted nulls every window pointer the console
 * holds, so later calls find null rather than a deleted window.
 */
#include "core/console/lua_console.h"

#include <lua.hpp>

#include "core/base/debug_log.h"
#include "core/console/lua_console_window.h"
#include "core/script/script.h"
#include "core/settings/global_settings.h"
#include "core/window/key_code.h"
#include "core/window/text_edit.h"
#include "core/window/window_flags.h"
#include "core/window/window_script.h"

namespace TL50 {

namespace {

constexpr TKeyCode kConsoleKey = kKeyF1 + 3;  // F4

// Run as a window command on the console window; it makes the UTF-8 text edit that Init then looks
// up under the name 'editfield', so the two names must match.
const char kEditFieldDialog[] =
    "MakeDialog{\tTextEdit{\t\tx=0;y=kMax-20;w=kMax;h=kMax;\t\tutf8=true;\t\tlength=128;\t\t"
    "name='editfield';\t\tfont={ '__DEFAULT', 18, Color(255,255,255,255) };\t};};";

// "DebugOut", "_ALERT" and "LuaErrorMessage" print into the console before
// doing what they did.
const char kRedirectOutput[] =
    "local oldDebugOut = DebugOut; function DebugOut( out ) p(out); oldDebugOut(out); end;"
    "local oldALERT = _ALERT; function _ALERT( out ) p(out); oldALERT(out); end;"
    "local oldLEM= LuaErrorMessage; function LuaErrorMessage( out ) p(out); if oldLEM then oldLEM(out); end; end;";

// The cache starts at -1 (unread) and then holds 1 or 0, so the setting is read once per cache;
// changing "cheatmode" later does not affect a console that has already looked.
bool ReadCheatMode(int32_t* cached) {
  if (*cached < 0) *cached = IsEnabled("cheatmode") ? 1 : 0;
  return *cached != 0;
}

}  // namespace

TLuaConsole::~TLuaConsole() {
  mLiveness.Clear();
  // A manager that has gone in the meantime took its listeners with it.
  if (mManager != nullptr && GetWindowManager() == mManager) mManager->RemoveDeletionListener(this);
}

void TLuaConsole::Init(int32_t width, int32_t height) {
  if (!ReadCheatMode(&mInitCheat)) return;
  TWindowManager* manager = GetWindowManager();
  TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
  if (script == nullptr) {
    WriteLogLine("TLuaConsole::Init: no window manager with a window script; no console");
    return;
  }
  // A second Init after a successful one changes nothing; the check comes after the script lookup,
  // so a missing script is still logged.
  if (mWindow != nullptr) return;
  // Registers with a manager only once; when the manager has changed since an earlier Init, the
  // registration moves to the new one.
  if (mManager != manager) {
    if (mManager != nullptr && GetWindowManager() == mManager) mManager->RemoveDeletionListener(this);
    mManager = manager;
    manager->AddDeletionListener(this);
  }

  mWindow = new TLuaConsoleWindow(width, height);
  manager->AddOverlayWindow(mWindow);
  mWindow->SetText("test");
  // Clears the visible flag so the window starts hidden, matching mShown being false until the
  // first console key.
  mWindow->SetFlags(mWindow->GetFlags() & ~uint32_t(kWindowVisible));
  mWindow->SetSize(width, height);

  // Builds the edit field inside the window; a deletion during the command reaches
  // OnWindowDeleted, which is how mWindow can read null right after.
  manager->DoWindowCommand(mWindow, kEditFieldDialog);
  if (mWindow == nullptr) return;  // the command deleted it
  // mEditField stays null when no child of that name is a TTextEdit; HandleEvent then takes Enter
  // without running anything.
  mEditField = WindowCast<TTextEdit>(mWindow->FindWindow("editfield", -1));
  mWindow->SetFocusWindow(mEditField);

  mScript = script;
  lua_State* L = script->GetOwnState();
  // Both names call the same member on this console; the redirect script then routes the other
  // output functions through "p".
  RegisterScriptFunction(L, "print", this, &TLuaConsole::Print);
  RegisterScriptFunction(L, "p", this, &TLuaConsole::Print);
  script->DoLuaString(kRedirectOutput);
}

TString TLuaConsole::GetText() const { return mWindow != nullptr ? mWindow->GetText() : TString(""); }

void TLuaConsole::AddText(const TString& text) {
  if (mWindow == nullptr) return;
  // The whole text is rebuilt each time as the old text plus the escaped addition, so markup
  // characters that are typed or printed show literally.
  mWindow->SetText(mWindow->GetText().Concat(EscapeMarkup(text)));
}

int TLuaConsole::Print(lua_State* L) {
  // Each call starts a new line; arguments that are not strings, numbers or tables add nothing.
  TString out("\n");
  const int count = lua_gettop(L);
  for (int i = 1; i <= count; ++i) {
    const int type = lua_type(L, i);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
      size_t length = 0;
      lua_pushvalue(L, i);  // converting a copy leaves the argument a number
      const char* text = lua_tolstring(L, -1, &length);
      out.AppendBytes(text, unsigned(length));
      lua_pop(L, 1);
      // The separator depends on position, not on what follows: a string followed by a table still
      // gets a trailing space.
      if (i < count) out.Append(" ");
    } else if (type == LUA_TTABLE) {
      // Tables go to a global "DumpTable" only when it is a function; its own output is not part
      // of out, and an error from it is popped and dropped.
      lua_getglobal(L, "DumpTable");
      if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, i);
        if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
      } else {
        lua_pop(L, 1);
      }
    }
  }
  // Without a window (before Init, or after the window was deleted) the text is built and then
  // discarded.
  if (mWindow != nullptr) {
    AddText(out);
    mWindow->ScrollToBottom();
  }
  return 0;
}

bool TLuaConsole::HandleEvent(const TInputEvent& event) {
  if (!ReadCheatMode(&mEventCheat)) return false;
  TWindowManager* manager = GetWindowManager();
  // The key together with Alt is left to others; the toggle itself works even without a window
  // manager or a window.
  if (event.kind == kInputKeyDown && event.code == kConsoleKey && (event.modifiers & kModifierAlt) == 0) {
    mShown = !mShown;
    if (manager != nullptr) {
      if (mShown) {
        // The focus at opening is handed back at closing; if that window is deleted meanwhile,
        // OnWindowDeleted clears it and SetFocus gets null.
        mSavedFocus = manager->GetFocus();
        manager->SetFocus(mEditField);
      } else {
        manager->SetFocus(mSavedFocus);
        mSavedFocus = nullptr;
      }
    }
    if (mWindow != nullptr) mWindow->SetVisible(mShown);
    return true;
  }
  // While shown, pointer presses, releases and moves stop here, so windows under the console get
  // none; of all other events only Enter as a character event is taken.
  if (!mShown) return false;
  switch (event.kind) {
    case kInputLeftDown:
    case kInputLeftUp:
    case kInputMove:
      return true;
    case kInputChar:
      if (event.code != kKeyEnter) return false;
      break;
    default:
      return false;
  }
  if (mEditField == nullptr) return true;
  TString line = mEditField->GetLabel();
  AddText(TString("\n").Concat(line));
  mEditField->SetLabel(TString(""));
  // A leading "=" wraps the rest in p(...), so "=x" runs as "p(x)".
  if (line.CharAt(0) == '=') line = TString("p(").Concat(line.Substring(1)).Concat(")");
  // The script the console was made with, while it is still the manager's.
  if (mScript != nullptr && manager != nullptr && manager->GetScript() == mScript) mScript->DoLuaString(line);
  return true;
}

// Several pointers may name the same window; deleting the console window also drops the edit
// field, which was found among its children.
void TLuaConsole::OnWindowDeleted(TWindow* window) {
  if (window == mSavedFocus) mSavedFocus = nullptr;
  if (window == mEditField) mEditField = nullptr;
  if (window == mWindow) {
    mWindow = nullptr;
    mEditField = nullptr;
  }
}

}  // namespace TL50
