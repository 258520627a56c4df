// The Flash loader (window name "FlashLoader"): plays a Flash cut-scene or
// mini-game over the room window that holds it. At its first animation step
// it writes the mini-game settings "user:minigame.xml" (read by the movie
// and merged into the string table) and starts the loader movie; once the
// movie no longer plays it posts the room's "onflashexit" command and goes.
// Without a Flash player (always, here) the movie never starts, so a
// loader finishes at its next step.
//
// Main thread only.
#pragma once

#include <memory>

#include "core/base/tstring.h"
#include "core/file/engine_files.h"
#include "core/window/window.h"

namespace TL50 {

class TFlashHost;
class TLuaFunction;

// What the mini-game settings and the start of a movie need of the game.
class TMiniGameLink {
 public:
  virtual ~TMiniGameLink() = default;
  // The current player's "voicelevel" preference (850 when unset).
  virtual int32_t GetVoiceLevel() = 0;
  // The install-wide "enableHardwareCursor" choice.
  virtual bool IsHardwareCursorEnabled() = 0;
  // Drops the inventory item held on the cursor, when there is one.
  virtual void DropHeldItem() = 0;
};

// The game's link (the application object sets it; null takes it back).
// Without one the loader uses the defaults and logs that once.
void SetMiniGameLink(TMiniGameLink* link);

class TFlashLoader : public TWindow {
 public:
  // The movie that loads the named one (handed over in "filePath").
  static constexpr const char* kLoaderMovie = "flash/cinematic_loader.swf";
  static constexpr const char* kSettingsFile = kMiniGameUserFile.CStr();

  // No host, not started, named "FlashLoader".
  TFlashLoader();

  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TFlashLoader"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  // Stops and deletes the host.
  ~TFlashLoader() override;

  // Starts at the first step; finishes once the movie no longer plays.
  bool OnAnimate() override;

  // Keeps the movie's name, makes the host on the loader movie and starts
  // the animation.
  void Load(const TString& movieName);
  // Stops the movie, posts the room's "onflashexit" command, and takes the
  // loader out of its parent and queues it for deletion (safe inside its
  // own animation step or an input dispatch). Only the first call acts.
  void Finish();
  // Posts a "InteractiveState:" command message with the command (nothing
  // when it is null).
  void PostExit(TLuaFunction* command);

  // The rows of "user:minigame.xml" for the movie.
  static TString BuildSettingsRows(const TString& movieName, bool muted, int32_t voiceLevel,
                                   bool hardwareCursor, bool cheatMode);

  bool IsStarted() const { return mStarted; }
  const TString& GetMovieName() const { return mMovieName; }

 private:
  // Drops a held item, writes and loads the settings, starts the movie.
  void Start();

  std::unique_ptr<TFlashHost> mHost;
  TLuaFunction* mExitCommand = nullptr;  // the room's
  bool mStarted = false;
  bool mFinished = false;  // taken out and queued for deletion
  TString mMovieName;
};

}  // namespace TL50
