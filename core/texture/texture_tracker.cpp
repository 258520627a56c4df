/*
 * Keeps the tracker's model: a recency list of weak surface references with their byte sizes, plus
 * a map from each reference to its list node, so a touch finds and moves its entry without
 * scanning. BeginFrame resets the per-frame count before the frame's touches, and clears the model
 * when the budget setting changes. Textures reach the model as the surface resolved by
 * ResolveTrackedTexture, sized by GetTrackedBytes.
 */
#include "core/texture/texture_tracker.h"

#include "core/settings/global_settings.h"
#include "core/texture/animated_texture.h"
#include "core/asset/kind_cast.h"
#include "core/texture/proxy_texture.h"

using namespace TL50;

TTextureTracker& TTextureTracker::GetInstance() {
  static TTextureTracker instance;
  return instance;
}

TTextureTracker::~TTextureTracker() = default;

void TTextureTracker::BeginFrame() {
  const int32_t budget = GetGlobalSetting("virtualvram", "").ToInt();
  if (budget != mBudget) {
    mBudget = budget;
    Clear();
  }
  mFrameBytes = 0;
}

void TTextureTracker::TouchTexture(const TTextureHandle& texture) {
  if (!texture) return;
  const TSurfaceTextureHandle surface = ResolveTrackedTexture(texture);
  const TKey key(surface);
  auto found = mIndex.find(key);
  if (found != mIndex.end()) {
    // An entry already at the back stays as it is; a moved one takes the surface's current size.
    if (found->second != std::prev(mRecency.end())) {
      mRecency.splice(mRecency.end(), mRecency, found->second);
      found->second->bytes = GetTrackedBytes(surface);
    }
    return;
  }
  const int32_t bytes = GetTrackedBytes(surface);
  mRecency.push_back(TEntry{key, bytes});
  mIndex.emplace(key, std::prev(mRecency.end()));
  mTrackedBytes += bytes;
  mFrameBytes += bytes;
  // With a budget of 0, every new entry is dropped at once, so each touch of it counts in the
  // frame again.
  while (mTrackedBytes > mBudget && !mRecency.empty()) {
    mTrackedBytes -= mRecency.front().bytes;
    mIndex.erase(mRecency.front().texture);
    mRecency.pop_front();
  }
}

void TTextureTracker::Clear() {
  mIndex.clear();
  mRecency.clear();
  mTrackedBytes = 0;
}

namespace TL50 {

TSurfaceTextureHandle ResolveTrackedTexture(const TTextureHandle& texture) {
  if (TSurfaceTextureHandle surface = KindCast<TSurfaceTexture>(texture)) return surface;
  TTextureHandle current = texture;
  if (std::shared_ptr<TAnimatedTexture> animated = KindCast<TAnimatedTexture>(current)) {
    current = animated->GetCurrentFrame();
  }
  if (std::shared_ptr<TProxyTexture> proxy = KindCast<TProxyTexture>(current)) {
    current = proxy->GetSourceTexture();
  }
  return KindCast<TSurfaceTexture>(current);
}

int32_t GetTrackedBytes(const TSurfaceTextureHandle& texture) {
  if (!texture) return 0;
  int32_t width = 0;
  int32_t height = 0;
  texture->GetSurfaceSize(width, height);
  // Example: a 256x128 surface counts 131072 bytes.
  return width * height * 4;
}

}  // namespace TL50
