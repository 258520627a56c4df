// The graphics device the renderer implementation and the texture data talk
// to: states, transforms, lights, viewports, scenes, user-pointer draws,
// shaders, render targets, textures, surfaces and queries. Its names,
// numbers, result codes and behaviour are those of the device the engine's
// drawing code was written for; the OpenGL device (platform/device/gl) and
// the recording device (platform/device/recording) both keep to the rules
// below.
//
// Every call answers a result code of core/base/device_result_codes.h
// (kDeviceOk on success). Objects the device makes are shared handles; the
// caller "releases" one by dropping its handle, and the device keeps what is
// set on it (a render target, a shader, a texture) for as long as it is set.
// Primitive types are the renderer's (TPrimitiveType).
//
// Threads. The main thread owns the device (the OpenGL context is current
// there and nowhere else) and makes every call, with these exceptions:
// CreateTexture of the managed, scratch and system-memory pools, and
// LockRect, UnlockRect, GetLevelDesc and GetLevelCount on textures and
// surfaces of those pools, may run on the loader thread, without the
// renderer mutex (TRenderer::GetMutex), while the main thread draws. Those
// calls touch only the objects' memory copies, which each object guards
// itself; one object is locked by one thread at a time. The device uploads
// the pixels on the main thread, in bands of rows within a byte budget at
// the start of later scenes, and the rest at once when the texture is drawn
// with (a texture is never drawn half-uploaded), and never while another
// thread has the level locked. An object whose last
// handle drops on another thread gives its device storage back on the main
// thread later. Everything else (default-pool textures, render targets,
// states, drawing, surfaces of the back buffer) is main-thread only.
// GetGraphicsDevice may be read on any thread.
//
// Rules both devices keep, where OpenGL would differ:
// - Coordinates: pixel centres lie on whole numbers (a vertex at x = 0.0 in
//   screen space is the centre of column 0); texture coordinate (0, 0) is
//   the top-left corner of the image; viewports, scissor rectangles and lock
//   rectangles count rows from the top.
// - Memory layouts: locked memory is in the format's own layout, rows top
//   to bottom at the pitch in bytes (A8R8G8B8 is the bytes blue, green, red,
//   alpha). Render targets and the back buffer are stored top row first, and
//   GetRenderTargetData copies them so.
// - SetRenderTarget(0, ...) resets the viewport to the whole new target
//   (depth range 0..1) and the scissor rectangle to the whole target.
// - Clear ignores the write masks (colour, depth) and clears only inside the
//   viewport, and inside the scissor rectangle while SCISSORTESTENABLE is on.
// - Texture stage 0 without a texture passes the vertex colour and alpha on
//   unchanged, whatever its colour and alpha operations.
// - A texture is sampled only within the levels it has, so a single-level
//   texture with a mip filter reads its one level.
// - SetCursorPosition takes back-buffer pixels, the same coordinates in
//   which the shell reports the pointer (TShell::GetPointerPosition).
// - Shader code is source text of byteSize bytes (not terminated). The
//   OpenGL device compiles it as GLSL 3.30 core, without a #version line of
//   its own. A vertex shader reads the inputs of the vertex declaration by
//   usage: "in vec3 position", "in vec3 normal", "in vec4 color" (the packed
//   colour as red, green, blue, alpha), "in vec2 texcoord0"; its constant
//   registers are "uniform vec4 vc[32]" and it writes gl_Position in the
//   device's clip space (depth 0..1, the device adds the half-pixel shift).
//   A pixel shader's constant registers are "uniform vec4 pc[16]", the
//   texture of stage i is the sampler "s<i>" (sampler2D, or samplerCube for
//   a cube texture) and it writes "out vec4 fragColor". Equal code compiles
//   once, so creating the same shader again is cheap.
// - BeginScene answers kDeviceLost while the platform has marked the device
//   lost (an OpenGL context is never lost; the shell stands in for a loss).
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/device_result_codes.h"
#include "core/base/matrix.h"
#include "core/base/rect.h"
#include "core/base/tstring.h"
#include "core/render/render_state.h"
#include "core/render/vertex_array.h"
#include "platform/device/device_types.h"

