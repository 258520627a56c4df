// A navigation zone (window type "NavZone"): a clickable region of a room
// (a doorway, a path, an arrow at the screen's edge) that takes the player
// to another room. A click runs the zone's "onnavigate" function and, unless
// the room's zones are locked ("lockNavZones" of the player's progress), an
// item is held or an ability is in use, the room window leaves for the
// target. A click with an ability selected only switches the ability off
// and shows the ability's misclick. One zone starts at most one room change.
//
// Style keys (besides the rollover window's "cursor" and "alwaysontop" and
// the image's): "target" (room name, ""), "onnavigate" (function),
// "skipfadeout" (false: the fast fade), "visible" (true).
//
// Main thread only.
#pragma once

#include <memory>

#include "core/base/tstring.h"
#include "core/script/lua_wrappers.h"
#include "game/hud/rollover_window.h"

namespace TL50 {

class TNavZone : public TRolloverWindow {
 public:
  TNavZone();
  // The creator of the "NavZone" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TNavZone"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TRolloverWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TNavZone() override;

  void Init(TWindowStyle& style) override;
  // Always takes the click.
  bool OnMouseUp(const TPoint& point) override;

  TString GetTargetRoom() const { return mTarget; }
  bool IsNavigating() const { return mNavigating; }

 private:
  TString mTarget;
  std::unique_ptr<TLuaFunction> mOnNavigate;
  bool mSkipFadeOut = false;
  bool mNavigating = false;
};

}  // namespace TL50
