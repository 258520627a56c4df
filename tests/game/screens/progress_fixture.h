// The fixture of the screens that read the player's progress: the HUD
// windows' fixture with the application object (its preferences in memory
// for the test), the progress values and the room records.
#pragma once

#include <string>

#include "core/window/window_flags.h"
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

  // Pops the built dialog and deletes it.
  void Close() {
    manager_->PopModal();
    manager_->DestroyPendingWindows();
    dialog_ = nullptr;
  }

  // The window of that name anywhere in the built dialog, and whether it
  // shows.
  TWindow* Find(const std::string& name) { return dialog_->FindWindow(name.c_str(), -1); }
  bool Shown(const std::string& name) { return (Find(name)->GetFlags() & kWindowVisible) != 0; }
};

}  // namespace TL50
