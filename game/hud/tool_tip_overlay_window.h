// The screen-sized overlay window that draws one tool-tip graphic (not
// owned) after the whole window tree.
//
// Main thread only.
#pragma once

#include "core/window/window.h"

namespace TL50 {

class TToolTipGraphic;

class TToolTipOverlayWindow : public TWindow {
 public:
  explicit TToolTipOverlayWindow(TToolTipGraphic* graphic) : mGraphic(graphic) {}
  void Draw() override;

  // Makes an overlay for the graphic the size of the root screen and adds
  // it to the manager's overlay list; null when there is no manager.
  static TToolTipOverlayWindow* Open(TToolTipGraphic* graphic);
  // Takes the overlay out of the list and deletes it when the list held
  // it; answers whether it did (the pointer is then dangling).
  static bool Close(TToolTipOverlayWindow* overlay);

 private:
  TToolTipGraphic* mGraphic;
};

}  // namespace TL50
