// The fixture of the screens that read the player's progress: the HUD
// windows' fixture with the application object (its preferences in memory
// for the test), the progress values and the room records.
#pragma once

#include "game/app/game_app.h"
#include "game/world/game_progress.h"
#include "game/world/room_manager.h"
#include "tests/game/hud/hud_test_support.h"

namespace TL50 {

class ProgressFixture : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    TGameApp::CreateInstance();
    TGameProgress::CreateInstance();
    TRoomManager::CreateInstance();
  }
  void TearDown() override {
    HudFixture::TearDown();
    TRoomManager::DestroyInstance();
    TGameProgress::DestroyInstance();
    TGameApp::DestroyInstance();
  }
};

}  // namespace TL50
