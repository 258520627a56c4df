// The start-up settings and the play-metrics definitions.
//
// TRELLIS_HISCORE_HOST: the game server's web host, a build setting.
#include "core/online/game_server_host.h"
#include "core/settings/global_settings.h"
#include "game/app/game_app.h"
#include "game/app/game_entry.h"
#include "platform/game_state/game_state.h"
#include "platform/main/engine_main.h"

namespace TL50 {

void SetupGameSettings() {
  EnableSpeexSounds();
  SetGlobalSetting("flashmajorversion", "8");
  SetGlobalSetting("gamename", "ambervale");
  SetGlobalSetting("publisher", "Tallcedar");
  SetGlobalSetting("softwaretextureculling", "1");
  // The key that enciphers the players' preferences and the high scores is
  // the settings file's "encryptionkey"; it is never written or logged here.
  SetGlobalSetting("hvgamehandle", "ambervale");
  SetGameServerHost(TRELLIS_HISCORE_HOST);
  SetGlobalSetting(TString::Format("%s%d", "hvgamemodename", 1), TGameApp::kGameModeNames[0]);
  SetGlobalSetting(TString::Format("%s%d", "hvgamemedalname", 1), TGameApp::kMedalNames[0]);
  SetGlobalSetting(TString::Format("%s%d", "hvgamemedalname", 2), TGameApp::kMedalNames[1]);
}

void DefineGameMetrics() {
  TGameState* state = TGameState::GetInstance();
  if (state == nullptr) return;
  state->SetStateInt("SessionTime", 1);
  state->SetState("begin-session", "SessionData");
  state->SetState("add-value", GetGlobalSetting("version", TString("")));
  for (const char* timer :
       {"SessionTime", "StoryModePlayTime", "StoryScreenTime", "HelpScreenTime", "MainMenuScreenTime"}) {
    state->SetState("add-timer", timer);
  }
  state->SetStateInt("add-value", 1);
  state->SetState("end-session", "SessionData");
  for (int minutes : {15, 30, 45, 59}) {
    const TString block = TString::Format("Progress-%d", minutes);
    state->SetState(TString::Format("begin-elapsed(%d)", minutes), block);
    state->SetState("add-state", "LastLevelStory");
    state->SetState("add-timer", "StoryModePlayTime");
    state->SetState(TString::Format("end-elapsed(%d)", minutes), block);
  }
}

}  // namespace TL50
