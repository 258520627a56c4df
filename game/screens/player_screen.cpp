/*
 * Runs the new-player form: it keeps the name field free of leading white space, shows the start
 * window only for a usable name, and turns the field's text into a new player. The constructor
 * binds SavePlayerSettings and IsNameInUse to this screen. The destructor hands IsNameInUse back
 * to the application, but only while this screen still owns it. The message handler and both
 * script functions read the name field afresh each time and trim it before comparing it with the
 * prompt.
 */
#include "game/screens/player_screen.h"

#include "core/base/debug_log.h"
#include "core/prefs/prefs_db.h"
#include "core/script/script_message.h"
#include "core/text/text_graphic.h"
#include "core/window/modal_window.h"
#include "core/window/text_edit.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/app/game_app.h"
#include "game/app/window_script_globals.h"
#include "game/hud/hud_script.h"
#include "game/windows/script_state.h"

namespace TL50 {

TPlayerScreen::TPlayerScreen() {
  if (TWindowScriptGlobals* globals = TWindowScriptGlobals::GetInstance()) {
    globals->Bind(this, "SavePlayerSettings", this, &TPlayerScreen::SavePlayerSettings);
    globals->Bind(this, "IsNameInUse", this, &TPlayerScreen::IsNameInUse);
  }
}

TWindow* TPlayerScreen::Create() { return new TPlayerScreen(); }

const void* TPlayerScreen::GetClassId() { return reinterpret_cast<const void*>(&TPlayerScreen::Create); }

// The application's "IsNameInUse" (name) comes back, unless a newer screen
// has taken the name over.
TPlayerScreen::~TPlayerScreen() {
  TWindowScriptGlobals* globals = TWindowScriptGlobals::GetInstance();
  TGameApp* app = TGameApp::GetInstance();
  // A newer screen that rebound IsNameInUse owns it now, and restoring the application's version
  // here would take it from that screen.
  if (globals == nullptr || app == nullptr || globals->GetOwner("IsNameInUse") != this) return;
  if (lua_State* L = GameScriptState("TPlayerScreen")) {
    RegisterScriptFunction(L, "IsNameInUse", app, &TGameApp::IsNameInUse);
  }
}

TString TPlayerScreen::TrimLeadingSpace(const TString& text) {
  int32_t first = 0;
  const int32_t length = text.Length();
  while (first < length && IsSpaceChar(text.CharAt(first))) ++first;
  // "  Ann" skips 2 characters and gives "Ann"; all white space gives an empty string; with
  // nothing to strip the text comes back unchanged.
  return first == 0 ? text : text.Substring(first);
}

TString TPlayerScreen::TrimTrailingSpace(const TString& text) {
  int32_t end = text.Length();
  while (end > 0 && IsSpaceChar(text.CharAt(end - 1))) --end;
  // The same rules from the end: "Ann  " keeps its first 3 characters.
  return end == text.Length() ? text : text.Substring(0, end);
}

TTextEdit* TPlayerScreen::FindNameEdit() { return WindowCast<TTextEdit>(FindWindow("nameedit", -1)); }

TString TPlayerScreen::GetPrompt() const { return HudTableText("enternameprompt"); }

// The field holds the prompt until the player types, so the prompt must not be taken as a name.
bool TPlayerScreen::IsUsableName(const TString& name) const { return name.IsNotEmpty() && name != GetPrompt(); }

void TPlayerScreen::PostChildrenInit(TWindowStyle& style) {
  TImage::PostChildrenInit(style);
  if (TText* note = WindowCast<TText>(FindWindow("playernote", -1))) {
    note->SetRotation(357.0f, 0, 0);
    if (TTextGraphic* graphic = note->GetGraphic()) graphic->SetLineSpacing(-12);
  }
  if (TTextEdit* edit = FindNameEdit()) edit->SetLabel(GetPrompt());
}

bool TPlayerScreen::OnMessage(TMessage* message) {
  TTextEdit* edit = FindNameEdit();
  if (edit == nullptr) return TImage::OnMessage(message);
  // Any message, not only edits, re-reads the field; the label is rewritten only when stripping
  // changed it.
  const TString label = edit->GetLabel();
  const TString text = TrimLeadingSpace(label);
  if (text != label) edit->SetLabel(text);
  // Trailing white space still counts here: "Ann " shows the start window, while " " strips to
  // empty and hides it.
  if (TWindow* start = FindWindow("startgame", -1)) start->SetVisible(IsUsableName(text));
  return TImage::OnMessage(message);
}

void TPlayerScreen::SavePlayerSettings() {
  TTextEdit* edit = FindNameEdit();
  TGameApp* app = TGameApp::GetInstance();
  if (edit == nullptr || app == nullptr) return;
  const TString name = TrimTrailingSpace(edit->GetLabel());
  // Checked again after trimming the end, since the start window only judged the text with its
  // leading space removed.
  if (!IsUsableName(name)) {
    WriteLogLine(TString::Format("TPlayerScreen::SavePlayerSettings: %s; no player is made",
                                 name.IsEmpty() ? "the name is empty" : "the name is still the prompt"));
    return;
  }
  app->CreateNewUser(name);
  if (TPrefsDB* prefs = app->GetPrefsDB()) {
    prefs->SetInt("PlayerType", 1, TPrefsDB::kCurrentUser, true);
    prefs->SetValue("LoveInterstGender", "Male", TPrefsDB::kCurrentUser, true);
    prefs->SetValue("PlayerGender", "Female", TPrefsDB::kCurrentUser, true);
  }
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) return;
  if (TModalWindow* modal = GetModalParent()) {
    // The dialog is closed through a posted kCloseWindow message; without a modal parent only
    // gReturnValue is set.
    manager->PostMessage(new TMessage(kCloseWindow, modal->GetSerialString(), nullptr), nullptr);
  }
  if (TWindowScript* script = manager->GetScript()) script->SetGlobalString("gReturnValue", GetName());
}

bool TPlayerScreen::IsNameInUse() {
  TGameApp* app = TGameApp::GetInstance();
  TTextEdit* edit = FindNameEdit();
  if (app == nullptr || edit == nullptr) return false;
  // Trimmed as in SavePlayerSettings, so the answer is about the name that would be saved.
  return app->IsNameInUse(TrimTrailingSpace(edit->GetLabel()));
}

}  // namespace TL50
