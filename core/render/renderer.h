// The one object through which the engine draws.
//
// A frame runs from BeginDraw to EndDraw (or a render-target pass from
// BeginRenderTarget to EndRenderTarget; the two never nest), with 2D and 3D
// blocks inside it (Begin2d/End2d, Begin3d/End3d) in which vertex arrays are
// drawn through the current effect and batched by the draw cache. Misuse is
// logged and refused, never fatal. Calls that change device state flush the
// batch first, so batched vertices are drawn with the state they were
// batched under.
//
// The renderer mutex (recursive) is held by the main thread from a
// successful BeginDraw or BeginRenderTarget to EndDraw or EndRenderTarget;
// other threads take it through GetMutex around their device work.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/base/color.h"
#include "core/base/matrix.h"
#include "core/base/mutex.h"
#include "core/base/rect.h"
#include "core/base/tstring.h"
#include "core/render/renderer_impl.h"
#include "core/render/renderer_state.h"
#include "core/render/vertex_array.h"
#include "core/texture/texture.h"

namespace TL50 {

class TEffect;
class T2dEffect;

// Makes the device implementation when the renderer is created.
using TRendererImplFactory = std::function<std::unique_ptr<TRendererImpl>()>;
// The root window's rectangle; false when there is no root window.
using TRootRectSource = std::function<bool(TRect& rect)>;
// Draws the statistics text at (0, 0): a text graphic of 512 x 512 pixels in
// the default font, 16 points, red, made on first use.
using TStatsTextDrawer = std::function<void(const TString& text)>;

class TRenderer {
 public:
  // The renderer, made on first use with the installed implementation
  // factory (without one, a recording implementation that keeps no calls).
  static TRenderer* GetInstance();
  // Destroys the renderer (engine shut-down); the next GetInstance makes a
  // new one.
  static void DestroyInstance();
  // Valid from the renderer's construction to its destruction.
  static TMutex& GetMutex();

  static void SetImplFactory(TRendererImplFactory factory);
  // The neighbours the renderer asks: the window manager for the root
  // window's size and the text graphics for the statistics overlay.
  static void SetRootRectSource(TRootRectSource source);
  static void SetStatsTextDrawer(TStatsTextDrawer drawer);

  // ---- Frames and render-target passes ----
  // Opens a frame and holds the mutex; false (mutex released) when the
  // device cannot draw.
  bool BeginDraw();
  // Closes the frame: flushes, updates the statistics, draws the overlay,
  // ends the device frame and releases the mutex. Does not close a 2D or 3D
  // block left open. True when a frame or pass was open.
  bool EndDraw(int32_t flag);
  // Opens a pass that draws into the texture; false (nothing logged) while a
  // frame or pass is open, or when the device refuses the texture.
  bool BeginRenderTarget(const TTextureHandle& texture);
  void EndRenderTarget();
  bool IsDrawing() const { return mState->mDrawing || mState->mRenderTarget; }
  bool IsRenderingToScreen() const { return !mState->mRenderTarget; }

  // ---- 2D and 3D blocks ----
  bool Begin2d();
  void End2d();
  bool Begin3d();
  void End3d();
  bool IsIn2d() const { return mState->mIn2d; }
  bool IsIn3d() const { return mState->mIn3d; }

  // ---- Effects ----
  // Ignored inside a 2D block (2D drawing uses the default effect).
  void SetEffect(const std::shared_ptr<TEffect>& effect);
  std::shared_ptr<TEffect> GetEffect() const;
  std::shared_ptr<T2dEffect> GetDefaultEffect() const;

  // ---- Drawing ----
  void DrawVertices(int32_t primitiveType, const TVertexArray& vertices);
  void DrawIndexedVertices(int32_t primitiveType, const TVertexArray& vertices,
                           const uint16_t* indices, int32_t indexCount);
  // Fills the rectangle on the current target, or into the texture (a
  // render-target texture through a pass of its own; any other texture's
  // pixels directly).
  void FillRect(const TRect& rect, const TColor& color, const TTextureHandle& target = nullptr);

  // ---- Transforms and depth ----
  void SetWorldMatrix(const TMat4& matrix);
  void SetViewMatrix(const TMat4& matrix);
  void SetProjectionMatrix(const TMat4& matrix);
  void GetWorldMatrix(TMat4& matrix) const { mImpl->GetWorldMatrix(matrix); }
  void GetViewMatrix(TMat4& matrix) const { mImpl->GetViewMatrix(matrix); }
  void GetProjectionMatrix(TMat4& matrix) const { mImpl->GetProjectionMatrix(matrix); }
  TMat4 GetWorldMatrix() const;
  TMat4 GetViewMatrix() const;
  TMat4 GetProjectionMatrix() const;
  void Set2dProjection(float nearZ, float farZ);
  void ClearDepth(float depth);

  // ---- Viewport and clip stacks ----
  TRect GetViewport() const { return mImpl->GetViewport(); }
  void SetViewport(const TRect& rect);
  // Saves the current viewport and sets a new one.
  void PushViewport(const TRect& rect);
  // Goes back to the saved viewport; with fewer than two entries nothing
  // happens.
  void PopViewport();
  void PushClipRect(const TRect& rect);
  // The bottom entry is never removed.
  void PopClipRect();
  // The top entry, or (0, 0, 0, 0) when the stack is empty.
  TRect GetClipRect() const;

  // ---- Options, statistics, capture ----
  // "fps" (log the frame rate), "initcache" (size the draw cache), "width"
  // and "height" (the screen size); every key but "initcache" also goes to
  // the implementation.
  void SetOption(const TString& key, const TString& value);
  TString GetOption(const TString& key) { return mImpl->GetOption(key); }
  // Flips the statistics overlay; the new value.
  bool ToggleStatsDisplay();
  // The texture to receive a copy of the next finished frame; accepted when
  // it has the root window's size and a surface behind it. Empty cancels.
  void SetCaptureTexture(const TTextureHandle& texture);
  TTextureHandle GetCaptureTexture() const { return mState->mCaptureTexture; }
  TColor GetAmbientColor() const { return mState->mSceneState.ambientColor; }

  TRendererState& GetState() { return *mState; }
  TRendererImpl& GetImpl() { return *mImpl; }

 private:
  TRenderer();
  ~TRenderer();

  void UpdateStatistics();
  void DrawStatsOverlay();
  // One pass per effect of the chain; indices null for the plain form.
  void DrawThroughEffects(int32_t primitiveType, const TVertexArray& vertices,
                          const uint16_t* indices, int32_t indexCount, bool indexed);

  std::unique_ptr<TRendererImpl> mImpl;
  std::unique_ptr<TRendererState> mState;
};

// The scope of a 2D drawing pass: Begin2d on construction; End2d once, at
// End or destruction, only when the Begin2d succeeded.
class T2dDrawScope {
 public:
  T2dDrawScope() : mBegun(TRenderer::GetInstance()->Begin2d()) {}
  ~T2dDrawScope() { End(); }
  T2dDrawScope(const T2dDrawScope&) = delete;
  T2dDrawScope& operator=(const T2dDrawScope&) = delete;

  bool IsBegun() const { return mBegun; }
  void End() {
    if (mBegun) {
      mBegun = false;
      TRenderer::GetInstance()->End2d();
    }
  }

 private:
  bool mBegun;
};

}  // namespace TL50
