// An animation path that moves a particle effect (window type
// "AnimPathFX"): the effect sprite is added to the room's sprites on the
// path's layer and follows the path's position and scale; the root reaches
// the particles as their offset.
//
// Style keys (besides the path's): "particleFX" (the effect's name: its
// script is "fx/<name>.lua", as for the room's "AddFX"), "hidebeforestart"
// (false). An effect whose script is missing or does not load leaves the
// path without a sprite (logged once): it draws nothing and does not step.
//
// Main thread only.
#pragma once

#include "core/base/tstring.h"
#include "game/hud/fx_sprite.h"
#include "game/world/anim_path_base.h"

namespace TL50 {

class TAnimPathFX : public TAnimPathBase {
 public:
  TAnimPathFX() = default;
  // The creator of the "AnimPathFX" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TAnimPathFX"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TAnimPathBase::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  // Takes the effect off the room's sprites (while the rooms exist).
  ~TAnimPathFX() override;

  void PostChildrenInit(TWindowStyle& style) override;
  void SetFinished(bool finished) override;
  // The particles move with the root.
  void SetRoot(int32_t x, int32_t y) override;

  // From the start.
  void Play();
  // Shows the effect and runs the path, or hides it and stops the path.
  void Show(bool visible);

  const TFxSpriteHandle& GetEffect() const { return mEffect; }
  const TString& GetEffectName() const { return mEffectName; }

 protected:
  bool HasSprite() const override { return mEffect != nullptr; }
  void ApplyTransform() override;

 private:
  TFxSpriteHandle mEffect;
  TString mEffectName;
};

}  // namespace TL50
