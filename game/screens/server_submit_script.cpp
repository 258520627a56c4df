// The submission dialog's script side: its registration step with the
// form's preset function "GetLuaServerSubmitSetupVars", and the bound
// "SubmitToServer".

#include "core/anim/keyframe_script.h"
#include "core/base/debug_log.h"
#include "core/prefs/prefs_db.h"
#include "core/window/window_manager.h"
#include "game/app/game_app.h"
#include "game/app/hiscore_client.h"
#include "game/app/window_script_globals.h"
#include "game/windows/script_state.h"
#include "game/screens/server_submit.h"

namespace TL50 {

namespace {

constexpr const char kAnonymousName[] = "_anonusername";
// What a refused submission shows: a name the service cannot take, or
// nothing to send.
constexpr const char kRefusedName[] =
    "This name cannot be sent: use only letters without accents, digits and punctuation.";
constexpr const char kRefusedNothing[] = "There is no score or medal to submit yet.";

}  // namespace

// Without a window manager neither the window type nor the setup function is registered.
void TServerSubmit::Register(TWindowManager* manager) {
  if (manager == nullptr) return;
  manager->RegisterWindowType("SubmitWindow", &TServerSubmit::Create);
  if (lua_State* L = GameScriptState("TServerSubmit")) {
    RegisterScriptFunction(L, "GetLuaServerSubmitSetupVars", &TServerSubmit::GetLuaServerSubmitSetupVars);
  }
}

TString TServerSubmit::GetLuaServerSubmitSetupVars(bool medalsMode) {
  TPrefsDB* prefs = GameAppPrefsDB();
  const TString name = prefs != nullptr ? prefs->GetValue(kAnonymousName, "", TPrefsDB::kCurrentUser) : TString("");
  TString account(""), password("");
  THiscoreClient* hiscores = GetHiscoreClient();
  // remember is true only when a stored account came back; otherwise both fields are blanked,
  // whatever the call wrote into them.
  const bool remember = hiscores != nullptr && hiscores->GetUserAccount(account, password);
  if (!remember) {
    account = "";
    password = "";
  }
  // Each string goes through QuoteLuaString so that it is inserted as a Lua string literal.
  TString chunk = TString::Format("gNameEdit = %s\ngAccountEdit = %s\ngPassEdit = %s\ngRemember = %s\n"
                                  "gMedalsMode = %s\n",
                                  QuoteLuaString(name).CStr(), QuoteLuaString(account).CStr(),
                                  QuoteLuaString(password).CStr(), remember ? "true" : "false",
                                  medalsMode ? "true" : "false");
  if (!medalsMode) {
    int32_t score = 0, rank = 0;
    TString data;
    // A failed or unavailable lookup offers a score of 0.
    if (hiscores == nullptr || !hiscores->GetPlayerScore(2, score, rank, data)) score = 0;
    chunk = chunk.Concat(TString::Format("gEligibleScore = %d\n", score));
  }
  return chunk;
}

void TServerSubmit::RegisterScriptFunctions() {
  if (TWindowScriptGlobals* globals = TWindowScriptGlobals::GetInstance()) {
    globals->Bind(this, "SubmitToServer", this, &TServerSubmit::SubmitToServer, true);
  }
}

void TServerSubmit::SubmitToServer(const TString& name, const TString& account, const TString& password,
                                   bool remember, bool medalsOnly) {
  // -1 is passed when the score and medals both go, kSubmitMedals when only the medals go.
  const int32_t kinds = medalsOnly ? THiscoreClient::kSubmitMedals : -1;
  // An empty account means an anonymous submission under the name.
  const bool anonymous = account.IsEmpty();
  const TString sender = anonymous ? name : account;
  if (anonymous) {
    // The name is stored before sending, so GetLuaServerSubmitSetupVars presets it next time even
    // if the submission is refused.
    if (TPrefsDB* prefs = GameAppPrefsDB()) prefs->SetValue(kAnonymousName, name, TPrefsDB::kCurrentUser, true);
  }
  bool sent = false;
  if (mHiscores == nullptr) {
    WriteLogLine("TServerSubmit: no high-score client; nothing is submitted");
  } else {
    // Anonymous submissions send no password and never ask to remember one.
    sent = anonymous ? mHiscores->Submit(name, TString(""), false, kinds)
                     : mHiscores->Submit(account, password, remember, kinds);
  }
  // SwitchModes is called with true even when the submission was refused; the refusal then shows
  // its error.
  CallScriptFunction("SwitchModes", {true}, "TServerSubmit", &mSwitchModesMissingLogged);
  if (!sent) {
    // Refused before anything was sent: there is nothing to poll.
    ShowError(TString(sender.IsAscii() ? kRefusedNothing : kRefusedName));
    return;
  }
  // Polls every kPollPeriodMs through OnAnimate, which stops once the request ends.
  StartAnim(kPollPeriodMs, 1);
}

}  // namespace TL50
