// The picture window of the game world that reacts to the pointer: while the
// pointer is over it (and no other window lies above it there), the game
// cursor shows the window's rollover cursor ("cursor/<style "cursor">", such
// as "cursor/look"); when the pointer leaves, the plain "cursor/cursor"
// comes back. Neither changes while the player holds an inventory item or
// uses an ability. The game world's objects derive from it and answer
// CanRollOver and OnRollover from their own state.
//
// Style keys: "cursor" ("cursor"), "alwaysontop" (false: skip the check
// for windows above it).
//
// No window type of its own: the game world makes its subclasses.
// Main thread only.
#pragma once

#include "core/sprite/sprite.h"
#include "core/window/image.h"

namespace TL50 {

class TRolloverWindow : public TImage {
 public:
  TRolloverWindow();

  // No window type: the id is the address of this function.
  static const void* GetClassId();
  const char* GetClassName() const override { return "TRolloverWindow"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TImage::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  // Rolls out first when rolled over.
  ~TRolloverWindow() override;
  // Reads the style keys and makes the rollover cursor when its texture
  // exists.
  void Init(TWindowStyle& style) override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;
  // True here.
  virtual bool CanRollOver() { return true; }
  // The cursor follows the rollover state.
  virtual void OnRollover(bool over);

  // Calls OnRollover when the state changes.
  void SetRolledOver(bool over);
  bool IsRolledOver() const { return mRolledOver; }
  bool IsAlwaysOnTop() const { return mAlwaysOnTop; }
  // The window really under the point (in this window's coordinates): the
  // deepest enabled, visible window of this window's modal window there;
  // null when there is none.
  TWindow* FindWindowAt(const TPoint& point) const;

  void SetRolloverCursor(const TSpriteHandle& cursor) { mRolloverCursor = cursor; }
  TSpriteHandle GetRolloverCursor() const { return mRolloverCursor; }

 private:
  // No item held and no ability in use (and the inventory exists).
  static bool CursorIsFree();

  bool mRolledOver = false;
  bool mAlwaysOnTop = false;
  TSpriteHandle mRolloverCursor;
};

}  // namespace TL50
