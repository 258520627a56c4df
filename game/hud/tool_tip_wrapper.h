// A tool tip that buttons and game-world windows own: shows a given text
// centred on a given screen point in the fixed look (font "arial" 14 in
// black, no shadow, no fade, the frame "popups/left_tooltip",
// "popups/middle_tooltip", "popups/right_tooltip"). The graphic and its
// overlay exist only while the tip is shown.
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

class TToolTipWrapper {
 public:
  TToolTipWrapper() = default;
  virtual ~TToolTipWrapper();
  TToolTipWrapper(const TToolTipWrapper&) = delete;
  TToolTipWrapper& operator=(const TToolTipWrapper&) = delete;

  // Shows the tip unless one is shown already (then nothing changes, not
  // even the text).
  void Show(TWindow* owner, const TString& text, int32_t x, int32_t y);
  // Steps the fade by the time since the previous call; false when nothing
  // is shown.
  virtual bool Update(int32_t now);
  void Hide();

  bool IsShown() const { return mOverlay != nullptr; }
  TToolTipGraphic* GetGraphic() const { return mGraphic.get(); }
  const TString& GetText() const { return mText; }
  const TVec2& GetPosition() const { return mPosition; }

 private:
  int32_t mLastTime = 0;
  std::unique_ptr<TToolTipGraphic> mGraphic;
  TToolTipOverlayWindow* mOverlay = nullptr;
  TString mText;
  TVec2 mPosition;
};

}  // namespace TL50
