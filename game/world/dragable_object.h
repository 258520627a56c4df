// A draggable object of a room: the window the room makes for a draggable
// picture ("AddDragableImage"; no window type). The player presses on it
// and carries it: the scene picture leaves the room and the picked-up
// picture (the image name + "_get") hangs on the cursor. Released more
// than 3 pixels from the press it drops: on an interactive object that
// judges it, on a drop zone that takes it, or nowhere, when it goes back to
// where the carry began. A taken object vanishes for good.
//
// Kept per player under room name + object name + "_positionSet",
// "_x_position", "_y_position" and "_hidden": what the scripts and an
// accepted drop set, never a carry.
//
// Main thread only.
#pragma once

#include "core/base/rect.h"
#include "game/hud/rollover_window.h"

namespace TL50 {

class TDragableObject : public TRolloverWindow {
 public:
  // The grab box around a drop point reaches this far on each side.
  static constexpr int32_t kDropReach = 12;
  // A release this close to the press (in x and y) keeps the carry.
  static constexpr int32_t kClickCarryReach = 3;

  TDragableObject();
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TDragableObject"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TRolloverWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  // A carried object leaves the room's carry.
  ~TDragableObject() override;

  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;

  // The set-up once the room placed the window: the start position, then
  // the stored position and visibility. The value is not used.
  void RestoreState(int32_t value);
  // With save the change is stored for the room.
  void SetObjectVisible(bool visible, bool save);
  // A point past the room's reach (a damaged save, a wild script) is
  // bounded to it and logged.
  void SetObjectPosition(const TPoint& point, bool save);
  void SetGrabPoint(int32_t x, int32_t y);
  TPoint GetStartPosition() const { return mStartPosition; }

  // The drop at the release point (client coordinates).
  void Drop(const TPoint& point);
  // A target took the object: it vanishes, stored hidden.
  void OnDropAccepted();
  // The object goes back to where its carry began.
  void CancelDrag();
  bool IsCarrying() const { return mCarrying; }

 private:
  // The room's key of the object with the suffix.
  TString Key(const char* suffix) const;
  // The room's carry (when it is this object's) is cleared.
  void EndCarry();

  TPoint mStartPosition;
  TPoint mDragStartPosition;
  bool mCarrying = false;
  bool mPointerLeft = false;
  bool mHasGrabPoint = false;
  TPoint mGrabPoint;
  TPoint mPressPoint;
};

}  // namespace TL50
