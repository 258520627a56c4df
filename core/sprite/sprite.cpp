/*
 * Scene-graph sprites that hold their children as shared handles and point back to their parent
 * with a raw pointer; AddChild, RemoveChild and RemoveAllChildren update both sides. A file-static
 * counter tracks live sprites, publishes the count as a global setting on every change, and
 * releases the hit-test target when it drops to 0. Draw, GetRect and HitTest each combine the
 * sprite's draw spec with the parent's and recurse with depth - 1, so a negative depth covers the
 * whole tree. HitTest checks the bounds from GetRect first and calls the pixel test only when a
 * threshold is given.
 */
#include "core/sprite/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/base/debug_log.h"
#include "core/settings/global_settings.h"
#include "core/sprite/sprite_hit_test.h"

namespace TL50 {

namespace {

// Changed only by the constructor and the destructor.
int32_t gLiveSprites = 0;

void PublishLiveCount() { SetGlobalSetting("current_sprite_count", TString::Format("%d", gLiveSprites)); }

// The bounds no union can miss.
const TRect kEmptyBounds(10000000, 10000000, -10000000, -10000000);

// Truncated toward zero; held at the ends of the 32-bit range (NaN reads 0).
int32_t TruncateToInt(float value) {
  // NaN is the only value that compares unequal to itself.
  if (!(value == value)) return 0;
  // 2147483520 is the largest float below 2^31. INT32_MAX cannot be held in a float, and
  // converting anything at or above 2^31 to int32_t would be undefined.
  if (value >= 2147483520.0f) return INT32_MAX;
  // -2^31 is exactly representable, so values at or below it clamp to INT32_MIN.
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

const void* TSprite::GetClassId() { return reinterpret_cast<const void*>(&TSprite::GetClassId); }

int32_t TSprite::GetLiveCount() { return gLiveSprites; }

TSpriteHandle TSprite::Create(int32_t layer, const TTextureHandle& texture) {
  auto sprite = std::make_shared<TSprite>(layer);
  if (texture) sprite->SetTexture(texture);
  return sprite;
}

TSprite::TSprite(int32_t layer) : mLayer(layer) {
  ++gLiveSprites;
  PublishLiveCount();
}

TSprite::~TSprite() {
  // Clears the children's parent pointers so that no surviving child points at this destroyed
  // sprite.
  RemoveAllChildren();
  --gLiveSprites;
  PublishLiveCount();
  // The pixel hit test keeps its render target while any sprite lives.
  if (gLiveSprites == 0) ReleaseSpriteHitTarget();
}

void TSprite::SetLayer(int32_t layer, bool noResort) {
  if (layer == mLayer) return;
  mLayer = layer;
  // noResort lets a caller change many layers and then sort once.
  if (mParent != nullptr && !noResort) mParent->SortChildren();
}

void TSprite::SetTexture(const TTextureHandle& texture) { mTexture = texture; }

void TSprite::AddChild(TSpriteHandle child, bool noSort) {
  // Adding a sprite that is already a child does nothing, not even a re-sort.
  if (!child || child->mParent == this) return;
  // Walks up from this sprite through its parents. Adding this sprite or one of its ancestors
  // would make a cycle of handles that never frees itself.
  for (const TSprite* ancestor = this; ancestor != nullptr; ancestor = ancestor->mParent) {
    if (ancestor == child.get()) {
      WriteLogLine(TString::Format("TSprite::AddChild: a %s cannot be added below itself; refused",
                                   child->GetClassName()));
      return;
    }
  }
  // The handle is our own copy: the old parent's list may hold the one the
  // caller passed.
  if (child->mParent != nullptr) child->mParent->RemoveChild(child);
  child->mParent = this;
  mChildren.push_back(std::move(child));
  // A stable sort keeps equal layers in the order they were added.
  if (!noSort) SortChildren();
}

bool TSprite::RemoveChild(const TSpriteHandle& child) {
  auto found = std::find(mChildren.begin(), mChildren.end(), child);
  if (found == mChildren.end()) return false;
  TSpriteHandle keep = std::move(*found);  // alive until the list is changed
  keep->mParent = nullptr;
  mChildren.erase(found);
  return true;
}

void TSprite::RemoveAllChildren() {
  // The list is emptied before the handles are released: children whose last handle was here are
  // destroyed when the local vector goes, and they find this list already empty.
  std::vector<TSpriteHandle> children;
  children.swap(mChildren);
  for (const TSpriteHandle& child : children) child->mParent = nullptr;
}

void TSprite::SortChildren() {
  std::stable_sort(mChildren.begin(), mChildren.end(),
                   [](const TSpriteHandle& a, const TSpriteHandle& b) { return a->mLayer < b->mLayer; });
}

void TSprite::DrawTexture(const TDrawSpec& spec) {
  if (mTexture) mTexture->Draw(spec);
}

void TSprite::Draw(const TDrawSpec& parentSpec, int32_t depth) {
  if (!mVisible) return;
  const TDrawSpec spec = TDrawSpec::Combine(mDrawSpec, parentSpec);
  size_t next = 0;
  // Depth 0 draws the texture alone.
  if (depth != 0) {
    // Children are sorted by layer, so the negative ones come first. With layers -2, -1, 0, 3, the
    // first two are drawn behind the texture, and the loop after it resumes at index 2.
    for (; next < mChildren.size() && mChildren[next]->mLayer < 0; ++next) {
      mChildren[next]->Draw(spec, depth - 1);
    }
  }
  DrawTexture(spec);
  if (depth != 0) {
    for (; next < mChildren.size(); ++next) mChildren[next]->Draw(spec, depth - 1);
  }
}

TRect TSprite::GetRect(const TDrawSpec& parentSpec, int32_t depth) {
  const TDrawSpec spec = TDrawSpec::Combine(mDrawSpec, parentSpec);
  // A sprite with no texture and no children at this depth returns these bounds unchanged.
  TRect rect = kEmptyBounds;
  if (mTexture) {
    TVec2 corners[4];
    // Taking the min and max of the four corners gives the axis-aligned box of the quad, even when
    // it is rotated or flipped.
    mTexture->GetQuadCorners(spec, corners, nullptr);
    float left = corners[0].x, top = corners[0].y, right = corners[0].x, bottom = corners[0].y;
    for (const TVec2& corner : corners) {
      left = std::min(left, corner.x);
      top = std::min(top, corner.y);
      right = std::max(right, corner.x);
      bottom = std::max(bottom, corner.y);
    }
    rect.Set(TruncateToInt(left), TruncateToInt(top), TruncateToInt(right), TruncateToInt(bottom));
  }
  if (depth != 0) {
    // Hidden children count as well, because GetRect does not check visibility.
    for (size_t i = 0; i < mChildren.size(); ++i) rect.Union(rect, mChildren[i]->GetRect(spec, depth - 1));
  }
  return rect;
}

bool TSprite::HitTest(const TPoint& point, const TDrawSpec& parentSpec, int32_t alphaThreshold, int32_t depth) {
  if (!mVisible) return false;
  const TRect rect = GetRect(parentSpec, depth);
  // Right and bottom are exclusive: with bounds (0, 0, 10, 10), the point (10, 5) misses.
  if (point.x < rect.left || point.x >= rect.right || point.y < rect.top || point.y >= rect.bottom) return false;
  if (alphaThreshold < 0) return true;
  return HitTestPixel(*this, point, parentSpec, alphaThreshold, depth);
}

}  // namespace TL50
