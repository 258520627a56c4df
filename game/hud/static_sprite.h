// The window type "StaticSprite": shows a frame animation from an animation
// XML file at a position in the window, playing one of its timelines. Any
// other "image" (a plain picture, or none) shows nothing. Takes no input.
//
// Style keys: "x", "y" (0), "w", "h" (the root screen's size), "timeline"
// ("main"), "image" (an animation ".xml" file), "xpos", "ypos" (half the
// window's size), "alpha" (1.0).
//
// Main thread only.
#pragma once

#include "core/sprite/animated_sprite.h"
#include "core/window/window.h"

namespace TL50 {

class TStaticSprite : public TWindow {
 public:
  TStaticSprite();

  // The creator of the "StaticSprite" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TStaticSprite"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TStaticSprite() override;

  void Init(TWindowStyle& style) override;
  void Draw() override;

  const TAnimatedSpriteHandle& GetSprite() const { return mSprite; }

 private:
  TAnimatedSpriteHandle mSprite;
};

// The root screen's size (the display's when there is no root screen):
// the default size of the sprite windows.
void GetRootScreenSize(TWindow* window, int32_t& width, int32_t& height);

}  // namespace TL50
