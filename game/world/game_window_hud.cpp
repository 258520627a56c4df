// The room window's HUD pieces: the sprites over the room (the hint
// circle), the scaling hint buttons, the message dialog and the room's
// sounds.
#include "core/texture/animated_texture.h"
#include "core/window/window_manager.h"
#include "game/hud/dialog_window.h"
#include "game/hud/hud_script.h"
#include "game/hud/scaling_button.h"
#include "game/windows/quill_sound.h"
#include "game/world/game_window.h"
#include "game/world/room_spiders.h"
#include "game/world/sprite_overlay_window.h"

namespace TL50 {

// Forwards to the overlay window; with no overlay window the sprite is not added anywhere.
void TGameWindow::AddOverlaySprite(const TSpriteHandle& sprite, int32_t layer) {
  if (mSpriteOverlay != nullptr) mSpriteOverlay->AddSprite(sprite, layer);
}

void TGameWindow::RemoveOverlaySprite(const TSpriteHandle& sprite) {
  if (mSpriteOverlay != nullptr) mSpriteOverlay->RemoveSprite(sprite);
}

// Only one hint circle exists at a time: any current one is purged first. An empty animation name
// falls back to the default hint-circle animation. The sprite gets an identity transform whose
// third column carries (x, y), so it sits at that point unscaled, on overlay layer 0.
void TGameWindow::ShowHintCircle(int32_t x, int32_t y, const TString& animation) {
  PurgeHintCircle();
  TAnimatedTextureHandle texture =
      GetAnimatedTexture(animation.IsNotEmpty() ? animation : TString("anim/hintcircle/hintcircle.xml"), false);
  mHintCircle = TAnimatedSprite::Create(1);
  mHintCircle->SetTexture(texture);
  mHintCircle->GetDrawSpec().transform = TMat3();
  mHintCircle->GetDrawSpec().transform[2] = TVec3(float(x), float(y), 1.0f);
  mHintCircle->PlayAnimation("main");
  AddOverlaySprite(mHintCircle, 0);
  mHintCircleShown = true;
}

// Guarded by mHintCircleShown, so a second purge, or one before any circle, does nothing.
void TGameWindow::PurgeHintCircle() {
  if (!mHintCircleShown) return;
  RemoveOverlaySprite(mHintCircle);
  mHintCircle.reset();
  mHintCircleShown = false;
}

// Forces every scaling button found under this window to its filled state.
void TGameWindow::CompleteScalingButtons() {
  for (TScalingButton* button : TFindScalingButtonSpider::Under(this)) button->ForceFill();
}

void TGameWindow::ShowMessageDialog(const TString& label) {
  // Does nothing when no window named hud_dialogwindow is found, or when that window is not a
  // dialog.
  if (TDialogWindow* dialog = WindowCast<TDialogWindow>(InWindow("hud_dialogwindow"))) {
    dialog->ShowMessage(HudTableText(label), true);
  }
}

void TGameWindow::HideMessageDialog() {
  if (TDialogWindow* dialog = WindowCast<TDialogWindow>(InWindow("hud_dialogwindow"))) dialog->Show(false);
}

// Replaying a file name restarts the sound window already kept for that name instead of adding
// another. Only an unknown name creates a new sound window, which is kept in mSoundWindows for
// later reuse.
void TGameWindow::PlaySound(const TString& name, float volume, int32_t fadeIn, int32_t fadeOut, int32_t loops) {
  TQuillSound* sound = nullptr;
  for (TQuillSound* existing : mSoundWindows) {
    if (existing->GetFileName() == name) {
      sound = existing;
      break;
    }
  }
  if (sound == nullptr) {
    sound = new TQuillSound();
    mSoundWindows.push_back(sound);
  }
  sound->PlayFile(name, volume, fadeIn, fadeOut, loops, TString(""));
}

}  // namespace TL50
