// The test game's picture: over the background colour, textured quads
// blended over each other and turning with time. The texture (a soft disc
// with a bright rim) is made with the graphics device itself.
#pragma once

#include <cstdint>

#include "core/window/window.h"

namespace TrellisDemo {

// Inside an open frame: clears to the background and draws the quads over
// width x height game pixels at the time in seconds.
void DrawDemoQuads(uint32_t background, float seconds, int32_t width, int32_t height);
// Drops the texture (before the device goes).
void ReleaseDemoQuads();

// The window type "Quads": the quads over the game's background colour at
// the game's time, filling the window, with the demo's sprite tree over
// them; a click on a sprite pauses or resumes it. The demo screen's
// backdrop.
class TDemoQuads : public TL50::TWindow {
 public:
  static TL50::TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TDemoQuads"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TL50::TWindow::IsKindOf(classId);
  }
  void Draw() override;
  bool OnMouseDown(const TL50::TPoint& point) override;
};

}  // namespace TrellisDemo
