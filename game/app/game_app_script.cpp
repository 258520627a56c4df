// The application's 24 script functions, globals of the window script
// bound to the instance.
#include "game/app/game_app.h"
#include "game/windows/script_state.h"

namespace TL50 {

// Runs from the constructor before mPrefs and mHiscores exist. It only binds names here, and the
// bound members run later when scripts call them.
void TGameApp::RegisterScriptFunctions() {
  lua_State* L = GameScriptState("TGameApp");
  // Without a script state no function is registered, and nothing is reported.
  if (L == nullptr) return;
  // Each binding pairs a Lua global with this instance and the member of the same name, 24 in all,
  // one for each public script function in the header.
  RegisterScriptFunction(L, "ToggleFullScreen", this, &TGameApp::ToggleFullScreen);
  RegisterScriptFunction(L, "ToggleLetterbox", this, &TGameApp::ToggleLetterbox);
  RegisterScriptFunction(L, "ToggleSoundMute", this, &TGameApp::ToggleSoundMute);
  RegisterScriptFunction(L, "SetCurrentGameMode", this, &TGameApp::SetCurrentGameMode);
  RegisterScriptFunction(L, "GetNumUsers", this, &TGameApp::GetNumUsers);
  RegisterScriptFunction(L, "CreateNewUser", this, &TGameApp::CreateNewUser);
  RegisterScriptFunction(L, "SetCurrentUser", this, &TGameApp::SetCurrentUser);
  RegisterScriptFunction(L, "ChangeCurrentUserName", this, &TGameApp::ChangeCurrentUserName);
  RegisterScriptFunction(L, "DeleteUser", this, &TGameApp::DeleteUser);
  RegisterScriptFunction(L, "IsNameInUse", this, &TGameApp::IsNameInUse);
  RegisterScriptFunction(L, "QuitToMainMenu", this, &TGameApp::QuitToMainMenu);
  RegisterScriptFunction(L, "LogHighScore", this, &TGameApp::LogHighScore);
  RegisterScriptFunction(L, "NumMedalsToSubmit", this, &TGameApp::NumMedalsToSubmit);
  RegisterScriptFunction(L, "NumEarnedMedals", this, &TGameApp::NumEarnedMedals);
  RegisterScriptFunction(L, "GetMedalName", this, &TGameApp::GetMedalName);
  RegisterScriptFunction(L, "GetMedalType", this, &TGameApp::GetMedalType);
  RegisterScriptFunction(L, "GetMedalGameMode", this, &TGameApp::GetMedalGameMode);
  RegisterScriptFunction(L, "GetMedalGameData", this, &TGameApp::GetMedalGameData);
  RegisterScriptFunction(L, "GetHVGameModeName", this, &TGameApp::GetHVGameModeName);
  RegisterScriptFunction(L, "GetHVMedalName", this, &TGameApp::GetHVMedalName);
  RegisterScriptFunction(L, "GetCurrentUserName", this, &TGameApp::GetCurrentUserName);
  RegisterScriptFunction(L, "GetStringTableText", this, &TGameApp::GetStringTableText);
  RegisterScriptFunction(L, "ToggleMouseCursor", this, &TGameApp::ToggleMouseCursor);
  RegisterScriptFunction(L, "PauseWindowAnimation", this, &TGameApp::PauseWindowAnimation);
}

}  // namespace TL50
