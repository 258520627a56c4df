/*
 * Slides a rollover window up and down inside its parent. When closed, only the bottom mStripSize
 * pixels show; when open, the whole window sits against the parent's bottom edge. RollTo sets the
 * direction and starts a 16 ms animation, and each frame moves the offset by mSpeed until
 * SetOffset clamps it at an end and zeroes the speed. With "autoroll", rolling over opens the
 * window and rolling out closes it.
 */
#include "game/hud/rollup_window.h"

#include "core/window/window_style.h"

namespace TL50 {

TRollupWindow::TRollupWindow() = default;

const void* TRollupWindow::GetClassId() { return reinterpret_cast<const void*>(&TRollupWindow::GetClassId); }

TRollupWindow::~TRollupWindow() = default;

int32_t TRollupWindow::ParentHeight() const { return GetParent() != nullptr ? GetParent()->GetHeight() : 0; }

// For example, a 600 px parent with a 200 px window gives an open top of 400 and, with the default
// strip of 40, a closed top of 560.
int32_t TRollupWindow::OpenTop() const { return ParentHeight() - GetHeight(); }

int32_t TRollupWindow::ClosedTop() const { return ParentHeight() - mStripSize; }

void TRollupWindow::Init(TWindowStyle& style) {
  TRolloverWindow::Init(style);
  SetVisible(style.GetBool("visible", true));
  mAutoRoll = style.GetBool("autoroll", true);
  mStripSize = style.GetInt("rolldownsize", 40);
  PlaceClosed();
}

void TRollupWindow::PlaceClosed() {
  const int32_t top = ClosedTop();
  SetPosition(GetRect().left, top);
  mOffset = float(top);
}

void TRollupWindow::SetOffset(float y) {
  // The clamp applies only in the direction of travel. Reaching an end zeroes the speed, which
  // makes OnAnimate return false and end the animation.
  if (mSpeed < 0.0f && y <= float(OpenTop())) {
    mSpeed = 0.0f;
    y = float(OpenTop());
  } else if (mSpeed > 0.0f && y > float(ClosedTop())) {
    mSpeed = 0.0f;
    y = float(ClosedTop());
  }
  mOffset = y;
  SetPosition(GetRect().left, int32_t(y));
}

void TRollupWindow::RollTo(bool open, bool atOnce) {
  mSpeed = open ? -kSpeed : kSpeed;
  // The far target is clamped by SetOffset, so the window lands on the open or closed top at once.
  // For example, closing with a 600 px parent gives 560.
  if (atOnce) SetOffset(open ? 0.0f : float(ParentHeight()));
  SetOpen(open ? 1 : 0);
  StartAnim(16, 1);
}

bool TRollupWindow::OnAnimate() {
  TRolloverWindow::OnAnimate();
  SetOffset(mOffset + mSpeed);
  // The animation keeps running only while the window is still moving.
  return mSpeed != 0.0f;
}

void TRollupWindow::OnRollover(bool over) {
  if (!mAutoRoll) return;
  if (over && mOpen == 0) {
    RollTo(true, false);
  } else if (!over && mOpen != 0) {
    RollTo(false, false);
  }
}

}  // namespace TL50
