/*
 * Draws the software cursor. SetCursor writes the hot spot into the sprite's own draw spec as its
 * centre and fixes the movement limit. OnMouseMove clamps the pointer and stores the position, and
 * Draw places the sprite there with its hot spot on the position.
 */
#include "game/windows/custom_cursor.h"

#include <algorithm>

#include "core/render/renderer.h"
#include "core/texture/draw_spec.h"
#include "core/window/modal_window.h"
#include "core/window/screen.h"
#include "core/window/window_manager.h"

namespace TL50 {

namespace {

// The root screen's rectangle; empty without a window manager or screen.
TRect RootScreenRect() {
  TWindowManager* manager = GetWindowManager();
  TScreen* screen = manager != nullptr ? manager->GetScreen() : nullptr;
  return screen != nullptr ? screen->GetRect() : TRect();
}

}  // namespace

TCustomCursor::TCustomCursor() = default;

TWindow* TCustomCursor::Create() { return new TCustomCursor(); }

const void* TCustomCursor::GetClassId() { return reinterpret_cast<const void*>(&TCustomCursor::Create); }

TCustomCursor::~TCustomCursor() { mSprite.reset(); }

bool TCustomCursor::OnOpen() {
  const TRect screen = RootScreenRect();
  SetSize(screen.GetWidth(), screen.GetHeight());
  return true;
}

void TCustomCursor::SetCursor(const TSpriteHandle& sprite, const TVec2& hotSpot, std::optional<TPoint> limit) {
  if (sprite) {
    TDrawSpec& spec = sprite->GetDrawSpec();
    spec.center = hotSpot;
    spec.flags = kDrawExplicitCenter;
  }
  if (limit) {
    mLimit = *limit;
  } else {
    const TRect screen = RootScreenRect();
    mLimit = TPoint(screen.GetWidth() - 2, screen.GetHeight() - 2);
  }
  mSprite = sprite;
}

bool TCustomCursor::OnMouseMove(const TPoint& point) {
  TWindowManager* manager = GetWindowManager();
  // Registers with the top modal so that the cursor hears when the pointer leaves.
  if (TModalWindow* top = manager != nullptr ? manager->GetTopModal() : nullptr) top->WatchMouseLeave(this);
  float x = float(point.x);
  float y = float(point.y);
  if (mSprite) {
    const TVec2 centre = mSprite->GetDrawSpec().center;
    // Example: a hot spot (4, 4) on an 800 x 600 screen gives the limit (798, 598), so x stays
    // within 4..802 and y within 4..602.
    x = std::min(std::max(x, centre.x), centre.x + float(mLimit.x));
    y = std::min(std::max(y, centre.y), centre.y + float(mLimit.y));
    // Truncated to whole pixels after clamping.
    x = float(int32_t(x));
    y = float(int32_t(y));
  }
  mPosition = TVec2(x, y);
  return false;
}

void TCustomCursor::Draw() {
  if (!mSprite) return;
  TMat3& transform = mSprite->GetDrawSpec().transform;
  // Only the translation column is set; the rest of the sprite's transform is kept.
  transform[2] = TVec3(mPosition.x, mPosition.y, 1.0f);
  T2dDrawScope scope;
  mSprite->Draw(TDrawSpec(0.0f, 0.0f, 1.0f, 1.0f, 0), -1);
}

}  // namespace TL50
