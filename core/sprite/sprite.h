// Sprites: the engine's 2D scene-graph nodes. A sprite is a textured quad
// with its own draw state (transform, alpha, flips, blend mode) and an
// ordered set of child sprites drawn relative to it. Game objects, HUD
// pieces, effects, text and animated sprites are sprites; windows that show
// sprites draw them from their own draw operation with their draw state.
//
// Children are kept sorted by layer, ascending and stable (equal layers in
// the order they were added). Children with a negative layer are drawn
// behind their parent's texture, the others in front. A child's draw state
// is its own draw state combined with its parent's (TDrawSpec::Combine).
//
// A sprite lives while a handle holds it: its parent's children hold one,
// its maker usually another. The number of live sprites is published as
// the global setting "current_sprite_count".
//
// Main thread only (drawing in the frame's draw pass, hit tests in input
// handling).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/rect.h"
#include "core/texture/draw_spec.h"
#include "core/texture/texture.h"

namespace TL50 {

class TSprite;
using TSpriteHandle = std::shared_ptr<TSprite>;

// Depths of Draw, GetRect and HitTest: 0 is the sprite alone, each level
// down takes one off, a negative depth reaches the whole subtree.
constexpr int32_t kSpriteWholeTree = -1;

class TSprite : public std::enable_shared_from_this<TSprite> {
 public:
  // A new sprite of the layer, with the texture when one is given.
  static TSpriteHandle Create(int32_t layer, const TTextureHandle& texture = TTextureHandle());
  // Use Create (public for the shared-handle maker).
  explicit TSprite(int32_t layer);

  static const void* GetClassId();
  virtual const char* GetClassName() const { return "TSprite"; }
  virtual bool IsKindOf(const void* classId) const { return classId == GetClassId(); }
  virtual bool IsA(const void* classId) const { return IsKindOf(classId); }
  // Lets its children go (their parent cleared).
  virtual ~TSprite();
  TSprite(const TSprite&) = delete;
  TSprite& operator=(const TSprite&) = delete;

  // Draws the sprite and its children to the depth; nothing while hidden.
  virtual void Draw(const TDrawSpec& parentSpec, int32_t depth);
  // False when the child is not one of this sprite's.
  virtual bool RemoveChild(const TSpriteHandle& child);
  // The bounds in the output coordinates of the parent's draw state,
  // children to the depth included (hidden ones too); (10000000, 10000000,
  // -10000000, -10000000) for nothing at all.
  virtual TRect GetRect(const TDrawSpec& parentSpec, int32_t depth);
  // Whether the point (right and bottom edges outside) hits the sprite
  // drawn to the depth: a negative alpha threshold tests the bounds only,
  // else the pixel drawn there must have at least that alpha. Hidden
  // sprites never hit.
  virtual bool HitTest(const TPoint& point, const TDrawSpec& parentSpec, int32_t alphaThreshold, int32_t depth);
  virtual void SetTexture(const TTextureHandle& texture);
  virtual void SortChildren();
  // Draws the texture with the given draw state; nothing without a texture.
  virtual void DrawTexture(const TDrawSpec& spec);

  int32_t GetLayer() const { return mLayer; }
  // The parent re-sorts its children unless told not to.
  void SetLayer(int32_t layer, bool noResort = false);
  bool IsVisible() const { return mVisible; }
  void SetVisible(bool visible) { mVisible = visible; }
  TTextureHandle GetTexture() const { return mTexture; }
  // The sprite's own draw state, to move, scale, turn, fade and flip it.
  TDrawSpec& GetDrawSpec() { return mDrawSpec; }
  // Null for a root.
  TSprite* GetParent() const { return mParent; }
  const std::vector<TSpriteHandle>& GetChildren() const { return mChildren; }

  // Appends the child (moving it from another parent) and sorts unless told
  // not to; a caller adding many with noSort calls SortChildren after. A
  // child that is this sprite or one of its ancestors is refused (logged).
  void AddChild(TSpriteHandle child, bool noSort = false);
  void RemoveAllChildren();

  // Sprites alive in the process.
  static int32_t GetLiveCount();

 private:
  TSprite* mParent = nullptr;
  bool mVisible = true;
  int32_t mLayer;
  TTextureHandle mTexture;
  TDrawSpec mDrawSpec;
  std::vector<TSpriteHandle> mChildren;
};

}  // namespace TL50