namespace TL50 {

class TDeviceSurface {
 public:
  virtual ~TDeviceSurface() = default;
  virtual uint32_t GetDesc(TDeviceSurfaceDesc* desc) = 0;
  // rect null: the whole surface.
  virtual uint32_t LockRect(TDeviceLockedRect* locked, const TRect* rect, uint32_t flags) = 0;
  virtual uint32_t UnlockRect() = 0;
};

class TDeviceBaseTexture {
 public:
  virtual ~TDeviceBaseTexture() = default;
  virtual uint32_t GetLevelCount() = 0;
  virtual void PreLoad() = 0;
};

class TDeviceTexture : public TDeviceBaseTexture {
 public:
  virtual uint32_t GetLevelDesc(uint32_t level, TDeviceSurfaceDesc* desc) = 0;
  virtual uint32_t GetSurfaceLevel(uint32_t level, std::shared_ptr<TDeviceSurface>* surface) = 0;
  virtual uint32_t LockRect(uint32_t level, TDeviceLockedRect* locked, const TRect* rect,
                            uint32_t flags) = 0;
  virtual uint32_t UnlockRect(uint32_t level) = 0;
};

class TDeviceCubeTexture : public TDeviceBaseTexture {
 public:
  virtual uint32_t GetLevelDesc(uint32_t level, TDeviceSurfaceDesc* desc) = 0;
  virtual uint32_t LockRect(TDeviceCubeFace face, uint32_t level, TDeviceLockedRect* locked,
                            const TRect* rect, uint32_t flags) = 0;
  virtual uint32_t UnlockRect(TDeviceCubeFace face, uint32_t level) = 0;
};

class TDeviceQuery {
 public:
  virtual ~TDeviceQuery() = default;
  virtual uint32_t Issue(uint32_t flags) = 0;
  // kDeviceFalse while the answer is not ready.
  virtual uint32_t GetData(void* data, uint32_t size, uint32_t flags) = 0;
};

class TDeviceShader {
 public:
  virtual ~TDeviceShader() = default;
};

class TDeviceVertexDeclaration {
 public:
  virtual ~TDeviceVertexDeclaration() = default;
};

using TDeviceSurfaceHandle = std::shared_ptr<TDeviceSurface>;
using TDeviceTextureHandle = std::shared_ptr<TDeviceTexture>;
using TDeviceCubeTextureHandle = std::shared_ptr<TDeviceCubeTexture>;
using TDeviceQueryHandle = std::shared_ptr<TDeviceQuery>;
using TDeviceShaderHandle = std::shared_ptr<TDeviceShader>;
using TDeviceVertexDeclarationHandle = std::shared_ptr<TDeviceVertexDeclaration>;

class TGraphicsDevice {
 public:
  virtual ~TGraphicsDevice() = default;

  // ---- Adapter and capabilities ----
  virtual uint32_t GetCapabilities(TDeviceCaps* caps) = 0;
  // The adapter's description text.
  virtual uint32_t GetAdapterDescription(TString* description) = 0;
  // kDeviceOk when a resource of the type, usage and format can be made.
  virtual uint32_t CheckDeviceFormat(uint32_t adapter, uint32_t deviceType,
                                     TDeviceFormat adapterFormat, uint32_t usage,
                                     TDeviceResourceType resourceType, TDeviceFormat format) = 0;

  // ---- States ----
  virtual uint32_t SetRenderState(TDeviceRenderState state, uint32_t value) = 0;
  virtual uint32_t SetTextureStageState(uint32_t stage, TDeviceStageState state,
                                        uint32_t value) = 0;
  virtual uint32_t SetSamplerState(uint32_t sampler, TDeviceSamplerState state,
                                   uint32_t value) = 0;
  // texture null: no texture on the stage.
  virtual uint32_t SetTexture(uint32_t stage, const std::shared_ptr<TDeviceBaseTexture>& texture) = 0;
  virtual uint32_t SetTransform(TDeviceTransform transform, const TMat4& matrix) = 0;
  virtual uint32_t GetTransform(TDeviceTransform transform, TMat4* matrix) = 0;
  virtual uint32_t SetMaterial(const TMaterial& material) = 0;
  virtual uint32_t SetLight(uint32_t index, const TDeviceLight& light) = 0;
  virtual uint32_t LightEnable(uint32_t index, bool enable) = 0;
  virtual uint32_t SetViewport(const TDeviceViewport& viewport) = 0;
  virtual uint32_t GetViewport(TDeviceViewport* viewport) = 0;
  virtual uint32_t SetScissorRect(const TRect& rect) = 0;

