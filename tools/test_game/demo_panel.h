// The test game's own window type "Panel": a rectangle filled with its
// style's "color" that can stand in for a button until the engine's widgets
// exist. With "press" a click posts a kButtonPress message named with the
// panel's name; with "close" a click also closes the panel's dialog and
// makes its name the dialog's answer (gReturnValue).
//
// Main thread only.
#pragma once

#include "core/base/color.h"
#include "core/window/window.h"

namespace TrellisDemo {

class TDemoPanel : public TL50::TWindow {
 public:
  static TL50::TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TDemoPanel"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TL50::TWindow::IsKindOf(classId);
  }

  void Init(TL50::TWindowStyle& style) override;
  void Draw() override;
  bool OnMouseDown(const TL50::TPoint& point) override;
  bool OnMouseUp(const TL50::TPoint& point) override;

 private:
  TL50::TColor mColor;
  bool mPress = false;
  bool mClose = false;
};

// Registers "Panel" and "Quads" (demo_quads.h) with the window manager.
void RegisterDemoWindowTypes();

}  // namespace TrellisDemo
