// The room's HUD sprites drawn over everything else: the hint circle and
// the object list's sprites, children of one root sprite. The room window
// makes it, hands it to the window manager's overlay windows and deletes it
// with itself; it never takes input.
//
// Main thread only.
#pragma once

#include "core/sprite/sprite.h"
#include "core/window/window.h"

namespace TL50 {

class TSpriteOverlayWindow : public TWindow {
 public:
  TSpriteOverlayWindow();
  // Lets every sprite go.
  ~TSpriteOverlayWindow() override;

  void Draw() override;
  // A started animation keeps running.
  bool OnAnimate() override { return true; }

  // The sprite on the layer, among the root's children.
  void AddSprite(const TSpriteHandle& sprite, int32_t layer);
  void RemoveSprite(const TSpriteHandle& sprite);
  const TSpriteHandle& GetRoot() const { return mRoot; }

 private:
  TSpriteHandle mRoot;
};

}  // namespace TL50
