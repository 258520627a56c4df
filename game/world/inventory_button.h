// One slot of the inventory bar: a button showing an item's picture
// ("inv_image") and count ("inv_txt"). A click picks the item up onto the
// cursor, a drag picks it up as soon as the pointer moves, and a release
// over the button after the pointer has left it, or 30 steps (16 ms) after
// the press, puts a held item back. Rolling over shows the item's
// description in the HUD dialog. While an ability is in use the button only
// follows the pointer.
//
// Made by the inventory bar; no window type. Main thread only.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"
#include "core/window/button.h"

namespace TL50 {

class TInventoryWindow;

class TInventoryButton : public TButton {
 public:
  // Steps of 16 ms after a press from which a release puts the item back.
  static constexpr int32_t kHoldThreshold = 30;

  explicit TInventoryButton(TInventoryWindow* owner) : mOwner(owner) {}
  ~TInventoryButton() override = default;

  bool OnAnimate() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;

  // The HUD dialog shows the text, or hides.
  void ShowDescription(bool show, const TString& text);

  bool IsArmed() const { return mArmed; }
  bool IsDragged() const { return mDragged; }
  bool ReleaseDrops() const { return mReleaseDrops; }
  int32_t GetPressSteps() const { return mPressSteps; }

 private:
  static bool AbilityActive();
  static bool ItemHeld();

  TInventoryWindow* mOwner;  // the bar, whose child this is
  bool mDescriptionShown = false;
  bool mArmed = false;
  bool mDragged = false;
  bool mReleaseDrops = false;
  int32_t mPressSteps = 0;
};

}  // namespace TL50
