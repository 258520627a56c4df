// The renderer's state: the drawing state machine, the viewport and clip
// stacks, the texture binding, the current and default effects, the frame
// statistics, the draw cache and the renderer mutex. Owned by TRenderer;
// effects receive it in Apply and Draw.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/mutex.h"
#include "core/base/rect.h"
#include "core/base/tstring.h"
#include "core/render/draw_cache.h"
#include "core/render/render_state.h"
#include "core/texture/texture.h"

namespace TL50 {

class TEffect;
class T2dEffect;
class TRendererImpl;

// Frames in the statistics rings.
constexpr int32_t kStatsFrames = 60;

class TRendererState {
 public:
  // Publishes the state; the draw cache follows with AttachImpl.
  TRendererState();
  ~TRendererState();
  TRendererState(const TRendererState&) = delete;
  TRendererState& operator=(const TRendererState&) = delete;

  // The live state (from construction to destruction), or null.
  static TRendererState* GetInstance();

  // Builds the draw cache over the implementation (made after the state).
  void AttachImpl(TRendererImpl* impl);

  // Resolves the texture to bind and records it: a texture that is slow
  // binds nothing, an animated texture binds its current frame, a proxy its
  // atlas page. The batch is flushed when the texture really bound changes.
  // Returns the resolved texture (the proxy itself for a proxy).
  TTextureHandle SetTexture(TTextureHandle texture);

  TDrawCache& GetDrawCache() { return *mDrawCache; }
  // The scene's lights and ambient colour, read by the 3D effects.
  const TRenderState& GetSceneState() const { return mSceneState; }
  TMutex& GetMutex() { return mMutex; }

  // Frame statistics.
  float GetFrameRate() const { return mFrameRate; }
  uint32_t GetLastFrameTime() const { return mLastFrameTime; }
  float GetAverageThrash() const { return mAverageThrash; }
  uint32_t GetMaxThrash() const { return mMaxThrash; }
  // The frame-rate line last composed ("fps: ..."), at most once a second.
  const TString& GetStatsLine() const { return mStatsLine; }

 private:
  friend class TRenderer;

  // Flushes the draw cache's batch.
  void Flush() {
    if (mDrawCache) mDrawCache->Flush();
  }

  uint32_t mTextureBytes[kStatsFrames] = {};
  int32_t mRingIndex = 0;
  float mFrameRate = 0.0f;
  float mAverageThrash = 0.0f;
  uint32_t mMaxThrash = 0;
  uint32_t mLastFrameTime = 0;
  uint32_t mTimeStamps[kStatsFrames] = {};
  bool mOverlayShown = false;
  TString mStatsLine;
  TTextureHandle mRequestedTexture;
  TTextureHandle mDeviceTexture;
  TTextureHandle mCaptureTexture;
  std::vector<TRect> mClipRects;
  std::vector<TRect> mViewports;
  int32_t mScreenWidth = 0;
  int32_t mScreenHeight = 0;
  // The texture's size during a render-target pass.
  int32_t mTargetWidth = 0;
  int32_t mTargetHeight = 0;
  bool mIn2d = false;
  bool mIn3d = false;
  bool mDrawing = false;
  bool mRenderTarget = false;
  bool mLogFrameRate = true;
  bool mViewIs2d = false;
  bool mWorldIs2d = false;
  bool mProjectionIs2d = false;
  bool m2dSetUpDone = false;
  TRenderState mSceneState;
  std::unique_ptr<TDrawCache> mDrawCache;
  TMutex mMutex;
  std::shared_ptr<TEffect> mCurrentEffect;
  std::shared_ptr<T2dEffect> mDefaultEffect;
};

}  // namespace TL50
