// The high-score screen's script functions: five bound to the screen, which
// become nil when it is gone (unless a newer screen took them over), and
// "LaunchPrivacyPolicy", which needs no screen and stays.
#include "core/base/debug_log.h"
#include "core/window/window_host.h"
#include "core/window/window_manager.h"
#include "game/app/window_script_globals.h"
#include "game/screens/hiscore.h"
#include "game/windows/script_state.h"

// TRELLIS_PRIVACY_POLICY_HOST: the publisher's web host, a build setting.

namespace TL50 {

void THiscore::RegisterScriptFunctions() {
  if (TWindowScriptGlobals* globals = TWindowScriptGlobals::GetInstance()) {
    globals->Bind(this, "HSGetState", this, &THiscore::GetState, true);
    globals->Bind(this, "EligibleScoreAvailable", this, &THiscore::EligibleScoreAvailable, true);
    globals->Bind(this, "ScoreAvailable", this, &THiscore::ScoreAvailable, true);
    globals->Bind(this, "UpdateText", this, &THiscore::UpdateText, true);
    globals->Bind(this, "SubmissionDone", this, &THiscore::SubmissionDone, true);
  }
  if (lua_State* L = GameScriptState("THiscore")) {
    RegisterScriptFunction(L, "LaunchPrivacyPolicy", &THiscore::LaunchPrivacyPolicy);
  }
}

void THiscore::LaunchPrivacyPolicy() {
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr || manager->GetHost() == nullptr) {
    WriteLogLine("LaunchPrivacyPolicy: no platform to open the page with");
    return;
  }
  manager->GetHost()->OpenUrl(TString("https://" TRELLIS_PRIVACY_POLICY_HOST "/privacypolicy.html"));
}

}  // namespace TL50
