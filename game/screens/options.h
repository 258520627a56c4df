// The options dialog (window type "OptionsWindow"): an image window that
// the options script fills with check boxes and volume sliders. It sets the
// controls from the stored preferences when it opens, applies slider moves
// to the sound groups at once, and stores the volumes when the script calls
// "SaveVolumes". Named "pause_window" (the in-game options), it pauses the
// room while open and gives the room's buttons and cursor back on closing.
//
// Children found by name (missing ones are skipped): the toggles
// "fullscreen", "letterbox" (on = the full screen keeps the game's aspect
// ratio), "setcursor" (on = software cursor) and "mutebox"; the
// sliders "sfxlevelslider", "musiclevelslider" and "voicelevelslider" for
// the groups 0, 1 and 2, stored in thousandths as the current player's
// "soundlevel", "musiclevel" and "voicelevel" (850 when unset). The check
// boxes' settings are changed by the application's own script functions.
//
// Script functions: "SaveVolumes" (does nothing once the dialog is gone)
// and "DumpCursor" (drops a room object's drag and shows the game cursor).
//
// Main thread only.
#pragma once

#include "core/script/script_binding.h"
#include "core/window/image.h"

namespace TL50 {

class TSlider;

class TOptions : public TImage {
 public:
  TOptions();

  // The creator of the "OptionsWindow" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TOptions"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TImage::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  // As the in-game options: resumes the room and gives its buttons and the
  // drag cursor back.
  ~TOptions() override;

  void PostChildrenInit(TWindowStyle& style) override;
  // A volume slider's value change sets its sound group.
  bool OnMessage(TMessage* message) override;

  // Stores each slider's value x 1000 (truncated) for the current player.
  void SaveVolumes();
  static void DumpCursor();

  const TScriptLiveness& GetScriptLiveness() const { return mLiveness; }

 private:
  TSlider* FindSlider(const char* name);
  bool IsPauseWindow() const;

  TScriptLiveness mLiveness;
};

}  // namespace TL50
