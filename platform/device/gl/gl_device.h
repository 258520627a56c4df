// The graphics device on OpenGL 3.3 core with ARB_clip_control, keeping the
// rules of device.h.
//
// The window's origin is set to the upper left with depth 0..1
// (glClipControl), so every framebuffer holds its picture top row first, as
// the engine's device does, and viewports and scissor rectangles need no
// flipping; every vertex stage moves its result by half a pixel, so pixel
// centres lie on whole numbers. The back buffer is the window's own
// framebuffer when it can stand in for it (the window's drawable has the
// back buffer's size, no samples are asked for, and the window has 8-bit
// colour without alpha, 24-bit depth and 8-bit stencil): the device then
// draws straight into the window with the origin set to the lower left and
// viewports and scissor rectangles turned over, and Present copies nothing.
// Otherwise it is an offscreen framebuffer (colour and D24S8 depth-stencil,
// multisampled on request) that Present shows by one flipped copy into the
// window. The depth-stencil surface is a renderbuffer in both cases (render
// targets drawn with it); with the window as target the window's own depth
// buffer stands in for it.
//
// The device is the only code that changes OpenGL state: it keeps every
// render, texture-stage and sampler state as the engine set it and sends
// what changed to OpenGL just before each draw. Drawing without shaders
// runs the device's own fixed-function program; shaders are compiled once
// per source and programs once per pair.
//
// Threads: see device.h. The thread that creates the device owns it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/device/device.h"
#include "platform/device/gl/gl_deferred.h"
#include "platform/device/gl/gl_programs.h"
#include "platform/device/gl/gl_stream_buffer.h"
#include "platform/device/gl/gl_texture.h"

struct SDL_Window;
struct SDL_Cursor;

namespace TL50 {

class TGlDevice : public TGraphicsDevice {
 public:
  // Made with the window's context current on this thread. Null (logged)
  // when the context lacks OpenGL 3.3 or ARB_clip_control.
  static std::unique_ptr<TGlDevice> Create(SDL_Window* window);
  ~TGlDevice() override;
  TGlDevice(const TGlDevice&) = delete;
  TGlDevice& operator=(const TGlDevice&) = delete;

  // ---- The shell's part ----
  // The window the cursor calls act on (the context's current window).
  void SetWindow(SDL_Window* window) { mWindow = window; }
  // (Re)makes the back buffer and its depth-stencil surface and makes them
  // the render target and depth surface; samples 0 asks for none. False when
  // the target cannot be made (the old one is gone either way).
  bool CreateBackBuffer(int32_t width, int32_t height, int32_t samples);
  void DestroyBackBuffer();
  bool HasBackBuffer() const { return mBackBuffer != nullptr; }
  int32_t GetBackBufferWidth() const { return mBackBufferWidth; }
  int32_t GetBackBufferHeight() const { return mBackBufferHeight; }
  int32_t GetBackBufferSamples() const { return mBackBufferSamples; }
  // Shows the finished frame in the window's framebuffer (width x height):
  // a copy, stretched and turned right way up, from an offscreen back
  // buffer; nothing when the frame was drawn there. A window whose size no
  // longer matches gets an offscreen back buffer for the next frames (and
  // one that matches again loses it). The caller swaps.
  void Present(int32_t windowWidth, int32_t windowHeight);
  // True while the back buffer is the window's own framebuffer.
  bool DrawsIntoWindow() const { return mBackBuffer && mBackBuffer->IsWindow(); }
  // The back buffer's pixels, rows top first, each the bytes blue, green,
  // red, alpha. False without a back buffer.
  bool ReadBackBuffer(std::vector<uint32_t>* pixels);
  // While lost, BeginScene answers kDeviceLost.
  void SetLost(bool lost) { mLost = lost; }
  bool IsLost() const { return mLost; }
  // Owner thread: deletes what died elsewhere and uploads what changed,
  // within the byte budget (0: everything); a texture's upload may stop
  // between row bands and go on with the next call.
  void RunDeferredWork(size_t uploadBudget);
  // Owner thread: deletes what died elsewhere; uploads nothing.
  void DeleteDeadObjects();
  // The bytes each scene's start uploads of what changed (the rest waits
  // for the next scene, or for its texture's next draw).
  static constexpr size_t kSceneUploadBudget = 1024 * 1024;

  // ---- TGraphicsDevice ----
  uint32_t GetCapabilities(TDeviceCaps* caps) override;
  uint32_t GetAdapterDescription(TString* description) override;
  uint32_t CheckDeviceFormat(uint32_t adapter, uint32_t deviceType, TDeviceFormat adapterFormat,
                             uint32_t usage, TDeviceResourceType resourceType,
                             TDeviceFormat format) override;

