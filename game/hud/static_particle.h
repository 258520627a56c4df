// The window type "StaticParticle": hosts one particle effect (TFxSprite)
// and can move its emitter around an ellipse through the start and end
// points, a speed's worth of angle per 16 ms step. Takes no input.
//
// Style keys: "x", "y" (0), "w", "h" (the root screen's size),
// "particleFX" (the effect file), "particleLayer" (1), "posx", "posy" (half
// the window's size before "w" and "h"), "endposx", "endposy" ("posx",
// "posy"), "pauseForModal" (true: the effects' time follows this window's
// modal clock), "speed" (0), "hidden" (false).
//
// Without its effect file the window has nothing to show or move: Show only
// records the hidden flag and no animation starts.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"
#include "core/window/window.h"
#include "game/hud/fx_sprite.h"

namespace TL50 {

class TStaticParticle : public TWindow {
 public:
  TStaticParticle();

  // The creator of the "StaticParticle" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TStaticParticle"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TStaticParticle() override;

  void Init(TWindowStyle& style) override;
  void Draw() override;
  bool OnAnimate() override;

  void Show(bool show);

  bool IsHidden() const { return mHidden; }
  const TFxSpriteHandle& GetEffect() const { return mEffect; }
  const TSpriteHandle& GetRootSprite() const { return mRoot; }
  float GetEmitterX() const { return mEmitterX; }
  float GetEmitterY() const { return mEmitterY; }

 private:
  int32_t mParticleLayer = 1;
  int32_t mStartX = 0, mStartY = 0;
  int32_t mEndX = 0, mEndY = 0;
  float mEmitterX = 0.0f, mEmitterY = 0.0f;
  float mCentreX = 0.0f, mCentreY = 0.0f;
  float mAngleX = 0.0f, mAngleY = 0.0f;
  int32_t mRadiusX = 0, mRadiusY = 0;
  float mSpeed = 0.0f;
  bool mPauseForModal = true;
  bool mHidden = false;
  TString mEffectName;
  TSpriteHandle mRoot;
  TFxSpriteHandle mEffect;
};

}  // namespace TL50
