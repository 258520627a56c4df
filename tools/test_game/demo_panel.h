// The test game's own window type "Panel": a rectangle filled with its
// style's "color", the backdrop of the demo's widget panel and confirm
// dialog. Also gives the demo's window script DemoSliderValue (name): the
// value of the slider of that name below the top dialog (0 when there is
// none), which the demo screen shows in a text.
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

 private:
  TL50::TColor mColor;
};

// Registers "Panel" and "Quads" (demo_quads.h) with the window manager and
// DemoSliderValue with its window script.
void RegisterDemoWindowTypes();

}  // namespace TrellisDemo
