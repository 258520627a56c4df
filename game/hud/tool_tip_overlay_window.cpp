/*
 * Wraps a tool-tip graphic in an inactive overlay window. Open sizes it to the screen and
 * registers it with the manager, Draw forwards to the graphic inside a 2D draw scope, and Close
 * unregisters it and deletes it.
 */
#include "game/hud/tool_tip_overlay_window.h"

#include "core/render/renderer.h"
#include "core/window/screen.h"
#include "core/window/window_manager.h"
#include "game/hud/tool_tip_graphic.h"

namespace TL50 {

void TToolTipOverlayWindow::Draw() {
  T2dDrawScope scope;
  if (!scope.IsBegun() || mGraphic == nullptr) return;
  mGraphic->Draw();
}

TToolTipOverlayWindow* TToolTipOverlayWindow::Open(TToolTipGraphic* graphic) {
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) return nullptr;
  auto* overlay = new TToolTipOverlayWindow(graphic);
  // The tip is only drawn: pointer events pass it by.
  overlay->SetActive(false);
  if (TScreen* screen = manager->GetScreen()) overlay->SetSize(screen->GetWidth(), screen->GetHeight());
  manager->AddOverlayWindow(overlay);
  return overlay;
}

bool TToolTipOverlayWindow::Close(TToolTipOverlayWindow* overlay) {
  TWindowManager* manager = GetWindowManager();
  // An overlay the manager did not hold is left alone and not deleted.
  if (overlay == nullptr || manager == nullptr || !manager->RemoveOverlayWindow(overlay)) return false;
  delete overlay;
  return true;
}

}  // namespace TL50
