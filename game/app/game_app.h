// The game's application object: the players (users) in the preferences
// database "user:prefsdb.dat", their sound settings, the display and the
// game cursor, the high-score client and the current game mode, and the 24
// script functions the game's screens use for them (game_app_script.cpp).
//
// Install-wide preferences are stored with user -1, the current user's with
// -2; every write commits at once. Integer preferences that are missing or
// no number read as their defaults: "soundlevel", "musiclevel" and
// "voicelevel" 850, "soundoff" 0, "fullscreen" 1, "letterbox" 0,
// "enableHardwareCursor" 0.
//
// One instance, made by the game's init callback and deleted by its
// shutdown callback. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/tstring.h"
#include "core/script/script_binding.h"
#include "core/texture/texture.h"

namespace TL50 {

class TCustomCursor;
class THvHiscores;
class TPrefsDB;
class TStringTable;

class TGameApp {
 public:
  // Deletes an existing instance, then makes a new one: registers the
  // script functions, opens the preferences and the high-score client,
  // selects game mode 0 and the user the database remembers.
  static TGameApp* CreateInstance();
  static void DestroyInstance();
  // Null before CreateInstance and after DestroyInstance.
  static TGameApp* GetInstance();
  // The game's string table; null while the platform has none.
  static TStringTable* GetStringTable();

  // The service names of the game modes (one) and the medals (two).
  static const char* const kGameModeNames[1];
  static const char* const kMedalNames[2];

  ~TGameApp();
  TGameApp(const TGameApp&) = delete;
  TGameApp& operator=(const TGameApp&) = delete;

  TPrefsDB* GetPrefsDB() const { return mPrefs.get(); }
  THvHiscores* GetHiscores() const { return mHiscores.get(); }
  // The software cursor window: null until ApplyDisplaySettings and once
  // the window manager's overlays, which own it, have let it go.
  TCustomCursor* GetCustomCursor() const;
  int32_t GetGameMode() const { return mGameMode; }

  // -1 when there is none.
  int32_t GetCurrentUser();
  // The user's "name"; empty when missing.
  TString GetUserName(int32_t user);

  // Start-up: 1024 x 768 in the stored full-screen and letterbox modes, the
  // user's volumes, the software cursor window and the default cursor.
  void ApplyDisplaySettings();
  // The current user's volumes into the sound groups 0 (effects), 1 (music)
  // and 2 (voice), and the master volume from "soundoff".
  void ApplySoundPreferences();
  // "fullscreen" from the display's state.
  void SaveFullscreenPreference();
  bool IsFullscreen();
  // The display keeps the game's aspect ratio in full screen.
  bool IsLetterbox();
  void ShowHardwareCursor(bool show);

  // ---- Cursor selection (game_cursor.cpp) ----
  // "enableHardwareCursor" (install-wide) is above 0.
  bool IsHardwareCursorEnabled();
  void SetGameCursorByName(const TString& name);
  // Shows the image as the game cursor, as the system cursor (through its
  // "_hardware" variant) or the software one; a missing image falls back to
  // "cursor/cursor", and without that to the system arrow.
  void SetGameCursor(const TTextureHandle& texture);

  // ---- The script functions ----
  bool ToggleFullScreen();
  bool ToggleLetterbox();
  void ToggleSoundMute();
  void SetCurrentGameMode(int mode);
  int GetNumUsers();
  void CreateNewUser(const TString& name);
  // Nothing for an index not below the user count; a negative one leaves
  // no current user.
  void SetCurrentUser(int index);
  void ChangeCurrentUserName(const TString& name);
  // Nothing for an index out of range.
  void DeleteUser(int index);
  bool IsNameInUse(const TString& name);
  void QuitToMainMenu();
  void LogHighScore(int score, bool medal1, bool medal2);
  int NumMedalsToSubmit();
  int NumEarnedMedals();
  TString GetMedalName(int index);
  // -1 out of range.
  int GetMedalType(int index);
  TString GetMedalGameMode(int index);
  TString GetMedalGameData(int index);
  TString GetHVGameModeName(int index);
  TString GetHVMedalName(int index);
  TString GetCurrentUserName();
  TString GetStringTableText(const TString& label);
  void ToggleMouseCursor();
  void PauseWindowAnimation(bool pause);

  const TScriptLiveness& GetScriptLiveness() const { return mLiveness; }

 private:
  TGameApp();
  void RegisterScriptFunctions();
  // The software cursor window among the overlays / its image cleared
  // (game_cursor.cpp).
  void CreateCursorWindow();
  void ClearCursorWindow();
  int32_t GetPrefInt(const TString& key, int32_t defaultValue, int32_t user);
  void SetPrefInt(const TString& key, int32_t value, int32_t user);

  TCustomCursor* mCustomCursor = nullptr;
  std::unique_ptr<TPrefsDB> mPrefs;
  std::unique_ptr<THvHiscores> mHiscores;
  int32_t mGameMode = 0;
  TScriptLiveness mLiveness;
};

// The application's preferences database; null before the application is
// made or after it is gone.
TPrefsDB* GameAppPrefsDB();

}  // namespace TL50
