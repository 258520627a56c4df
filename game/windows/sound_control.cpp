/*
 * Routes the "PauseSound" and "SetSoundPosition" script calls to a named sound window under the
 * top modal window. The constructor registers both only when the game script state exists, and
 * each call acts only when FindPlayingWindow finds a window that holds a sound instance.
 */
#include "game/windows/sound_control.h"

#include "game/windows/quill_sound.h"
#include "game/windows/script_state.h"
#include "game/windows/top_modal_search.h"

namespace TL50 {

TSoundControl::TSoundControl() {
  if (lua_State* L = GameScriptState("TSoundControl")) {
    RegisterScriptFunction(L, "PauseSound", this, &TSoundControl::PauseSound);
    RegisterScriptFunction(L, "SetSoundPosition", this, &TSoundControl::SetSoundPosition);
  }
}

TSoundControl::~TSoundControl() = default;

TQuillSound* TSoundControl::FindPlayingWindow(const TString& windowName) {
  if (windowName.IsEmpty()) return nullptr;
  TQuillSound* sound = WindowCast<TQuillSound>(FindUnderTopModal(windowName));
  return sound != nullptr && sound->GetSoundInstance() ? sound : nullptr;
}

void TSoundControl::PauseSound(TString windowName, bool pause) {
  if (TQuillSound* sound = FindPlayingWindow(windowName)) sound->GetSoundInstance()->SetPaused(pause, 0.0f);
}

void TSoundControl::SetSoundPosition(TString windowName, int seconds) {
  // The whole seconds become the float position, so 90 seeks to 90.0.
  if (TQuillSound* sound = FindPlayingWindow(windowName)) sound->GetSoundInstance()->SetPosition(float(seconds));
}

}  // namespace TL50
