/*
 * Runs the action owned in a slot after the base window has handled the matching pointer event;
 * each handler reports the event as taken even when the slot is empty.
 */
#include "game/world/hot_spot.h"

namespace TL50 {

THotSpot::THotSpot() = default;

THotSpot::~THotSpot() = default;

TWindow* THotSpot::Create() { return new THotSpot(); }

// The address of the creator function serves as the class identity that IsKindOf compares against.
const void* THotSpot::GetClassId() { return reinterpret_cast<const void*>(&THotSpot::Create); }

void THotSpot::SetAction(TSlot slot, std::unique_ptr<Action> action) {
  mActions[slot] = std::move(action);
}

void THotSpot::Run(TSlot slot) {
  if (Action* action = mActions[slot].get()) action->Invoke(this);
}

bool THotSpot::OnMouseDown(const TPoint& point) {
  TWindow::OnMouseDown(point);
  Run(kDownAction);
  return true;
}

bool THotSpot::OnMouseUp(const TPoint& point) {
  TWindow::OnMouseUp(point);
  Run(kUpAction);
  return true;
}

bool THotSpot::OnMouseMove(const TPoint& point) {
  TWindow::OnMouseMove(point);
  Run(kMoveAction);
  return true;
}

bool THotSpot::OnMouseLeave() {
  TWindow::OnMouseLeave();
  Run(kLeaveAction);
  return true;
}

}  // namespace TL50