  // ---- Scenes and drawing ----
  virtual uint32_t BeginScene() = 0;
  virtual uint32_t EndScene() = 0;
  // rects null (count 0): the whole viewport.
  virtual uint32_t Clear(uint32_t rectCount, const TRect* rects, uint32_t flags, uint32_t color,
                         float z, uint32_t stencil) = 0;
  virtual uint32_t SetFVF(uint32_t vertexFormat) = 0;
  virtual uint32_t DrawPrimitiveUP(TPrimitiveType type, uint32_t primitiveCount,
                                   const void* vertices, uint32_t stride) = 0;
  virtual uint32_t DrawIndexedPrimitiveUP(TPrimitiveType type, uint32_t minIndex,
                                          uint32_t vertexCount, uint32_t primitiveCount,
                                          const void* indices, TDeviceFormat indexFormat,
                                          const void* vertices, uint32_t stride) = 0;

  // ---- Shaders ----
  virtual uint32_t CreateVertexShader(const void* code, uint32_t byteSize,
                                      TDeviceShaderHandle* shader) = 0;
  virtual uint32_t CreatePixelShader(const void* code, uint32_t byteSize,
                                     TDeviceShaderHandle* shader) = 0;
  virtual uint32_t SetVertexShader(const TDeviceShaderHandle& shader) = 0;
  virtual uint32_t SetPixelShader(const TDeviceShaderHandle& shader) = 0;
  virtual uint32_t SetVertexShaderConstantF(uint32_t startRegister, const float* data,
                                            uint32_t registerCount) = 0;
  virtual uint32_t SetPixelShaderConstantF(uint32_t startRegister, const float* data,
                                           uint32_t registerCount) = 0;
  // elements ends with kDeviceDeclEnd.
  virtual uint32_t CreateVertexDeclaration(const TDeviceVertexElement* elements,
                                           TDeviceVertexDeclarationHandle* declaration) = 0;
  virtual uint32_t SetVertexDeclaration(const TDeviceVertexDeclarationHandle& declaration) = 0;

  // ---- Targets and surfaces ----
  virtual uint32_t GetRenderTarget(uint32_t index, TDeviceSurfaceHandle* surface) = 0;
  virtual uint32_t SetRenderTarget(uint32_t index, const TDeviceSurfaceHandle& surface) = 0;
  virtual uint32_t GetDepthStencilSurface(TDeviceSurfaceHandle* surface) = 0;
  virtual uint32_t SetDepthStencilSurface(const TDeviceSurfaceHandle& surface) = 0;
  virtual uint32_t CreateDepthStencilSurface(uint32_t width, uint32_t height, TDeviceFormat format,
                                             uint32_t multisampleType, uint32_t multisampleQuality,
                                             bool discard, TDeviceSurfaceHandle* surface) = 0;
  virtual uint32_t GetBackBuffer(uint32_t swapChain, uint32_t index,
                                 TDeviceSurfaceHandle* surface) = 0;
  virtual uint32_t CreateOffscreenPlainSurface(uint32_t width, uint32_t height,
                                               TDeviceFormat format, TDevicePool pool,
                                               TDeviceSurfaceHandle* surface) = 0;
  // Copies a render target's pixels into a system-memory surface.
  virtual uint32_t GetRenderTargetData(const TDeviceSurfaceHandle& renderTarget,
                                       const TDeviceSurfaceHandle& destination) = 0;

  // ---- Textures and queries ----
  // levels 0: a full chain.
  virtual uint32_t CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                 TDeviceFormat format, TDevicePool pool,
                                 TDeviceTextureHandle* texture) = 0;
  virtual uint32_t CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage,
                                     TDeviceFormat format, TDevicePool pool,
                                     TDeviceCubeTextureHandle* texture) = 0;
  virtual uint32_t CreateQuery(TDeviceQueryType type, TDeviceQueryHandle* query) = 0;

  // ---- Cursor ----
  // x, y in back-buffer pixels.
  virtual void SetCursorPosition(int32_t x, int32_t y, uint32_t flags) = 0;
  // The image is an A8R8G8B8 surface (a texture level); null restores the
  // system arrow.
  virtual uint32_t SetCursorProperties(uint32_t hotSpotX, uint32_t hotSpotY,
                                       const TDeviceSurfaceHandle& image) = 0;
};

// The device the platform made with its OpenGL context, published by the
// shell while it exists (tests publish a recording device); null when there
// is none. Drawing code asks for it at each operation and does nothing
// without one.
TGraphicsDevice* GetGraphicsDevice();
void SetGraphicsDevice(TGraphicsDevice* device);

// Writes the engine's line for a failed device call: "DX Error: %s (0x%x),
// File %s, Line %d" with the code's name and description, the code, the
// source file and the line of the call.
void LogDeviceError(uint32_t result, const char* file, int line);

}  // namespace TL50
