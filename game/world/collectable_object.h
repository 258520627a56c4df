// A collectable object of a room (window type "CollectableObject"; the room
// makes one for every pick-up picture): a click collects it. A pick-up
// sound plays, a particle effect ("fx/getobjectfx.lua") starts on it, and
// either its own "command" runs (a kCommandOnly message
// "CollectableObject:<name>") or the room's hidden-object list collects it.
// The list then starts its flight: the picture moves in a straight line to
// its target in the HUD (the abilities panel for an ability pick-up, the
// map button for a "metascroll" while that shows, else the bottom centre
// of the screen) while it fades out, arriving as it reaches alpha 0, and
// hides one second later.
//
// Style keys (besides the rollover window's): "hidden" (false),
// "command" (function), "gameprogresscritical" (false). The room's own
// objects read no style.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/rect.h"
#include "core/base/tstring.h"
#include "core/script/lua_wrappers.h"
#include "game/hud/fx_sprite.h"
#include "game/hud/rollover_window.h"

namespace TL50 {

class TCollectableObject : public TRolloverWindow {
 public:
  // The effect script of the pick-up.
  static constexpr const char* kPickUpEffect = "fx/getobjectfx.lua";
  // Seconds the faded picture stays before it hides.
  static constexpr float kHideAfterFade = 1.0f;

  // isAbility: an ability pick-up; hitTest: a click must hit an opaque
  // pixel of the room image of the object's name.
  TCollectableObject(bool isAbility, bool hitTest);
  // The creator of the "CollectableObject" window type: neither.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TCollectableObject"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TRolloverWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  // The effect leaves the room's sprites.
  ~TCollectableObject() override;

  void Init(TWindowStyle& style) override;
  // The flight, once started.
  bool OnAnimate() override;
  // Takes the press: the click acts on release.
  bool OnMouseDown(const TPoint& point) override;
  // The collecting click.
  bool OnMouseUp(const TPoint& point) override;
  void OnRollover(bool over) override;

  // The hidden-object list collected the object: the flight begins.
  void StartFlight();
  // The particle effect at the picture's centre, on the room's clock.
  void StartPickUpEffect();
  // Where and how large the object was when its flight began (until then
  // where it is now and how large its room picture is).
  TPoint GetFlightStart();
  int32_t GetFlightWidth();
  int32_t GetFlightHeight();
  // The room put the object back (not found: shown at its flight start,
  // clickable) or marked it found.
  void ResetFound(bool found);

  // The window shows exactly when it is false.
  void SetHidden(bool hidden);
  void SetCustomGetSound(const TString& file);
  bool HasCustomGetSound() const { return mHasCustomSound; }
  const TString& GetCustomGetSound() const { return mCustomSound; }
  bool IsProgressCritical() const { return mGameProgressCritical; }
  bool IsCollected() const { return mCollected; }
  bool IsFlying() const { return mFlying; }

 private:
  // The point the flight ends at, in the room's coordinates.
  TPoint FlightTarget() const;
  // The effect leaves the room's sprites and is released.
  void ReleaseEffect();
  void PlaceEffect(const TPoint& topLeft);

  bool mGameProgressCritical = false;
  bool mIsAbility;
  bool mCollected = false;
  bool mHitTest;
  bool mHasCustomSound = false;
  bool mFlying = false;
  int32_t mFlightWidth = 0;
  int32_t mFlightHeight = 0;
  float mFadeDoneTime = 0.0f;
  TString mCustomSound;
  std::unique_ptr<TLuaFunction> mCommand;
  TPoint mFlightStart;
  // The time of the previous flight frame on the flight's clock, once the
  // first frame has read it (a room's clock may read 0).
  uint32_t mLastTime = 0;
  bool mFlightTimed = false;
  TFxSpriteHandle mEffect;
};

}  // namespace TL50
