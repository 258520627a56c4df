// The root screen: the full-display modal window at the bottom of the
// modal stack, named "_screen_", made once by the display set-up. It paints
// its background before its children: always (unless told never to), in its
// fill colour, transparent black as made.
#pragma once

#include "core/base/color.h"
#include "core/window/modal_window.h"

namespace TL50 {

class TScreen : public TModalWindow {
 public:
  // Modal, opaque, flag 0x4, named "_screen_".
  TScreen();

  static const void* GetClassId();
  const char* GetClassName() const override { return "TScreen"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TModalWindow::IsKindOf(classId);
  }

  // Fills the current viewport with the fill colour.
  void Draw() override;

  TColor GetBackgroundColor() const { return mFillColor; }

 private:
  bool mFillAlways = true;  // also while another modal window is on top
  bool mNoFill = false;
  TColor mFillColor;
};

}  // namespace TL50
