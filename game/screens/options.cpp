/*
 * Drives the options dialog's controls from the player's preferences and back. PostChildrenInit
 * reads the application's display state and the stored levels into the toggles and sliders.
 * OnMessage sends each slider move straight to its sound group, and SaveVolumes writes the sliders
 * back when the script asks. All three walk the same kVolumes table, so they stay in step. As the
 * pause window the dialog pauses the room on opening; the destructor resumes it, re-enables the
 * room's buttons and gives a drag cursor back.
 */
#include "game/screens/options.h"

#include "core/base/debug_log.h"
#include "core/prefs/prefs_db.h"
#include "core/script/script_message.h"
#include "core/sound/sound_manager.h"
#include "core/window/button.h"
#include "core/window/modal_window.h"
#include "core/window/slider.h"
#include "core/window/window_manager.h"
#include "game/app/game_app.h"
#include "game/app/pref_values.h"
#include "game/hud/quill_button.h"
#include "game/windows/hint_timer.h"
#include "game/windows/script_state.h"
#include "game/world/game_progress.h"
#include "game/world/game_window.h"
#include "game/world/inventory_model.h"
#include "game/world/room_manager.h"

namespace TL50 {

namespace {

// Thousandths of the full slider range: 850 reads as 0.85 on a slider.
constexpr int32_t kDefaultLevel = 850;

// One row per volume slider; PostChildrenInit, OnMessage and SaveVolumes all loop over these rows,
// so a new row is read, followed and saved.
struct TVolumeControl {
  const char* slider;
  int32_t group;
  const char* preference;
};
const TVolumeControl kVolumes[] = {
    {"sfxlevelslider", 0, "soundlevel"},
    {"musiclevelslider", 1, "musiclevel"},
    {"voicelevelslider", 2, "voicelevel"},
};

void ShowGameCursor(const TString& name) {
  if (TGameApp* app = TGameApp::GetInstance()) app->SetGameCursorByName(name);
}

void SetToggle(TWindow* window, bool on) {
  if (TButton* button = WindowCast<TButton>(window)) button->SetToggleState(on);
}

}  // namespace

TOptions::TOptions() {
  if (lua_State* L = GameScriptState("TOptions")) {
    RegisterScriptFunction(L, "SaveVolumes", this, &TOptions::SaveVolumes);
    RegisterScriptFunction(L, "DumpCursor", &TOptions::DumpCursor);
  }
}

TWindow* TOptions::Create() { return new TOptions(); }

const void* TOptions::GetClassId() { return reinterpret_cast<const void*>(&TOptions::Create); }

TOptions::~TOptions() {
  mLiveness.Clear();
  TRoomManager* rooms = TRoomManager::GetInstance();
  // Only the in-game options paused the room, so only it undoes that here; the plain options
  // dialog leaves the room and the cursor alone.
  if (rooms == nullptr || !IsPauseWindow()) return;
  if (TGameWindow* room = rooms->GetGameWindow()) {
    room->ResumeAnimation(16, true);
    room->PauseSounds(false);
    TWindowManager* manager = GetWindowManager();
    TModalWindow* top = manager != nullptr ? manager->GetTopModal() : nullptr;
    if (top != nullptr) {
      TGameProgress* progress = TGameProgress::GetInstance();
      THintTimer* hint = THintTimer::GetInstance();
      // The hint button comes back only once the hint timer has run through all its steps, e.g.
      // step 3 of 3.
      const bool hintFull = hint != nullptr && hint->GetCurrentStep() >= hint->GetNumSteps();
      auto enable = [top](const char* name, bool on) {
        if (TQuillButton* button = WindowCast<TQuillButton>(top->FindWindow(name))) button->SetEnabled(on);
      };
      enable("btn_map", progress != nullptr && progress->GetPrefBool("map_btn_enabled"));
      enable("btn_menu", true);
      enable("btn_hint", hintFull);
    }
  }
  // Opening replaced the cursor with the plain one, so a room object still being dragged gets its
  // drag image back.
  TMapNode* node = rooms->GetCurrentNode();
  if (node != nullptr && node->IsDragging()) ShowGameCursor(node->GetDragImage());
}

bool TOptions::IsPauseWindow() const { return GetName() == TString("pause_window"); }

TSlider* TOptions::FindSlider(const char* name) { return WindowCast<TSlider>(FindWindow(name)); }

void TOptions::PostChildrenInit(TWindowStyle& style) {
  TGameApp* app = TGameApp::GetInstance();
  TPrefsDB* prefs = GameAppPrefsDB();
  if (app != nullptr) {
    SetToggle(FindWindow("fullscreen"), app->IsFullscreen());
    SetToggle(FindWindow("letterbox"), app->IsLetterbox());
    // The toggle stands for the software cursor, so it is on when the hardware cursor is off.
    SetToggle(FindWindow("setcursor"), !app->IsHardwareCursorEnabled());
  }
  if (prefs != nullptr) {
    // Only a stored 1 counts as muted; 0, any other number or a missing preference leaves the box
    // off.
    SetToggle(FindWindow("mutebox"), ReadPrefInt(*prefs, "soundoff", 0, TPrefsDB::kCurrentUser) == 1);
  }
  for (const TVolumeControl& volume : kVolumes) {
    TSlider* slider = FindSlider(volume.slider);
    if (slider == nullptr) continue;
    // A level that is no number reads as the default, as at start-up.
    const int32_t level =
        prefs != nullptr ? ReadPrefInt(*prefs, volume.preference, kDefaultLevel, TPrefsDB::kCurrentUser) : kDefaultLevel;
    // Stored thousandths become the slider's fraction: 600 gives 0.6.
    slider->SetValue(static_cast<float>(level) / 1000.0f, false);
  }
  TImage::PostChildrenInit(style);
  TRoomManager* rooms = TRoomManager::GetInstance();
  // The pause made here is undone by the destructor, which checks the same name.
  if (rooms != nullptr && IsPauseWindow()) {
    if (TGameWindow* room = rooms->GetGameWindow()) {
      room->PauseAnimation();
      room->PauseSounds(true);
    }
  }
  // The dialog opens with the plain cursor and drops any held inventory item; the item is not
  // given back on closing.
  ShowGameCursor("cursor/cursor");
  if (TInventoryModel* inventory = TInventoryModel::GetInstance()) {
    if (inventory->HasHeldItem()) inventory->ClearHeldItem();
  }
}

bool TOptions::OnMessage(TMessage* message) {
  if (message == nullptr || message->GetKind() != kSliderValChanged) return false;
  for (const TVolumeControl& volume : kVolumes) {
    if (message->GetName() != TString(volume.slider)) continue;
    TSlider* slider = FindSlider(volume.slider);
    if (slider == nullptr) return false;
    // Applied at once, without waiting for SaveVolumes; a missing sound manager still counts the
    // message as handled.
    if (TSoundManager* sound = GetSoundManager()) sound->SetGroupVolume(volume.group, slider->GetValue());
    return true;
  }
  return false;
}

void TOptions::SaveVolumes() {
  TPrefsDB* prefs = GameAppPrefsDB();
  if (prefs == nullptr) {
    WriteLogLine("SaveVolumes: no player preferences; the volumes are not stored");
    return;
  }
  for (const TVolumeControl& volume : kVolumes) {
    if (TSlider* slider = FindSlider(volume.slider)) {
      // Truncated, not rounded: a slider value of 0.8567 stores 856.
      prefs->SetInt(volume.preference, static_cast<int32_t>(slider->GetValue() * 1000.0f), TPrefsDB::kCurrentUser,
                    true);
    }
  }
}

void TOptions::DumpCursor() {
  TRoomManager* rooms = TRoomManager::GetInstance();
  // Cancels a drag on the room's current node by clearing both its flag and its image, so the
  // destructor then finds no drag to restore.
  if (TMapNode* node = rooms != nullptr ? rooms->GetCurrentNode() : nullptr) {
    node->SetDragging(false);
    node->SetDragImage(TString(""));
  }
  ShowGameCursor("cursor/cursor");
}

}  // namespace TL50
