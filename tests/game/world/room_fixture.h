// The rooms' fixture, headless: the progress fixture (recording renderer,
// fake clock, preferences in memory) with the inventory, the hint and map
// timers, the cheats and the game state; the room window, navigation zones,
// the list, inventory, abilities and paths and the HUD widgets as window
// types; room set-up scripts served from
// memory; and a room window opened in a 1024 x 768 dialog and stepped frame
// by frame through the window manager.
#pragma once

#include <string>

#include "core/window/window_manager.h"
#include "game/hud/dialog_window.h"
#include "game/hud/fx_sprite_anim_task.h"
#include "game/hud/message_dialog_script.h"
#include "game/hud/quill_button.h"
#include "game/hud/scaling_button.h"
#include "game/hud/tutorial_window.h"
#include "game/windows/full_screen_effect.h"
#include "game/windows/hint_timer.h"
#include "game/windows/quill_sound.h"
#include "game/world/abilities.h"
#include "game/world/anim_path.h"
#include "game/world/anim_path_fx.h"
#include "game/world/anim_path_node.h"
#include "game/world/cheat_keys.h"
#include "game/world/game_window.h"
#include "game/world/inventory_model.h"
#include "game/world/inventory_object.h"
#include "game/world/inventory_window.h"
#include "game/world/last_used_item.h"
#include "game/world/nav_zone.h"
#include "game/world/object_list_window.h"
#include "tests/game/app/game_run.h"
#include "tests/game/screens/progress_fixture.h"

namespace TL50 {

class RoomFixture : public ProgressFixture {
 protected:
  void SetUp() override {
    ProgressFixture::SetUp();
    game_state_ = std::make_unique<TQuietGameStateInstalled>(&states_);
    TInventoryModel::CreateInstance();
    THintTimer::CreateInstance();
    TMapTimer::CreateInstance();
    TCheatKeys::CreateInstance();
    for (const auto& type : {std::make_pair("GameWindow", &TGameWindow::Create),
                             std::make_pair("NavZone", &TNavZone::Create),
                             std::make_pair("QuillButton", &TQuillButton::Create),
                             std::make_pair("DialogWindow", &TDialogWindow::Create),
                             std::make_pair("ScalingButton", &TScalingButton::Create),
                             std::make_pair("TutorialWindow", &TTutorialWindow::Create),
                             std::make_pair("Sound", &TQuillSound::Create),
                             std::make_pair("ObjectList", &TObjectListWindow::Create),
                             std::make_pair("Inventory", &TInventoryWindow::Create),
                             std::make_pair("InventoryObject", &TInventoryObject::Create),
                             std::make_pair("Abilities", &TAbilities::Create),
                             std::make_pair("AnimPath", &TAnimPath::Create),
                             std::make_pair("AnimPathNode", &TAnimPathNode::Create),
                             std::make_pair("AnimPathFX", &TAnimPathFX::Create)}) {
      script_->RegisterWindowType(type.first, type.second);
    }
    // The HUD's message functions, which a room's replace while it is open.
    RegisterMessageDialogFunctions(script_->GetLuaState());
    RegisterLastUsedItemFunctions(script_->GetLuaState());
    // What the rooms' scripts and callbacks leave for the tests to read.
    Run("switched = {} function SwitchToRoom(room) switched[#switched + 1] = room .. '@' .. #gMessageQueue end");
  }
  // Closes the room's dialog and lets what it queued for the script pass.
  void CloseRoom() {
    Close();
    manager_->Update(0.0f);
    TakeCommands();
  }

  void TearDown() override {
    if (dialog_ != nullptr) Close();
    TCheatKeys::DestroyInstance();
    TMapTimer::DestroyInstance();
    THintTimer::DestroyInstance();
    TInventoryModel::DestroyInstance();
    // The effects' shared task goes with the room's effects: the next test
    // starts it afresh on its own clock.
    TFxSpriteAnimTask::DestroyUnlistedInstance();
    ProgressFixture::TearDown();
    game_state_.reset();
  }

  // The room's set-up script, "locations/<room>/static/setup.lua".
  void SetUpScript(const std::string& room, const std::string& lua) {
    AddFile("locations/" + room + "/static/setup.lua", lua);
  }

  // Opens a room window from the table's fields (a name among them) in a
  // 1024 x 768 dialog, with the HUD windows as its children.
  TGameWindow* Open(const std::string& fields, const std::string& hud = "") {
    if (dialog_ == nullptr) dialog_ = Push("dialog", TRect(0, 0, 1024, 768));
    Run("MakeDialog{ GameWindow{ x = 0, y = 0, w = 1024, h = 768, " + fields + (hud.empty() ? "" : ", " + hud) +
        " } }");
    room_ = nullptr;
    for (TWindow* child : dialog_->GetChildren()) {
      if (TGameWindow* room = WindowCast<TGameWindow>(child)) room_ = room;
    }
    EXPECT_NE(room_, nullptr);
    return room_;
  }

  // Advances the clock by the milliseconds in 16 ms frames, each one a
  // window-manager update.
  void Frames(int milliseconds) {
    for (int elapsed = 0; elapsed < milliseconds; elapsed += 16) {
      time_.Advance(16);
      manager_->Update(0.016f);
    }
  }

  // Frames until the entrance fade has ended (the fade-in delay and the
  // slow fade's ten steps).
  void FadeIn() { Frames(TGameWindow::kFadeInDelay + 16 * 14); }

  bool Active(const TWindow* window) const { return (window->GetFlags() & kWindowEnabled) != 0; }
  bool Visible(const TWindow* window) const { return (window->GetFlags() & kWindowVisible) != 0; }

  // Every game-state pair since the last call.
  std::string TakeStates() {
    std::string states;
    states.swap(states_);
    return states;
  }

  TGameWindow* room_ = nullptr;
  std::string states_;
  std::unique_ptr<TQuietGameStateInstalled> game_state_;
};

}  // namespace TL50
