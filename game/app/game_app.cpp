/*
 * Runs the game's single application object. It wraps the preferences database (install-wide
 * entries under user -1, the current player's under -2) for players, volumes and display modes.
 * Changes of player and game mode are published to the high-score client as context values 1 and
 * 2. Scores and medals are logged to that client. The constructor wires up the script functions
 * and the mini-game link, and the destructor takes the link back, commits the preferences and
 * clears the cursor image.
 */
#include "game/app/game_app.h"

#include "core/prefs/prefs_db.h"
#include "core/settings/global_settings.h"
#include "core/text/string_table.h"
#include "core/window/modal_window.h"
#include "core/window/window_manager.h"
#include "core/online/hiscores.h"
#include "game/app/pref_values.h"
#include "game/windows/flash_loader.h"
#include "game/world/game_window.h"
#include "game/world/inventory_model.h"
#include "game/world/room_manager.h"
#include "platform/engine/platform.h"
#include "platform/game_state/game_state.h"

namespace TL50 {

namespace {

// The only instance. CreateInstance sets it, DestroyInstance clears it, and GetInstance,
// GameAppPrefsDB and the mini-game link read it.
TGameApp* gGameApp = nullptr;

constexpr int32_t kGlobal = TPrefsDB::kGlobalUser;
constexpr int32_t kCurrent = TPrefsDB::kCurrentUser;
// Volumes are stored in thousandths, so 850 reaches the sound groups as 0.85.
constexpr int32_t kDefaultVolume = 850;
// The position in this array is the sound group number.
const char* const kVolumeKeys[3] = {"soundlevel", "musiclevel", "voicelevel"};

// What the Flash loader asks of the game for a mini-game.
class TGameMiniGameLink : public TMiniGameLink {
 public:
  // Without an application the mini-game gets the default level.
  int32_t GetVoiceLevel() override {
    TGameApp* app = TGameApp::GetInstance();
    return app != nullptr ? ReadPrefInt(*app->GetPrefsDB(), "voicelevel", kDefaultVolume, kCurrent)
                          : kDefaultVolume;
  }
  bool IsHardwareCursorEnabled() override {
    TGameApp* app = TGameApp::GetInstance();
    return app != nullptr && app->IsHardwareCursorEnabled();
  }
  void DropHeldItem() override {
    TInventoryModel* inventory = TInventoryModel::GetInstance();
    if (inventory != nullptr && inventory->HasHeldItem()) inventory->ClearHeldItem();
  }
};

// A static object, so its address stays valid for both SetMiniGameLink calls.
TGameMiniGameLink gMiniGameLink;

}  // namespace

const char* const TGameApp::kGameModeNames[1] = {"trellis-sapling_gamemode1"};
const char* const TGameApp::kMedalNames[2] = {"trellis-sapling_medal1", "trellis-sapling_medal2"};

// Any earlier instance is deleted first, so at most one exists.
TGameApp* TGameApp::CreateInstance() {
  DestroyInstance();
  gGameApp = new TGameApp();
  return gGameApp;
}

// Deleting null does nothing, so this may be called when there is no instance.
void TGameApp::DestroyInstance() {
  delete gGameApp;
  gGameApp = nullptr;
}

TGameApp* TGameApp::GetInstance() { return gGameApp; }

TPrefsDB* GameAppPrefsDB() { return gGameApp != nullptr ? gGameApp->GetPrefsDB() : nullptr; }

// The order matters. SetCurrentGameMode writes to mHiscores, and SetCurrentUser needs both mPrefs
// and mHiscores, so both are made before these calls.
TGameApp::TGameApp() {
  RegisterScriptFunctions();
  mPrefs = std::make_unique<TPrefsDB>(true);
  // Without the key the store could not be read back: such a run keeps its
  // scores in memory and never overwrites the store.
  mHiscores = std::make_unique<THvHiscores>(GetGlobalSetting("encryptionkey", "").IsNotEmpty());
  SetCurrentGameMode(0);
  // Re-selects the stored player so its name reaches the high-score client and its volumes apply.
  // A stored -1 is kept without either step.
  SetCurrentUser(GetCurrentUser());
  SetMiniGameLink(&gMiniGameLink);
}

TGameApp::~TGameApp() {
  mLiveness.Clear();
  SetMiniGameLink(nullptr);
  // The preferences are committed while mPrefs still exists; it is destroyed after the destructor
  // body.
  mPrefs->Commit();
  ClearCursorWindow();
}

int32_t TGameApp::GetPrefInt(const TString& key, int32_t defaultValue, int32_t user) {
  return ReadPrefInt(*mPrefs, key, defaultValue, user);
}

void TGameApp::SetPrefInt(const TString& key, int32_t value, int32_t user) { mPrefs->SetInt(key, value, user, true); }

int32_t TGameApp::GetCurrentUser() { return mPrefs->GetCurrentUser(); }

TString TGameApp::GetUserName(int32_t user) { return mPrefs->GetValue("name", TString(""), user); }

void TGameApp::ApplyDisplaySettings() {
  // Missing keys mean full screen without letterbox.
  const bool fullscreen = GetPrefInt("fullscreen", 1, kGlobal) == 1;
  const bool letterbox = GetPrefInt("letterbox", 0, kGlobal) == 1;
  if (TPlatform* platform = TPlatform::GetInstance()) platform->SetDisplay(1024, 768, fullscreen, letterbox, 0);
  ApplySoundPreferences();
  // The cursor window must exist before SetGameCursorByName, which hands its sprite to
  // GetCustomCursor.
  CreateCursorWindow();
  SetGameCursorByName("cursor/cursor");
}

void TGameApp::ApplySoundPreferences() {
  TPlatform* platform = TPlatform::GetInstance();
  TSoundManager* sound = platform != nullptr ? platform->GetSoundManager() : nullptr;
  if (sound == nullptr) return;
  for (int32_t group = 0; group < 3; ++group) {
    // For example, a stored 500 sets the group to 0.5.
    sound->SetGroupVolume(group, float(GetPrefInt(kVolumeKeys[group], kDefaultVolume, kCurrent)) / 1000.0f);
  }
  sound->SetMasterVolume(GetPrefInt("soundoff", 0, kCurrent) == 0 ? 1.0f : 0.0f);
}

void TGameApp::SaveFullscreenPreference() { SetPrefInt("fullscreen", IsFullscreen() ? 1 : 0, kGlobal); }

bool TGameApp::IsFullscreen() {
  TPlatform* platform = TPlatform::GetInstance();
  return platform != nullptr && platform->IsFullscreen();
}

bool TGameApp::IsLetterbox() {
  TPlatform* platform = TPlatform::GetInstance();
  return platform != nullptr && platform->IsLetterbox();
}

void TGameApp::ShowHardwareCursor(bool show) {
  if (TPlatform* platform = TPlatform::GetInstance()) platform->ShowCursor(show);
}

// ---------------------------------------------------------------------------
// Users.

int TGameApp::GetNumUsers() { return mPrefs->GetUserCount(); }

// With 3 players, index 3 changes nothing, while -1 is stored as "no player" and committed. The
// high-score name and the volumes then stay as they were.
void TGameApp::SetCurrentUser(int index) {
  if (index >= GetNumUsers()) return;
  mPrefs->SetCurrentUser(index);
  mPrefs->Commit();
  if (index < 0) return;
  mHiscores->SetContextValue(1, GetCurrentUserName());
  ApplySoundPreferences();
}

void TGameApp::CreateNewUser(const TString& name) {
  // The new player takes the index after the last one. For example, with 2 players it becomes
  // index 2.
  const int32_t user = GetNumUsers();
  // The mute setting is read before the switch, so the new player inherits the current player's
  // mute.
  const int32_t muted = GetPrefInt("soundoff", 0, kCurrent);
  mPrefs->SetValue("name", name, user, true);
  for (const char* key : kVolumeKeys) SetPrefInt(key, kDefaultVolume, user);
  SetPrefInt("soundoff", muted, user);
  // SetCurrentUser makes the player current only when its index is below the player count.
  SetCurrentUser(user);
}

void TGameApp::ChangeCurrentUserName(const TString& name) { mPrefs->SetValue("name", name, kCurrent, true); }

void TGameApp::DeleteUser(int index) {
  // Out of range there is no such player: nothing to delete, and the current
  // player stays.
  if (index < 0 || index >= GetNumUsers()) return;
  // The high-score data is removed by name before the preferences entry goes, while GetUserName
  // can still find that name.
  mHiscores->DeleteUserData(GetUserName(index));
  mPrefs->DeleteUser(uint32_t(index));
  // The player before the deleted one becomes current. Deleting index 0 picks the last one left.
  // Deleting the only player gives 0 - 1 = -1, so no player is current.
  int32_t next = index - 1;
  if (next < 0) next = GetNumUsers() - 1;
  SetCurrentUser(next);
}

bool TGameApp::IsNameInUse(const TString& name) {
  for (int32_t user = 0, count = GetNumUsers(); user < count; ++user) {
    if (GetUserName(user) == name) return true;
  }
  return false;
}

TString TGameApp::GetCurrentUserName() {
  if (GetCurrentUser() < 0) return TString("");
  // kCurrent reads the current player's entry without looking up its index.
  return GetUserName(kCurrent);
}

// ---------------------------------------------------------------------------
// Display and sound.

namespace {

// Switches full screen or letterbox to the opposite; on success stores the
// new state under the key (install-wide) and answers true.
bool ToggleDisplayMode(TPrefsDB& prefs, bool letterbox) {
  TPlatform* platform = TPlatform::GetInstance();
  if (platform == nullptr) return false;
  // on is the state to switch to. For example, a windowed display gives on = true.
  const bool on = !(letterbox ? platform->IsLetterbox() : platform->IsFullscreen());
  // If the platform refuses, the stored preference stays as it was.
  if (!(letterbox ? platform->SetLetterbox(on) : platform->SetFullscreen(on))) return false;
  prefs.SetInt(letterbox ? "letterbox" : "fullscreen", on ? 1 : 0, kGlobal, true);
  return true;
}

}  // namespace

bool TGameApp::ToggleFullScreen() { return ToggleDisplayMode(*mPrefs, false); }

bool TGameApp::ToggleLetterbox() { return ToggleDisplayMode(*mPrefs, true); }

void TGameApp::ToggleSoundMute() {
  // On 64 bits: a damaged flag at the largest integer toggles too.
  const int32_t muted = int32_t((int64_t(GetPrefInt("soundoff", 0, kCurrent)) + 1) % 2);
  TGameState* state = TGameState::GetInstance();
  if (state != nullptr) state->SetStateInt("mute", muted);
  SetPrefInt("soundoff", muted, kCurrent);
  // The game state decides silence when it exists; otherwise the new flag does.
  const bool silent = state != nullptr ? state->QueryMuteGame() : muted != 0;
  TPlatform* platform = TPlatform::GetInstance();
  if (platform != nullptr && platform->GetSoundManager() != nullptr) {
    platform->GetSoundManager()->SetMasterVolume(silent ? 0.0f : 1.0f);
  }
}

// ---------------------------------------------------------------------------
// Game modes, scores and medals.

void TGameApp::SetCurrentGameMode(int mode) {
  // Mode 1 is accepted, but GetHVGameModeName knows one name only, so mode 1 publishes an empty
  // context value.
  if (mode != 0 && mode != 1) return;
  mGameMode = mode;
  mHiscores->SetContextValue(2, GetHVGameModeName(mode));
}

void TGameApp::LogHighScore(int score, bool medal1, bool medal2) {
  // The flag passed is false only in mode 1.
  mHiscores->LogScore(score, mGameMode != 1, TString(""));
  if (medal1) mHiscores->AwardMedal(kMedalNames[0], 0, "12345");
  if (medal2) mHiscores->AwardMedal(kMedalNames[1], 1, "12345");
  if (TGameState* state = TGameState::GetInstance()) state->SetStateInt("LastGameHiScore", score);
}

int TGameApp::NumMedalsToSubmit() { return mHiscores->NumMedalsToSubmit(); }

int TGameApp::NumEarnedMedals() { return mHiscores->NumEarnedMedals(); }

namespace {

struct TMedalInfo {
  // If GetMedalInfo leaves a field alone, these defaults come back, such as type -1.
  TString name = TString("");
  int32_t type = -1;
  TString gameMode = TString("");
  TString gameData = TString("");
};

// Each getter below calls GetMedalInfo again, even when it needs a single field.
TMedalInfo MedalAt(THvHiscores& hiscores, int index) {
  TMedalInfo info;
  hiscores.GetMedalInfo(index, info.name, info.type, info.gameMode, info.gameData);
  return info;
}

}  // namespace

TString TGameApp::GetMedalName(int index) { return MedalAt(*mHiscores, index).name; }
int TGameApp::GetMedalType(int index) { return MedalAt(*mHiscores, index).type; }
TString TGameApp::GetMedalGameMode(int index) { return MedalAt(*mHiscores, index).gameMode; }
TString TGameApp::GetMedalGameData(int index) { return MedalAt(*mHiscores, index).gameData; }

TString TGameApp::GetHVGameModeName(int index) {
  return index >= 0 && index < 1 ? TString(kGameModeNames[index]) : TString("");
}

TString TGameApp::GetHVMedalName(int index) {
  return index >= 0 && index < 2 ? TString(kMedalNames[index]) : TString("");
}

// ---------------------------------------------------------------------------
// Windows and texts.

void TGameApp::QuitToMainMenu() {
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) return;
  // Pops by serial string while the top modal has a parent. The loop stops at one with no parent,
  // or when a pop leaves the top unchanged, which would otherwise loop forever.
  for (TModalWindow* top = manager->GetTopModal(); top != nullptr && top->GetParent() != nullptr;) {
    manager->DoPopModal(top->GetSerialString());
    TModalWindow* next = manager->GetTopModal();
    if (next == top) break;
    top = next;
  }
}

TStringTable* TGameApp::GetStringTable() {
  TPlatform* platform = TPlatform::GetInstance();
  IEngineStringTable* strings = platform != nullptr ? platform->GetStringTable() : nullptr;
  // Null when there is no platform, no string table object or no table.
  return strings != nullptr ? strings->GetTable() : nullptr;
}

TString TGameApp::GetStringTableText(const TString& label) {
  TStringTable* table = GetStringTable();
  // An empty string without a table.
  return table != nullptr ? table->GetString(label) : TString("");
}

void TGameApp::PauseWindowAnimation(bool pause) {
  TRoomManager* rooms = TRoomManager::GetInstance();
  TGameWindow* window = rooms != nullptr ? rooms->GetGameWindow() : nullptr;
  // Does nothing when there is no room manager or game window.
  if (window != nullptr) window->PauseWindowAnimation(pause);
}

}  // namespace TL50
