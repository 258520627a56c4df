// A piece of an assembly puzzle (window type "AssemblyPieceObject"; the
// room makes one for every assembly piece picture). The player carries it
// (press and drag, or click and click) onto the room's assembly base: over
// the base it is placed (stored as piece name + "_Used", hidden for good)
// and the base moves to the state of the pieces placed; anywhere else it
// goes home and the room counts a missed click.
//
// Main thread only.
#pragma once

#include "core/base/rect.h"
#include "game/hud/rollover_window.h"

namespace TL50 {

class TAssemblyPieceObject : public TRolloverWindow {
 public:
  // A release this close to the press (in x and y) keeps the carry.
  static constexpr int32_t kClickCarryReach = 3;

  TAssemblyPieceObject();
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TAssemblyPieceObject"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TRolloverWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TAssemblyPieceObject() override;

  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;
  // A piece never changes the cursor on entering or leaving.
  void OnRollover(bool /*over*/) override {}

  // A piece stored as used stays hidden and out of input.
  void ApplyUsedState();
  // Moves the window and its room image.
  void SetPiecePosition(const TPoint& point);
  // The drop at the screen point: on the base it is placed, else it misses.
  void Drop(const TPoint& screenPoint);
  bool IsCarrying() const { return mCarrying; }

 private:
  void EndCarry();

  TPoint mHomePosition;
  bool mCarrying = false;
  bool mDragged = false;
  TPoint mPressPoint;
};

}  // namespace TL50
