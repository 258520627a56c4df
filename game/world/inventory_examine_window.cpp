/*
 * Builds the pop-up frame with a picture child and a caption child, and makes it visible once its
 * countdown runs out. The deletion watch nulls either child pointer when that child is deleted.
 */
#include "game/world/inventory_examine_window.h"

#include "core/texture/surface_texture.h"
#include "core/window/text.h"
#include "game/hud/hud_script.h"

namespace TL50 {

TInventoryExamineWindow::TInventoryExamineWindow() {
  SetImage(TL50::GetTexture("gui/addinventorybox"), 1.0f);
  mPicture = new TImage();
  AddChild(mPicture, true);
  mCaption = new TText();
  mCaption->CreateGraphic("arial", 18, TColor(1.0f, 1.0f, 1.0f, 1.0f), 225, 240, 1, TString(""));
  AddChild(mCaption, true);
}

TWindow* TInventoryExamineWindow::Create() { return new TInventoryExamineWindow(); }

const void* TInventoryExamineWindow::GetClassId() {
  return reinterpret_cast<const void*>(&TInventoryExamineWindow::Create);
}

void TInventoryExamineWindow::OnWindowDeleted(TWindow* window) {
  TWindowDeletionWatch::Forget(mPicture, window);
  TWindowDeletionWatch::Forget(mCaption, window);
}

// Returning true keeps animating each frame while the countdown runs; once it has expired, the
// frame is shown and false ends the animation.
bool TInventoryExamineWindow::OnAnimate() {
  TImage::OnAnimate();
  mCountdown.Update(int32_t(HudNow()));
  if (!mCountdown.IsExpired()) return true;
  SetVisible(true);
  return false;
}

}  // namespace TL50
