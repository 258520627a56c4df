// The device side of the renderer, as the renderer front, the draw cache, the
// effects and the textures see it.
//
// The front and the effects never touch the device: they write the state they
// want into the desired TRenderState through the setters below, and the
// implementation brings the device in line with it just before each draw
// call. The platform supplies the implementation (a device-backed one in the
// game; a recording one in tests and benchmarks).
//
// One instance at a time: its constructor publishes it for GetInstance and
// its destructor withdraws it. Main thread only.
#pragma once

#include <cstdint>

#include "core/base/color.h"
#include "core/base/matrix.h"
#include "core/base/rect.h"
#include "core/base/tstring.h"
#include "core/render/render_state.h"
#include "core/render/vertex_array.h"
#include "core/texture/texture.h"

namespace TL50 {

class TRendererImpl {
 public:
  TRendererImpl();
  virtual ~TRendererImpl();
  TRendererImpl(const TRendererImpl&) = delete;
  TRendererImpl& operator=(const TRendererImpl&) = delete;

  // The live implementation, or null.
  static TRendererImpl* GetInstance();

  // ---- Desired state (stored only; applied before the next draw call) ----
  void SetShadingMode(int32_t mode) { mDesired.shadingMode = mode; }
  void SetBlendMode(int32_t mode) { mDesired.blendMode = mode; }
  void SetTextureFilter(int32_t filter) { mDesired.textureFilter = filter; }
  // Stages outside 0..7 are ignored.
  void SetTextureAddress(int32_t u, int32_t v, int32_t stage);
  void SetCullMode(int32_t mode) { mDesired.cullMode = mode; }
  void SetTexture(const TTextureHandle& texture) { mDesired.texture = texture; }
  TTextureHandle GetTexture() const { return mDesired.texture; }
  void SetRampTexture(const TTextureHandle& texture) { mDesired.rampTexture = texture; }
  bool SetDepthWrite(bool on) {
    mDesired.depthWrite = on ? 1 : 0;
    return on;
  }
  void SetDepthTest(bool on) { mDesired.depthTest = on ? 1 : 0; }
  void SetColorWrite(bool on) { mDesired.colorWrite = on ? 1 : 0; }
  void SetAlphaWrite(bool on) { mDesired.alphaWrite = on ? 1 : 0; }
  // 0 switches the alpha test off.
  void SetAlphaTest(uint8_t reference) { mDesired.alphaReference = reference; }
  void SetAmbientColor(const TColor& color) { mDesired.ambientColor = color; }
  void SetMaterial(const TMaterial& material) { mDesired.material = material; }
  // Stores the light at the index, first growing the list with default
  // lights when it is shorter.
  void SetLight(uint32_t index, const TLight& light);

  const TRenderState& GetDesiredState() const { return mDesired; }

  // ---- Device capabilities ----
  virtual bool RequiresSquareTextures() = 0;
  virtual bool RequiresPow2Textures() = 0;
  virtual int32_t GetMaxPrimitiveCount() = 0;
  // False while the device is lost.
  virtual bool IsDeviceReady() = 0;

  // ---- Hooks around the front's 2D and 3D blocks and frames ----
  virtual bool OnBegin2d() = 0;
  virtual bool OnBegin3d() = 0;
  virtual void OnEnd2d() = 0;
  virtual void OnEnd3d() = 0;
  virtual void OnFrameEnd(int32_t flag) = 0;

  // ---- Frames and render targets ----
  // False when no frame can be drawn (no device, device lost).
  virtual bool BeginDraw() = 0;
  // Ends the frame; a pending capture texture is filled from it.
  virtual void EndDraw(int32_t flag) = 0;
  // False when the texture cannot be a render target or no pass can start.
  virtual bool BeginRenderTarget(const TTextureHandle& texture) = 0;
  virtual void EndRenderTarget() = 0;

  // ---- Viewport, scissor, transforms, depth ----
  // The result is the device's result code (0 on success).
  virtual uint32_t SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  virtual TRect GetViewport() = 0;
  virtual void SetScissorRect(const TRect& rect) = 0;
  virtual void ClearDepth(float depth) = 0;
  // A pixel-exact orthographic projection of the current viewport.
  virtual void Set2dProjection(float nearZ, float farZ) = 0;
  virtual void SetWorldMatrix(const TMat4& matrix) = 0;
  virtual void SetViewMatrix(const TMat4& matrix) = 0;
  virtual void SetProjectionMatrix(const TMat4& matrix) = 0;
  virtual void GetWorldMatrix(TMat4& matrix) = 0;
  virtual void GetViewMatrix(TMat4& matrix) = 0;
  virtual void GetProjectionMatrix(TMat4& matrix) = 0;

  // ---- Drawing ----
  // Fills the rectangle with the colour: drawn on the current target, or
  // written into the texture's pixels when a texture is given.
  virtual void FillRect(const TRect& rect, const TColor& color, const TTextureHandle& texture) = 0;
  virtual void DrawVertices(int32_t primitiveType, const TVertexArray& vertices) = 0;
  virtual void DrawIndexedVertices(int32_t primitiveType, const TVertexArray& vertices,
                                   const uint16_t* indices, int32_t indexCount) = 0;

  // ---- Options ----
  virtual void SetOption(const TString& key, const TString& value) = 0;
  virtual TString GetOption(const TString& key) = 0;

 protected:
  TRenderState mDesired;
};

}  // namespace TL50