  uint32_t SetRenderState(TDeviceRenderState state, uint32_t value) override;
  uint32_t SetTextureStageState(uint32_t stage, TDeviceStageState state, uint32_t value) override;
  uint32_t SetSamplerState(uint32_t sampler, TDeviceSamplerState state, uint32_t value) override;
  uint32_t SetTexture(uint32_t stage, const std::shared_ptr<TDeviceBaseTexture>& texture) override;
  uint32_t SetTransform(TDeviceTransform transform, const TMat4& matrix) override;
  uint32_t GetTransform(TDeviceTransform transform, TMat4* matrix) override;
  uint32_t SetMaterial(const TMaterial& material) override;
  uint32_t SetLight(uint32_t index, const TDeviceLight& light) override;
  uint32_t LightEnable(uint32_t index, bool enable) override;
  uint32_t SetViewport(const TDeviceViewport& viewport) override;
  uint32_t GetViewport(TDeviceViewport* viewport) override;
  uint32_t SetScissorRect(const TRect& rect) override;

  uint32_t BeginScene() override;
  uint32_t EndScene() override;
  uint32_t Clear(uint32_t rectCount, const TRect* rects, uint32_t flags, uint32_t color, float z,
                 uint32_t stencil) override;
  uint32_t SetFVF(uint32_t vertexFormat) override;
  uint32_t DrawPrimitiveUP(TPrimitiveType type, uint32_t primitiveCount, const void* vertices,
                           uint32_t stride) override;
  uint32_t DrawIndexedPrimitiveUP(TPrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                  uint32_t primitiveCount, const void* indices,
                                  TDeviceFormat indexFormat, const void* vertices,
                                  uint32_t stride) override;

  uint32_t CreateVertexShader(const void* code, uint32_t byteSize,
                              TDeviceShaderHandle* shader) override;
  uint32_t CreatePixelShader(const void* code, uint32_t byteSize,
                             TDeviceShaderHandle* shader) override;
  uint32_t SetVertexShader(const TDeviceShaderHandle& shader) override;
  uint32_t SetPixelShader(const TDeviceShaderHandle& shader) override;
  uint32_t SetVertexShaderConstantF(uint32_t startRegister, const float* data,
                                    uint32_t registerCount) override;
  uint32_t SetPixelShaderConstantF(uint32_t startRegister, const float* data,
                                   uint32_t registerCount) override;
  uint32_t CreateVertexDeclaration(const TDeviceVertexElement* elements,
                                   TDeviceVertexDeclarationHandle* declaration) override;
  uint32_t SetVertexDeclaration(const TDeviceVertexDeclarationHandle& declaration) override;

  uint32_t GetRenderTarget(uint32_t index, TDeviceSurfaceHandle* surface) override;
  uint32_t SetRenderTarget(uint32_t index, const TDeviceSurfaceHandle& surface) override;
  uint32_t GetDepthStencilSurface(TDeviceSurfaceHandle* surface) override;
  uint32_t SetDepthStencilSurface(const TDeviceSurfaceHandle& surface) override;
  uint32_t CreateDepthStencilSurface(uint32_t width, uint32_t height, TDeviceFormat format,
                                     uint32_t multisampleType, uint32_t multisampleQuality,
                                     bool discard, TDeviceSurfaceHandle* surface) override;
  uint32_t GetBackBuffer(uint32_t swapChain, uint32_t index, TDeviceSurfaceHandle* surface) override;
  uint32_t CreateOffscreenPlainSurface(uint32_t width, uint32_t height, TDeviceFormat format,
                                       TDevicePool pool, TDeviceSurfaceHandle* surface) override;
  uint32_t GetRenderTargetData(const TDeviceSurfaceHandle& renderTarget,
                               const TDeviceSurfaceHandle& destination) override;

