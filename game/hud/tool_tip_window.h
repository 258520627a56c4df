// The window type "ToolTip": an invisible hover area. While the pointer is
// over it, its text shows at a fixed screen position ("posx", "posy") in an
// overlay, fading in, with the look its style gives.
//
// Style keys: "shadowx", "shadowy" (0), "fontcolor" (opaque black),
// "fontsize" (0), "font", "fadein" (seconds, 0), "border" (0), "vertical"
// (false), "left", "mid", "right" (frame textures; all three or no frame),
// "text", "posx", "posy" (0).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/tstring.h"
#include "core/base/vec.h"
#include "core/window/window.h"
#include "game/hud/tool_tip_graphic.h"

namespace TL50 {

class TToolTipOverlayWindow;

class TToolTipWindow : public TWindow {
 public:
  TToolTipWindow();

  // The creator of the "ToolTip" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TToolTipWindow"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  // Takes its overlay away with it.
  ~TToolTipWindow() override;

  void PostChildrenInit(TWindowStyle& style) override;
  bool OnAnimate() override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;

  TToolTipGraphic* GetGraphic() const { return mGraphic.get(); }
  bool IsShowingTip() const { return mOverlay != nullptr; }
  TToolTipOverlayWindow* GetOverlay() const { return mOverlay; }

 private:
  int32_t mLastTime = 0;
  std::unique_ptr<TToolTipGraphic> mGraphic;
  TToolTipOverlayWindow* mOverlay = nullptr;
  TString mText;
  TVec2 mPosition;
};

// The clock the tool tips step their fades by.
uint32_t GetToolTipTime();

}  // namespace TL50
