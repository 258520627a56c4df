#include "game/world/game_progress.h"

#include "core/prefs/prefs_db.h"
#include "game/app/game_app.h"
#include "game/app/pref_values.h"
#include "game/windows/script_state.h"

namespace TL50 {

TGameProgress::TGameProgress() {
  lua_State* L = GameScriptState("TGameProgress");
  if (L == nullptr) return;
  RegisterScriptFunction(L, "GetPrefStr", this, &TGameProgress::GetPrefStr);
  RegisterScriptFunction(L, "SetPrefStr", this, &TGameProgress::SetPrefStr);
  RegisterScriptFunction(L, "GetPrefInt", this, &TGameProgress::GetPrefInt);
  RegisterScriptFunction(L, "SetPrefInt", this, &TGameProgress::SetPrefInt);
  RegisterScriptFunction(L, "GetPrefBool", this, &TGameProgress::GetPrefBool);
  RegisterScriptFunction(L, "SetPrefBool", this, &TGameProgress::SetPrefBool);
}

bool TGameProgress::GetPrefBool(const TString& key) { return GetPrefInt(key) != 0; }

int TGameProgress::GetPrefInt(const TString& key) {
  TGameApp* app = TGameApp::GetInstance();
  if (app == nullptr) return 0;
  return ReadPrefInt(*app->GetPrefsDB(), key, 0, app->GetCurrentUser());
}

TString TGameProgress::GetPrefStr(const TString& key) {
  TGameApp* app = TGameApp::GetInstance();
  if (app == nullptr) return TString("");
  return app->GetPrefsDB()->GetValue(key, TString(""), app->GetCurrentUser());
}

void TGameProgress::SetPrefBool(const TString& key, bool value) { SetPrefInt(key, value ? 1 : 0); }

void TGameProgress::SetPrefInt(const TString& key, int value) {
  TGameApp* app = TGameApp::GetInstance();
  if (app != nullptr) app->GetPrefsDB()->SetInt(key, value, app->GetCurrentUser(), false);
}

void TGameProgress::SetPrefStr(const TString& key, const TString& value) {
  TGameApp* app = TGameApp::GetInstance();
  if (app != nullptr) app->GetPrefsDB()->SetValue(key, value, app->GetCurrentUser(), false);
}

}  // namespace TL50
