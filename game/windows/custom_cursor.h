// The software mouse cursor: an overlay window as large as the screen that
// follows the pointer and draws a cursor sprite there, centred on the
// sprite's hot spot and kept inside the screen. The game application makes
// it and hands it to the window manager's overlay windows, which own it.
//
// Main thread only.
#pragma once

#include <optional>

#include "core/base/rect.h"
#include "core/base/vec.h"
#include "core/sprite/sprite.h"
#include "core/window/window.h"

namespace TL50 {

class TCustomCursor : public TWindow {
 public:
  // Position (0, 0), no sprite, limit (0, 0).
  TCustomCursor();

  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TCustomCursor"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TCustomCursor() override;

  // Takes the root screen's size.
  bool OnOpen() override;
  // The sprite at the position, its hot spot on it.
  void Draw() override;
  // Follows the pointer (clamped so the hot spot stays within the limit)
  // and watches for the pointer leaving; never consumes the move.
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override { return true; }

  // The cursor image with its hot spot; a null sprite hides the cursor.
  // Without a limit, the root screen's width and height less 2 (the
  // largest offset of the drawn position from the hot spot).
  void SetCursor(const TSpriteHandle& sprite, const TVec2& hotSpot,
                 std::optional<TPoint> limit = std::nullopt);

  const TVec2& GetPosition() const { return mPosition; }
  const TSpriteHandle& GetSprite() const { return mSprite; }
  const TPoint& GetLimit() const { return mLimit; }

 private:
  TVec2 mPosition{0.0f, 0.0f};
  TSpriteHandle mSprite;
  TPoint mLimit{0, 0};
};

}  // namespace TL50
