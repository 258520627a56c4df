/*
 * Shows a tool tip on demand rather than on hover. Show builds the graphic in a fixed look, opens
 * the overlay and shows the text. Update steps the fade from times the caller supplies, and Hide
 * closes the overlay and destroys the graphic.
 */
#include "game/hud/tool_tip_wrapper.h"

#include "core/texture/surface_texture.h"
#include "core/window/window_manager.h"
#include "game/hud/tool_tip_overlay_window.h"

namespace TL50 {

TToolTipWrapper::~TToolTipWrapper() {
  TToolTipOverlayWindow::Close(mOverlay);
  mOverlay = nullptr;
}

void TToolTipWrapper::Show(TWindow* owner, const TString& text, int32_t x, int32_t y) {
  if (mGraphic) return;
  mGraphic = std::make_unique<TToolTipGraphic>();
  mGraphic->SetStyle(0.0f, TString("arial"), 14, TColor(0, 0, 0, 1), 0, 0);
  mGraphic->SetFrame(GetTexture("popups/left_tooltip"), GetTexture("popups/middle_tooltip"),
                     GetTexture("popups/right_tooltip"), false, 0);
  mText = text;
  mPosition = TVec2(float(x), float(y));
  // mOverlay, not mGraphic, is what IsShown, Update and Hide test.
  mOverlay = TToolTipOverlayWindow::Open(mGraphic.get());
  mGraphic->Show(owner, mText, mPosition);
}

bool TToolTipWrapper::Update(int32_t now) {
  // The step is taken before the shown check, so calls while hidden keep mLastTime current; Hide
  // does not reset it, so after a pause in Update calls the next step covers the whole gap.
  if (mLastTime == 0) mLastTime = now;
  const int32_t elapsed = now - mLastTime;
  mLastTime = now;
  if (mOverlay == nullptr || !mGraphic) return false;
  mGraphic->UpdateFade(elapsed);
  if (TWindowManager* manager = GetWindowManager()) manager->Invalidate();
  return true;
}

void TToolTipWrapper::Hide() {
  if (mOverlay == nullptr) return;
  TToolTipOverlayWindow::Close(mOverlay);
  mOverlay = nullptr;
  if (mGraphic) mGraphic->Hide();
  // Dropping the graphic lets the next Show build a fresh one.
  mGraphic.reset();
}

}  // namespace TL50
