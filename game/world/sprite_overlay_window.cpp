/*
 * Draws a tree of sprites under one root inside a 2D draw scope. AddSprite sets a sprite's layer
 * before adding it to the root's children, and the destructor detaches every child before the root
 * is let go.
 */
#include "game/world/sprite_overlay_window.h"

#include "core/render/renderer.h"

namespace TL50 {

TSpriteOverlayWindow::TSpriteOverlayWindow() : mRoot(TSprite::Create(0)) {}

TSpriteOverlayWindow::~TSpriteOverlayWindow() {
  mRoot->RemoveAllChildren();
  mRoot.reset();
}

void TSpriteOverlayWindow::Draw() {
  T2dDrawScope scope;
  mRoot->Draw(TDrawSpec(0.0f, 0.0f, 1.0f, 1.0f, 0), kSpriteWholeTree);
}

void TSpriteOverlayWindow::AddSprite(const TSpriteHandle& sprite, int32_t layer) {
  if (!sprite) return;
  sprite->SetLayer(layer, true);
  mRoot->AddChild(sprite);
}

void TSpriteOverlayWindow::RemoveSprite(const TSpriteHandle& sprite) {
  if (sprite) mRoot->RemoveChild(sprite);
}

}  // namespace TL50
