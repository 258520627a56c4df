// An animation path that moves a picture or an animation (window type
// "AnimPath"): the sprite is added to the room's sprites on the path's
// layer and follows the path with its rotation, scale and alpha.
//
// Style keys (besides the path's): "image" (a texture, or an animation file
// when the name holds ".xml"; none when empty), "timeline" (the animation
// played, "main"), "hidebeforestart" (false: the sprite waits hidden until
// "ShowAnimPath" shows it). A missing picture or animation leaves the path
// without a sprite (logged once): it draws nothing and does not step.
//
// Main thread only.
#pragma once

#include "core/sprite/animated_sprite.h"
#include "game/world/anim_path_base.h"

namespace TL50 {

class TAnimPath : public TAnimPathBase {
 public:
  TAnimPath() = default;
  // The creator of the "AnimPath" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TAnimPath"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TAnimPathBase::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  // Takes the sprite off the room's sprites (while the rooms exist).
  ~TAnimPath() override;

  void PostChildrenInit(TWindowStyle& style) override;
  // Not looping: the sprite's animation stops, and with "hideonend" the
  // sprite is parked off the screen.
  void OnPathEnd() override;
  void SetFinished(bool finished) override;
  void SetStopped(bool stop) override;

  // From the start, the animation "main" from frame 0.
  void Play();
  // Stopped, the animation back at frame 0, no more steps.
  void Stop();
  void Show(bool visible);

  const TAnimatedSpriteHandle& GetSprite() const { return mSprite; }

 protected:
  bool HasSprite() const override { return mSprite != nullptr; }
  void ApplyTransform() override;

 private:
  TAnimatedSpriteHandle mSprite;
};

}  // namespace TL50
