// A measure of texture traffic: models a video memory of "virtualvram" bytes
// as a least-recently-used cache of the device surfaces drawing uses, and
// counts per frame the bytes that would have to be brought into it. It frees
// nothing; textures are only dropped from the model.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "core/texture/surface_texture.h"
#include "core/texture/texture.h"

class TTextureTracker {
 public:
  static TTextureTracker& GetInstance();

  TTextureTracker() = default;
  TTextureTracker(const TTextureTracker&) = delete;
  TTextureTracker& operator=(const TTextureTracker&) = delete;

  // Reads the budget from "virtualvram" (emptying the model when it
  // changed) and starts the frame's count at 0.
  virtual void BeginFrame();
  // Marks the surface behind the texture as used now; a surface new to the
  // model adds its bytes to the frame's count, and the least recently used
  // ones are dropped while the model exceeds the budget.
  virtual void TouchTexture(const TL50::TTextureHandle& texture);
  virtual int32_t GetFrameBytes() const { return mFrameBytes; }
  // Empties the model.
  virtual void Clear();
  virtual ~TTextureTracker();

 private:
  using TKey = std::weak_ptr<TL50::TSurfaceTexture>;
  struct TEntry {
    TKey texture;
    int32_t bytes;
  };
  using TRecency = std::list<TEntry>;

  TRecency mRecency;  // least recently used first
  std::map<TKey, TRecency::iterator, std::owner_less<TKey>> mIndex;
  int32_t mTrackedBytes = 0;
  int32_t mBudget = 0;
  int32_t mFrameBytes = 0;
};

namespace TL50 {

// The surface a texture's drawing uses: a surface texture itself, an
// animated texture's current frame, a proxy's source; otherwise empty.
TSurfaceTextureHandle ResolveTrackedTexture(const TTextureHandle& texture);

// Surface width x height x 4 for a surface texture, else 0.
int32_t GetTrackedBytes(const TSurfaceTextureHandle& texture);

}  // namespace TL50
