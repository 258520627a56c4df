// The game singleton behind the script functions "PauseSound" (window name,
// pause) and "SetSoundPosition" (window name, seconds, truncated to whole
// seconds), which act on the sound of a sound window of the top modal
// window found by name. A name that is empty or finds no sound window with
// a sound does nothing; so does every call after the singleton is gone.
//
// Main thread only.
#pragma once

#include "core/base/tstring.h"
#include "core/script/script_binding.h"
#include "game/app/game_singleton.h"

namespace TL50 {

class TQuillSound;

class TSoundControl : public TGameSingleton<TSoundControl> {
 public:
  // Registers the two script functions in the window script.
  TSoundControl();
  ~TSoundControl();
  TSoundControl(const TSoundControl&) = delete;
  TSoundControl& operator=(const TSoundControl&) = delete;

  void PauseSound(TString windowName, bool pause);
  void SetSoundPosition(TString windowName, int seconds);

  const TScriptLiveness& GetScriptLiveness() const { return mLiveness; }

 private:
  // The sound window of that name below the top modal window when it has
  // a sound instance, else null.
  static TQuillSound* FindPlayingWindow(const TString& windowName);

  TScriptLiveness mLiveness;
};

}  // namespace TL50
