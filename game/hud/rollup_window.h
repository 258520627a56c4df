// A rollover window that stands on the bottom edge of its parent and slides
// up into full view while the pointer is over it, and back down when the
// pointer leaves, so that only a strip of "rolldownsize" pixels shows. It
// moves 10 pixels per 16 ms animation step.
//
// Style keys, beside the rollover window's: "visible" (true), "autoroll"
// (true: roll on pointer over and leave), "rolldownsize" (40).
//
// No window type of its own. Main thread only.
#pragma once

#include <cstdint>

#include "game/hud/rollover_window.h"

namespace TL50 {

class TRollupWindow : public TRolloverWindow {
 public:
  // Pixels per animation step.
  static constexpr float kSpeed = 10.0f;

  TRollupWindow();

  static const void* GetClassId();
  const char* GetClassName() const override { return "TRollupWindow"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TRolloverWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TRollupWindow() override;
  // Reads the keys and rests closed.
  void Init(TWindowStyle& style) override;
  // One step of the roll; true while it moves.
  bool OnAnimate() override;
  // Rolls up on over and down on leave (with "autoroll").
  void OnRollover(bool over) override;
  virtual void SetOpen(int32_t open) { mOpen = open; }

  // Starts rolling up (open) or down; at once lands on the end at once.
  void RollTo(bool open, bool atOnce);
  // Moves the top to y, stopping a roll at its end.
  void SetOffset(float y);
  // Rests closed: only the strip shows.
  void PlaceClosed();

  bool IsOpen() const { return mOpen != 0; }
  float GetSpeed() const { return mSpeed; }
  // Tops in the parent: fully shown, and only the strip shown.
  int32_t OpenTop() const;
  int32_t ClosedTop() const;

 private:
  int32_t ParentHeight() const;

  int32_t mOpen = 0;
  float mSpeed = 0.0f;
  float mOffset = 0.0f;
  int32_t mStripSize = 40;
  bool mAutoRoll = true;
};

}  // namespace TL50
