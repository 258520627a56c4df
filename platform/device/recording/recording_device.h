// A graphics device without hardware: every call is written to a call log as
// one line of text (the call's name and its arguments as numbers), the last
// value of every state, transform and viewport is kept, and the surfaces and
// textures it makes hold real pixel memory, so locks read and write. It
// keeps the device rules of device.h that need no drawing: a new render
// target resets the viewport and scissor rectangle, and Clear fills the
// target's pixels (32-bit formats) inside the viewport and scissor.
//
// Tests choose the answers: the capabilities, the adapter description,
// refused formats, and failure codes queued for the next calls of a name.
//
// Threads: those of device.h. The calls the loader thread may make are
// written to the log under a lock of the log's own; the tests read the log
// and queue failures while no loader is at work.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/device.h"

namespace TL50 {

class TRecordingDeviceSurface : public TDeviceSurface {
 public:
  TRecordingDeviceSurface(const TDeviceSurfaceDesc& desc);

  uint32_t GetDesc(TDeviceSurfaceDesc* desc) override;
  uint32_t LockRect(TDeviceLockedRect* locked, const TRect* rect, uint32_t flags) override;
  uint32_t UnlockRect() override;

  bool IsLocked() const { return mLocked; }
  int32_t GetPitch() const { return mPitch; }
  std::vector<uint8_t>& GetPixels() { return mPixels; }

 private:
  TDeviceSurfaceDesc mDesc;
  int32_t mBytesPerPixel;
  int32_t mPitch;
  std::vector<uint8_t> mPixels;
  bool mLocked = false;
};

class TRecordingDeviceTexture : public TDeviceTexture {
 public:
  // levels 0 makes the full chain down to 1 x 1.
  TRecordingDeviceTexture(const TDeviceSurfaceDesc& top, uint32_t levels);

  uint32_t GetLevelCount() override { return uint32_t(mLevels.size()); }
  void PreLoad() override {}
  uint32_t GetLevelDesc(uint32_t level, TDeviceSurfaceDesc* desc) override;
  uint32_t GetSurfaceLevel(uint32_t level, TDeviceSurfaceHandle* surface) override;
  uint32_t LockRect(uint32_t level, TDeviceLockedRect* locked, const TRect* rect,
                    uint32_t flags) override;
  uint32_t UnlockRect(uint32_t level) override;

  const std::shared_ptr<TRecordingDeviceSurface>& GetLevel(uint32_t level) { return mLevels[level]; }

 private:
  std::vector<std::shared_ptr<TRecordingDeviceSurface>> mLevels;
};

class TRecordingDeviceCubeTexture : public TDeviceCubeTexture {
 public:
  TRecordingDeviceCubeTexture(const TDeviceSurfaceDesc& face, uint32_t levels);

  uint32_t GetLevelCount() override { return mLevelCount; }
  void PreLoad() override {}
  uint32_t GetLevelDesc(uint32_t level, TDeviceSurfaceDesc* desc) override;
  uint32_t LockRect(TDeviceCubeFace face, uint32_t level, TDeviceLockedRect* locked,
                    const TRect* rect, uint32_t flags) override;
  uint32_t UnlockRect(TDeviceCubeFace face, uint32_t level) override;

 private:
  TRecordingDeviceTexture* Face(TDeviceCubeFace face, uint32_t level);

  uint32_t mLevelCount;
  std::vector<std::unique_ptr<TRecordingDeviceTexture>> mFaces;
};

class TRecordingDevice : public TGraphicsDevice {
 public:
  TRecordingDevice();

  // ---- What was recorded ----
  const std::vector<std::string>& GetCalls() const { return mCalls; }
  // Calls whose line starts with the prefix.
  int32_t CountCalls(const std::string& prefix) const;
  void ClearCalls() {
    std::lock_guard<std::mutex> hold(mCallLock);
    mCalls.clear();
  }
  // The last value set; 0xFFFFFFFF when never set.
  uint32_t GetRenderState(TDeviceRenderState state) const;
  uint32_t GetStageState(uint32_t stage, TDeviceStageState state) const;
  uint32_t GetSamplerState(uint32_t sampler, TDeviceSamplerState state) const;
  const std::shared_ptr<TDeviceBaseTexture>& GetStageTexture(uint32_t stage);
  const TDeviceSurfaceHandle& GetBackBuffer() const { return mBackBuffer; }
  const TDeviceViewport& GetCurrentViewport() const { return mViewport; }
  const TRect& GetScissorRect() const { return mScissor; }

  // ---- Answers ----
  // The next call of that name answers the code instead of doing its work.
  void FailNext(const std::string& call, uint32_t code) {
    std::lock_guard<std::mutex> hold(mCallLock);
    mFailures[call].push_back(code);
  }
  void SetCapabilities(const TDeviceCaps& caps) { mCaps = caps; }
  void SetAdapterDescription(const TString& description) { mAdapterDescription = description; }
  // CheckDeviceFormat refuses the format for the usage.
  void RefuseFormat(TDeviceFormat format, uint32_t usage) { mRefused.insert({format, usage}); }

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
  // Logs the call (name and arguments) and answers a queued failure, or
  // kDeviceOk.
  uint32_t Call(const char* name, std::initializer_list<double> arguments = {});

  mutable std::mutex mCallLock;
  std::vector<std::string> mCalls;
  std::map<std::string, std::deque<uint32_t>> mFailures;
  TDeviceCaps mCaps;
  TString mAdapterDescription;
  std::set<std::pair<TDeviceFormat, uint32_t>> mRefused;
  std::map<uint32_t, uint32_t> mRenderStates;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> mStageStates;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> mSamplerStates;
  std::map<uint32_t, std::shared_ptr<TDeviceBaseTexture>> mStageTextures;
  std::map<uint32_t, TMat4> mTransforms;
  TDeviceViewport mViewport;
  TRect mScissor;
  TDeviceSurfaceHandle mBackBuffer;
  TDeviceSurfaceHandle mRenderTarget;
  TDeviceSurfaceHandle mDepthStencil;
};

}  // namespace TL50
