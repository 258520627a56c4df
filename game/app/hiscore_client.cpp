/*
 * Holds an optional override of the high-score client; GetHiscoreClient returns it when set,
 * otherwise asks the application object.
 */
#include "game/app/hiscore_client.h"

#include "game/app/game_app.h"
#include "core/online/hiscores.h"

namespace TL50 {

namespace {
THiscoreClient* gClient = nullptr;
}  // namespace

THiscoreClient* GetHiscoreClient() {
  if (gClient != nullptr) return gClient;
  TGameApp* app = TGameApp::GetInstance();
  return app != nullptr ? app->GetHiscores() : nullptr;
}

void SetHiscoreClient(THiscoreClient* client) { gClient = client; }

}  // namespace TL50
