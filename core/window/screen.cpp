/*
 * Sets up the root screen as an opaque modal window named "_screen_" and paints its fill colour
 * over the whole current viewport.
 */
#include "core/window/screen.h"

#include "core/render/renderer.h"
#include "core/window/window_manager.h"

namespace TL50 {

TScreen::TScreen() : mFillColor(0.0f, 0.0f, 0.0f, 0.0f) {
  SetFixedFlags(0x4, true);
  ChangeFlags(kWindowOpaque, true);
  SetName("_screen_");
}

const void* TScreen::GetClassId() { return reinterpret_cast<const void*>(&TScreen::GetClassId); }

void TScreen::Draw() {
  if (mNoFill) return;
  TWindowManager* manager = GetWindowManager();
  // With fill-always off, the screen fills only while it is the top modal window, and never
  // without a window manager.
  if (!mFillAlways && (manager == nullptr || manager->GetTopModal() != this)) return;
  TRenderer* renderer = TRenderer::GetInstance();
  renderer->FillRect(renderer->GetViewport(), mFillColor);
}

}  // namespace TL50
