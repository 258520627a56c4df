// The renderer implementation on the engine's graphics device: the device
// side of TRenderer.
//
// The front and the effects write the state they want into the desired
// record; ApplyState brings the device in line with it just before every
// draw, comparing with the record of what was applied and filtering every
// render, texture-stage and sampler state through three shadow tables, so
// the device sees a state only when it really changes. Drawing prepares the
// vertex format, lighting and shading (wireframe, fixed function or the toon
// shader) and draws from the caller's memory. Frames, render-target passes,
// viewports in the engine's pixel space (display offset and the scale of an
// embedded game), the 2D projection, frame capture, the device life cycle
// with the loader's pause and the normalisation cube map, the cursor,
// options and resource statistics complete it.
//
// Every operation asks for the current device (GetGraphicsDevice) and does
// nothing, or answers false, when there is none. Failed device calls write
// the engine's "DX Error" line and the operation goes on.
//
// One instance at a time (GetInstance), made by the renderer front through
// the platform's factory. Main thread only; pausing the loader is its only
// dealing with another thread.
#pragma once

#include <cstdint>
#include <memory>

#include "core/render/renderer_impl.h"
#include "platform/device/device.h"
#include "platform/device_event.h"
#include "platform/renderer/renderer_display.h"

namespace TL50 {

class TDxRendererImpl : public TRendererImpl {
 public:
  explicit TDxRendererImpl(std::unique_ptr<IRendererDisplay> display);
  ~TDxRendererImpl() override;

  // The live implementation, or null.
  static TDxRendererImpl* GetInstance();

  // ---- Capabilities and the front's hooks ----
  bool RequiresSquareTextures() override;
  bool RequiresPow2Textures() override;
  int32_t GetMaxPrimitiveCount() override;
  bool IsDeviceReady() override { return !mDeviceLost; }
  bool OnBegin2d() override;
  bool OnBegin3d() override;
  void OnEnd2d() override {}
  void OnEnd3d() override {}
  void OnFrameEnd(int32_t) override {}

  // ---- State ----
  void ApplyState();
  // Every entry of the three shadow tables to 0xCDCDCDCD.
  static void InvalidateStateCache();
  // The applied record back to its unset values, so the next draw sets
  // every desired value again.
  void ResetAppliedState() { mApplied.Reset(); }
  const TRenderState& GetAppliedState() const { return mApplied; }
  bool IsMirage3();
  bool IsRadeon9600Xt();
  bool ApplyBlendMode(int32_t mode);
  bool ApplyShadeMode(int32_t mode);
  bool ApplyAlphaTest(int32_t reference);
  bool ApplyTextureFilter(int32_t filter);
  bool ApplyCullMode(int32_t mode);
  void ApplyTextureAddressModes();
  void ApplyTextureStages();
  void SetRenderStateCached(TDeviceRenderState state, uint32_t value);
  void SetTextureStageStateCached(uint32_t stage, TDeviceStageState state, uint32_t value);
  void SetSamplerStateCached(uint32_t sampler, TDeviceSamplerState state, uint32_t value);

  // ---- Drawing ----
  void DrawVertices(int32_t primitiveType, const TVertexArray& vertices) override;
  void DrawIndexedVertices(int32_t primitiveType, const TVertexArray& vertices,
                           const uint16_t* indices, int32_t indexCount) override;
  uint32_t PrepareDraw(int32_t kind, int32_t primitiveType, uint32_t count);
  void FinishDraw();
  void SetVertexFormat(int32_t kind);
  void SetWireframe(bool on);
  // Shader code with its byte size, pixel stage first.
  void SetShaders(const char* pixelCode, uint32_t pixelSize, const char* vertexCode,
                  uint32_t vertexSize);
  void SetupToonShader();
  void OnWireframe(bool) {}

  // ---- Frames, targets, viewports, transforms ----
  bool BeginDraw() override;
  void EndDraw(int32_t flag) override;
  bool BeginRenderTarget(const TTextureHandle& texture) override;
  void EndRenderTarget() override;
  void SetScreenSize(int32_t width, int32_t height);
  uint32_t SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  TRect GetViewport() override { return mViewport; }
  void SetScissorRect(const TRect& rect) override;
  void ClearDepth(float depth) override;
  void Set2dProjection(float nearZ, float farZ) override;
  void SetWorldMatrix(const TMat4& matrix) override;
  void SetViewMatrix(const TMat4& matrix) override;
  void SetProjectionMatrix(const TMat4& matrix) override;
  void GetWorldMatrix(TMat4& matrix) override;
  void GetViewMatrix(TMat4& matrix) override;
  void GetProjectionMatrix(TMat4& matrix) override;
  void FillRect(const TRect& rect, const TColor& color, const TTextureHandle& texture) override;
  const TRect& GetTargetRect() const { return mTargetRect; }

  // ---- Device life cycle, cursor, options, statistics ----
  void HandleDeviceEvent(TDeviceEvent event);
  bool HasNormalizationCubeMap() const { return mCubeMap != nullptr; }
  bool IsLoaderPaused() const { return mLoaderPaused; }
  TPoint GetCursorPosition();
  TPoint SetCursorPosition(int32_t x, int32_t y);
  void SetCursorTexture(const TTextureHandle& texture, int32_t hotSpotX, int32_t hotSpotY);
  void SetOption(const TString& key, const TString& value) override;
  TString GetOption(const TString& key) override;
  void EnableResourceStats(bool on);
  void DumpResourceStats();

 private:
  uint32_t ApplyViewport(const TRect& rect, const TRect& target);
  void PauseLoader();
  void ResumeLoader();
  void BuildCubeMap();
  void CaptureFrame(TGraphicsDevice& device);

  std::unique_ptr<IRendererDisplay> mDisplay;
  int32_t mMirage3 = 2;     // 2 undecided, 0 the adapter matches, 1 it does not
  int32_t mRadeon9600 = 2;
  bool mDeviceLost = false;
  TRenderState mApplied;
  TRect mTargetRect;
  TRect mSavedTargetRect;
  TRect mViewport;
  TRect mScissor;
  bool mLoaderPaused = false;
  bool mLoaderPauseHeld = false;  // the pause took the loader's step lock
  TDeviceEvent mLastEvent = TDeviceEvent::kDeviceResetDone;
  TDeviceSurfaceHandle mSavedBackBuffer;
  TDeviceCubeTextureHandle mCubeMap;
  TDeviceQueryHandle mQuery;
  TDeviceSurfaceHandle mSavedDepthStencil;
  bool mStage0HoldsCubeMap = false;
};

}  // namespace TL50