  uint32_t CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                         TDeviceFormat format, TDevicePool pool,
                         TDeviceTextureHandle* texture) override;
  uint32_t CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, TDeviceFormat format,
                             TDevicePool pool, TDeviceCubeTextureHandle* texture) override;
  uint32_t CreateQuery(TDeviceQueryType type, TDeviceQueryHandle* query) override;

  void SetCursorPosition(int32_t x, int32_t y, uint32_t flags) override;
  uint32_t SetCursorProperties(uint32_t hotSpotX, uint32_t hotSpotY,
                               const TDeviceSurfaceHandle& image) override;

 private:
  // Groups of uniforms, each re-sent to a program when its version moved.
  enum TUniformGroup { kTransformGroup, kLightGroup, kRegisterGroup, kPipelineGroup };

  TGlDevice(SDL_Window* window, std::string renderer);
  void SetDefaults();
  bool OwnerThread() const { return mDeferred->IsOwnerThread(); }
  static void DeleteDeadObject(void* device, TGlObjectKind kind, GLuint name);
  void ForgetFramebuffers(TGlObjectKind kind, GLuint name);

  // Framebuffers.
  GLuint FramebufferFor(TGlSurface* color, TGlSurface* depth);
  void BindTarget();
  // A row band's first row as OpenGL counts it on the bound target.
  int32_t TargetRow(int32_t top, int32_t height) const {
    return mDrawingToWindow ? mTargetHeight - top - height : top;
  }
  // Whether the window can stand in for a back buffer of this size.
  bool WindowFits(int32_t width, int32_t height, int32_t samples) const;
  // Gives the back buffer offscreen storage; false when it cannot be made.
  bool MakeOffscreenBackBuffer(int32_t samples);
  // Reads the window's framebuffer into rows top first.
  void ReadWindowPixels(int32_t width, int32_t height, GLenum format, GLenum type,
                        int32_t bytesPerPixel, int32_t pitch, uint8_t* bytes);
  GLuint ResolvedFramebuffer(TGlSurface* color, int32_t* width, int32_t* height);

  // Drawing.
  void ApplyTargetState();
  bool ApplyPipeline();
  void ApplyFixedFunctionUniforms(TGlProgram& program);
  void ApplyTextures(bool fixedFunction);
  void ApplyLayout(uint32_t stride);
  // Copies bytes into the stream buffer; the first vertex's index.
  GLint StreamVertices(const void* data, size_t bytes, uint32_t stride);
  size_t StreamIndices(const void* data, size_t bytes);
  void Bump(TUniformGroup group) { ++mVersions[group]; }

  SDL_Window* mWindow;
  std::string mRendererName;
  std::shared_ptr<TGlDeferred> mDeferred;
  TGlPrograms mPrograms;
  bool mLost = false;

  // States as the engine set them.
  uint32_t mRenderStates[256];
  uint32_t mStageStates[kGlStages][33];
  uint32_t mSamplerStates[kGlStages][14];
  TMat4 mWorld;
  TMat4 mView;
  TMat4 mProjection;
  TMaterial mMaterial;
  std::map<uint32_t, TDeviceLight> mLights;
  std::map<uint32_t, bool> mLightEnabled;
  TDeviceViewport mViewport;
  TRect mScissor;
  uint32_t mFvf = 0;
  TDeviceVertexDeclarationHandle mDeclaration;
  TDeviceShaderHandle mVertexShader;
  TDeviceShaderHandle mPixelShader;
  float mVertexRegisters[kGlVertexRegisters * 4] = {};
  float mPixelRegisters[kGlPixelRegisters * 4] = {};
  std::shared_ptr<TDeviceBaseTexture> mTextures[kGlStages];
  TDeviceSurfaceHandle mRenderTarget;
  TDeviceSurfaceHandle mDepthStencil;

  // What OpenGL has.
  bool mTargetDirty = true;
  bool mViewportDirty = true;
  bool mScissorDirty = true;
  bool mBlendDirty = true;
  bool mDepthDirty = true;
  bool mRasterDirty = true;
  uint32_t mSamplerDirty = 0xFF;
  uint64_t mVersions[4] = {1, 1, 1, 1};
  TGlProgram* mCurrentProgram = nullptr;
  // The fixed-function variant chosen at the pipeline version.
  TGlProgram* mFixedProgram = nullptr;
  uint64_t mFixedVersion = 0;
  GLuint mBoundTextures[kGlStages] = {};
  GLenum mBoundTargets[kGlStages] = {};
  GLuint mSamplers[kGlStages] = {};
  GLuint mVertexArray = 0;
  std::unique_ptr<TGlStreamBuffer> mVertexStream;
  std::unique_ptr<TGlStreamBuffer> mIndexStream;
  std::tuple<uint32_t, uint32_t, const void*> mLayout{0, 0, nullptr};  // fvf, stride, declaration
  std::map<std::tuple<int, GLuint, GLint, int, GLuint>, GLuint> mFramebuffers;

  // The bound target is the window's framebuffer (origin lower left).
  bool mDrawingToWindow = false;
  // The bound target has a depth buffer the engine set.
  bool mTargetHasDepth = true;
  int32_t mTargetHeight = 0;

  // The back buffer.
  bool mWindowFramebufferFits = false;  // its formats, see the top
  std::shared_ptr<TGlBackBufferSurface> mBackBuffer;
  std::shared_ptr<TGlRenderbufferSurface> mBackBufferDepth;
  std::shared_ptr<TGlRenderbufferSurface> mResolveBuffer;  // multisampled only
  int32_t mBackBufferWidth = 0;
  int32_t mBackBufferHeight = 0;
  int32_t mBackBufferSamples = 0;
  int32_t mMaxSamples = 0;

  SDL_Cursor* mCursor = nullptr;
};

}  // namespace TL50
