#include "game/windows/flash_loader.h"

#include "core/base/debug_log.h"
#include "core/file/file_data.h"
#include "core/file/tfile.h"
#include "core/script/script_message.h"
#include "core/settings/global_settings.h"
#include "core/window/window_manager.h"
#include "game/windows/room_window_link.h"
#include "platform/engine/platform.h"
#include "platform/flash/flash_host.h"
#include "platform/game_state/game_state.h"

namespace TL50 {

namespace {

constexpr int32_t kDefaultVoiceLevel = 850;

TMiniGameLink* gMiniGameLink = nullptr;

// The defaults while the game has given no link.
class TStandInMiniGameLink : public TMiniGameLink {
 public:
  int32_t GetVoiceLevel() override {
    Note();
    return kDefaultVoiceLevel;
  }
  bool IsHardwareCursorEnabled() override {
    Note();
    return false;
  }
  void DropHeldItem() override { Note(); }

 private:
  void Note() {
    if (mNoted) return;
    mNoted = true;
    WriteLogLine("TFlashLoader: no game link; the mini-game settings take their defaults");
  }
  bool mNoted = false;
};

TMiniGameLink& MiniGameLink() {
  static TStandInMiniGameLink standIn;
  return gMiniGameLink != nullptr ? *gMiniGameLink : standIn;
}

// Each setting's key gets the prefix "FLASH_", so "filePath" becomes the cell FLASH_filePath.
TString SettingsRow(const char* key, const TString& value) {
  return TString::Format("<Row>\n<Cell><Data>FLASH_%s</Data></Cell>\n<Cell><Data>%s</Data></Cell>\n</Row>\n", key,
                         value.CStr());
}

}  // namespace

void SetMiniGameLink(TMiniGameLink* link) { gMiniGameLink = link; }

TFlashLoader::TFlashLoader() { SetName("FlashLoader"); }

TWindow* TFlashLoader::Create() { return new TFlashLoader(); }

const void* TFlashLoader::GetClassId() { return reinterpret_cast<const void*>(&TFlashLoader::Create); }

TFlashLoader::~TFlashLoader() = default;

void TFlashLoader::Load(const TString& movieName) {
  mMovieName = movieName;
  mHost = std::make_unique<TFlashHost>(kLoaderMovie);
  StartAnim(kWindowAnimPeriodMs, 1);
}

TString TFlashLoader::BuildSettingsRows(const TString& movieName, bool muted, int32_t voiceLevel,
                                        bool hardwareCursor, bool cheatMode) {
  // Muted always writes "0". Otherwise integer division applies: 850 and 855 both write "85".
  TString rows = SettingsRow("voxVolume", muted ? TString("0") : TString::Format("%d", voiceLevel / 10));
  // The value is inverted: the movie is told to show its own cursor only when the hardware cursor
  // is off.
  rows.Append(SettingsRow("showCustomCursor", hardwareCursor ? "false" : "true"));
  rows.Append(SettingsRow("filePath", movieName));
  // Outside cheat mode the row is left out rather than written as "false".
  if (cheatMode) rows.Append(SettingsRow("enableTimeMarker", "true"));
  return rows;
}

void TFlashLoader::Start() {
  TMiniGameLink& link = MiniGameLink();
  // The held item is dropped before the settings are read and written.
  link.DropHeldItem();
  TGameState* state = TGameState::GetInstance();
  const TString rows = BuildSettingsRows(mMovieName, state != nullptr && state->QueryMuteGame(),
                                         link.GetVoiceLevel(), link.IsHardwareCursorEnabled(),
                                         IsEnabled("cheatmode"));
  TFile file;
  if (file.Open(kSettingsFile, kFileModeWrite)) {
    file.WriteString(rows);
    file.Close();
    TPlatform* platform = TPlatform::GetInstance();
    // The string table reloads the file only after a successful write; a failed open skips both
    // steps.
    if (IEngineStringTable* table = platform != nullptr ? platform->GetStringTable() : nullptr) {
      table->LoadFile(kSettingsFile);
    }
  } else {
    WriteLogLine(TString::Format("TFlashLoader: %s cannot be written; the movie starts without its settings",
                                 kSettingsFile));
  }
  if (mHost) mHost->StartMovie(true, true, true);
  // Also after a failed start: the next step finds nothing playing and
  // finishes.
  mStarted = true;
}

bool TFlashLoader::OnAnimate() {
  if (!mStarted) Start();
  // This check runs in the same step as Start, so a movie that did not start finishes at the very
  // first step.
  if (!mHost || !mHost->IsPlaying()) Finish();
  return true;
}

void TFlashLoader::PostExit(TLuaFunction* command) {
  if (command == nullptr) return;
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) return;
  // The message text is "InteractiveState:" followed by this window's name, e.g.
  // "InteractiveState:FlashLoader".
  manager->OnScriptMessage(new TMessage(kCommandOnly, TString("InteractiveState:").Concat(GetName()), nullptr),
                           command);
}

void TFlashLoader::Finish() {
  if (mFinished) return;
  mFinished = true;
  DetachAnim();
  if (mHost) mHost->StopMovie();
  TWindow* parent = GetParent();
  if (TRoomWindowLink* room = TRoomWindowLink::Of(parent)) {
    mExitCommand = room->GetFlashExitCommand();
    PostExit(mExitCommand);
  }
  // The loader is removed from its parent before it is destroyed. Without a window manager it is
  // deleted at once, so callers must not touch it after Finish returns.
  if (parent != nullptr) parent->RemoveChild(this);
  if (TWindowManager* manager = GetWindowManager()) {
    manager->SafeDestroyWindow(this);
  } else {
    delete this;
  }
}

}  // namespace TL50
