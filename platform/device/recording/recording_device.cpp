/*
 * A device with no hardware behind it: each device method sends its name and numeric arguments
 * through Call, which appends one text line to the log and may answer a failure code that a test
 * queued. Setters store their value only when Call answers kDeviceOk, so a queued failure leaves
 * the remembered state as it was. Surfaces own a byte buffer of pitch times height. A texture is a
 * chain of such surfaces, and a cube texture is six textures. Clear and GetRenderTargetData touch
 * pixels only when the surfaces involved are TRecordingDeviceSurface objects.
 */
#include "platform/device/recording/recording_device.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/base/device_result_codes.h"

namespace TL50 {

namespace {

// Returned by the state getters for keys never stored; a stored value equal to this cannot be told
// apart from an unset one.
constexpr uint32_t kNeverSet = 0xFFFFFFFF;

// The pitch is width times this with no row padding, and any format not listed counts as 4 bytes.
// For example, a 640-wide kD16 surface has a pitch of 1280.
int32_t BytesPerPixel(TDeviceFormat format) {
  switch (format) {
    case TDeviceFormat::kR5G6B5:
    case TDeviceFormat::kX1R5G5B5:
    case TDeviceFormat::kA1R5G5B5:
    case TDeviceFormat::kA4R4G4B4:
    case TDeviceFormat::kA8R3G3B2:
    case TDeviceFormat::kX4R4G4B4:
    case TDeviceFormat::kD16:
      return 2;
    case TDeviceFormat::kR8G8B8:
      return 3;
    default:
      return 4;
  }
}

// Only these six fields are filled; every other field keeps the TDeviceSurfaceDesc default.
TDeviceSurfaceDesc MakeDesc(uint32_t width, uint32_t height, TDeviceFormat format,
                            TDeviceResourceType type, uint32_t usage, TDevicePool pool) {
  TDeviceSurfaceDesc desc;
  desc.format = format;
  desc.type = type;
  desc.usage = usage;
  desc.pool = pool;
  desc.width = width;
  desc.height = height;
  return desc;
}

// Issue does nothing, and GetData zeroes the caller's buffer and answers kDeviceOk, so every query
// reads back as all zeros.
class TRecordingQuery : public TDeviceQuery {
 public:
  uint32_t Issue(uint32_t) override { return kDeviceOk; }
  uint32_t GetData(void* data, uint32_t size, uint32_t) override {
    if (data != nullptr) std::memset(data, 0, size);
    return kDeviceOk;
  }
};

// Empty objects: the device only checks whether a handle is present, and no shader code or element
// list is kept.
class TRecordingShader : public TDeviceShader {};
class TRecordingDeclaration : public TDeviceVertexDeclaration {};

}  // namespace

// ---- Surfaces and textures -------------------------------------------------------

TRecordingDeviceSurface::TRecordingDeviceSurface(const TDeviceSurfaceDesc& desc)
    : mDesc(desc),
      mBytesPerPixel(BytesPerPixel(desc.format)),
      mPitch(int32_t(desc.width) * mBytesPerPixel),
      mPixels(size_t(mPitch) * desc.height) {}

uint32_t TRecordingDeviceSurface::GetDesc(TDeviceSurfaceDesc* desc) {
  *desc = mDesc;
  return kDeviceOk;
}

// A surface allows one lock at a time, and a second lock fails until UnlockRect. Only the rect's
// top and left are used, and they are not checked against the surface. For example, top 2 and left
// 3 on a 640-wide 4-byte surface give 2*2560 + 3*4 = 5132. A null rect starts at byte 0, and the
// flags are ignored.
uint32_t TRecordingDeviceSurface::LockRect(TDeviceLockedRect* locked, const TRect* rect,
                                           uint32_t) {
  if (mLocked) return kDeviceInvalidCall;
  mLocked = true;
  locked->pitch = mPitch;
  const size_t offset =
      rect ? size_t(rect->top) * size_t(mPitch) + size_t(rect->left) * size_t(mBytesPerPixel) : 0;
  locked->bits = mPixels.data() + offset;
  return kDeviceOk;
}

// Writes made through the lock are already in mPixels, so unlocking only clears the flag; it fails
// when the surface is not locked.
uint32_t TRecordingDeviceSurface::UnlockRect() {
  if (!mLocked) return kDeviceInvalidCall;
  mLocked = false;
  return kDeviceOk;
}

// Each level halves each side that is still above 1. With levels 0 the loop stops at 1 x 1, so 8 x
// 4 gives 8x4, 4x2, 2x1, 1x1. A levels count larger than the chain is also cut off at 1 x 1, so
// levels 10 on 8 x 4 still makes 4 levels.
TRecordingDeviceTexture::TRecordingDeviceTexture(const TDeviceSurfaceDesc& top, uint32_t levels) {
  TDeviceSurfaceDesc desc = top;
  for (uint32_t level = 0; levels == 0 || level < levels; ++level) {
    mLevels.push_back(std::make_shared<TRecordingDeviceSurface>(desc));
    if (desc.width <= 1 && desc.height <= 1) break;
    desc.width = desc.width > 1 ? desc.width / 2 : 1;
    desc.height = desc.height > 1 ? desc.height / 2 : 1;
  }
}

// A level past the end of the chain answers kDeviceInvalidCall rather than indexing out of range.
uint32_t TRecordingDeviceTexture::GetLevelDesc(uint32_t level, TDeviceSurfaceDesc* desc) {
  if (level >= mLevels.size()) return kDeviceInvalidCall;
  return mLevels[level]->GetDesc(desc);
}

// Hands out the shared level surface itself, so a lock through this handle and one through the
// texture's LockRect use the same pixels and the same lock flag.
uint32_t TRecordingDeviceTexture::GetSurfaceLevel(uint32_t level, TDeviceSurfaceHandle* surface) {
  if (level >= mLevels.size()) return kDeviceInvalidCall;
  *surface = mLevels[level];
  return kDeviceOk;
}

uint32_t TRecordingDeviceTexture::LockRect(uint32_t level, TDeviceLockedRect* locked,
                                           const TRect* rect, uint32_t flags) {
  if (level >= mLevels.size()) return kDeviceInvalidCall;
  return mLevels[level]->LockRect(locked, rect, flags);
}

uint32_t TRecordingDeviceTexture::UnlockRect(uint32_t level) {
  if (level >= mLevels.size()) return kDeviceInvalidCall;
  return mLevels[level]->UnlockRect();
}

TRecordingDeviceCubeTexture::TRecordingDeviceCubeTexture(const TDeviceSurfaceDesc& face,
                                                         uint32_t levels) {
  // Six independent textures built from the same description, so they have the same level count,
  // and face 0 supplies mLevelCount.
  for (int i = 0; i < 6; ++i) mFaces.push_back(std::make_unique<TRecordingDeviceTexture>(face, levels));
  mLevelCount = mFaces[0]->GetLevelCount();
}

// DeviceValue(face) is used directly as the index, so only values 0 to 5 reach a face. A null
// result, from a bad face or level, becomes kDeviceInvalidCall in the callers.
TRecordingDeviceTexture* TRecordingDeviceCubeTexture::Face(TDeviceCubeFace face, uint32_t level) {
  const uint32_t index = DeviceValue(face);
  if (index >= mFaces.size() || level >= mLevelCount) return nullptr;
  return mFaces[index].get();
}

// All faces share one description per level, so face 0 answers for them.
uint32_t TRecordingDeviceCubeTexture::GetLevelDesc(uint32_t level, TDeviceSurfaceDesc* desc) {
  return mFaces[0]->GetLevelDesc(level, desc);
}

uint32_t TRecordingDeviceCubeTexture::LockRect(TDeviceCubeFace face, uint32_t level,
                                               TDeviceLockedRect* locked, const TRect* rect,
                                               uint32_t flags) {
  TRecordingDeviceTexture* texture = Face(face, level);
  return texture ? texture->LockRect(level, locked, rect, flags) : kDeviceInvalidCall;
}

uint32_t TRecordingDeviceCubeTexture::UnlockRect(TDeviceCubeFace face, uint32_t level) {
  TRecordingDeviceTexture* texture = Face(face, level);
  return texture ? texture->UnlockRect(level) : kDeviceInvalidCall;
}

// ---- The device -------------------------------------------------------------------

TRecordingDevice::TRecordingDevice()
    : mBackBuffer(std::make_shared<TRecordingDeviceSurface>(
          MakeDesc(640, 480, TDeviceFormat::kX8R8G8B8, TDeviceResourceType::kSurface,
                   kDeviceUsageRenderTarget, TDevicePool::kDefault))),
      mRenderTarget(mBackBuffer),
      mDepthStencil(std::make_shared<TRecordingDeviceSurface>(
          MakeDesc(640, 480, TDeviceFormat::kD16, TDeviceResourceType::kSurface,
                   kDeviceUsageDepthStencil, TDevicePool::kDefault))) {
  // Only maxPrimitiveCount is given a value here; tests replace the whole struct through
  // SetCapabilities. The viewport and scissor match the 640 x 480 back buffer, which is also the
  // first render target.
  mCaps.maxPrimitiveCount = 0xFFFFF;
  mViewport.width = 640;
  mViewport.height = 480;
  mScissor.Set(0, 0, 640, 480);
}

// Builds the log line before taking the lock. For example, ("SetRenderState", {7, 1}) gives
// "SetRenderState 7 1", and an argument of 0.5 is written with %g as " 0.5".
uint32_t TRecordingDevice::Call(const char* name, std::initializer_list<double> arguments) {
  std::string line = name;
  for (double value : arguments) {
    char text[40];
    // Whole numbers below 1e15 use %.0f, so a 32-bit value such as 4294967295 is written in full
    // instead of %g's rounded 4.29497e+09.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
      std::snprintf(text, sizeof(text), " %.0f", value);
    } else {
      std::snprintf(text, sizeof(text), " %g", value);
    }
    line += text;
  }
  // FailNext and ClearCalls take the same lock, so the log and the failure queues change together.
  std::lock_guard<std::mutex> hold(mCallLock);
  mCalls.push_back(std::move(line));
  // Failures are keyed by the exact call name and answered first in, first out, one code per call.
  // The call is logged whether or not it fails.
  auto found = mFailures.find(name);
  // A name whose queue has been used up answers kDeviceOk again.
  if (found == mFailures.end() || found->second.empty()) return kDeviceOk;
  const uint32_t code = found->second.front();
  found->second.pop_front();
  return code;
}

// Matches lines that begin with the prefix. For example, "SetTexture" counts both "SetTexture 0 1"
// and "SetTextureStageState ..." lines, and an empty prefix counts every line.
int32_t TRecordingDevice::CountCalls(const std::string& prefix) const {
  std::lock_guard<std::mutex> hold(mCallLock);
  int32_t count = 0;
  for (const std::string& call : mCalls) {
    if (call.compare(0, prefix.size(), prefix) == 0) ++count;
  }
  return count;
}

// The getters do not go through Call, so reading state adds no log line and uses up no queued
// failure.
uint32_t TRecordingDevice::GetRenderState(TDeviceRenderState state) const {
  auto found = mRenderStates.find(DeviceValue(state));
  return found != mRenderStates.end() ? found->second : kNeverSet;
}

uint32_t TRecordingDevice::GetStageState(uint32_t stage, TDeviceStageState state) const {
  auto found = mStageStates.find({stage, DeviceValue(state)});
  return found != mStageStates.end() ? found->second : kNeverSet;
}

uint32_t TRecordingDevice::GetSamplerState(uint32_t sampler, TDeviceSamplerState state) const {
  auto found = mSamplerStates.find({sampler, DeviceValue(state)});
  return found != mSamplerStates.end() ? found->second : kNeverSet;
}

// operator[] inserts an empty handle for a stage never set, so an unset stage returns a reference
// to a null handle.
const std::shared_ptr<TDeviceBaseTexture>& TRecordingDevice::GetStageTexture(uint32_t stage) {
  return mStageTextures[stage];
}

// On a queued failure, *caps is left untouched.
uint32_t TRecordingDevice::GetCapabilities(TDeviceCaps* caps) {
  const uint32_t result = Call("GetCapabilities");
  if (result == kDeviceOk) *caps = mCaps;
  return result;
}

uint32_t TRecordingDevice::GetAdapterDescription(TString* description) {
  const uint32_t result = Call("GetAdapterDescription");
  if (result == kDeviceOk) *description = mAdapterDescription;
  return result;
}

uint32_t TRecordingDevice::CheckDeviceFormat(uint32_t adapter, uint32_t deviceType,
                                             TDeviceFormat adapterFormat, uint32_t usage,
                                             TDeviceResourceType resourceType,
                                             TDeviceFormat format) {
  // Enum arguments are logged by their numeric DeviceValue.
  const uint32_t result =
      Call("CheckDeviceFormat", {double(adapter), double(deviceType), double(DeviceValue(adapterFormat)),
                                 double(usage), double(DeviceValue(resourceType)),
                                 double(DeviceValue(format))});
  // A queued failure takes precedence over a refused format.
  if (result != kDeviceOk) return result;
  // The refusal matches the exact (format, usage) pair; the adapter, device type and resource type
  // play no part.
  return mRefused.count({format, usage}) ? kDeviceNotAvailable : kDeviceOk;
}

uint32_t TRecordingDevice::SetRenderState(TDeviceRenderState state, uint32_t value) {
  const uint32_t result = Call("SetRenderState", {double(DeviceValue(state)), double(value)});
  // Stored only on success, so after a failed set GetRenderState still reports the earlier value.
  if (result == kDeviceOk) mRenderStates[DeviceValue(state)] = value;
  return result;
}

uint32_t TRecordingDevice::SetTextureStageState(uint32_t stage, TDeviceStageState state,
                                                uint32_t value) {
  const uint32_t result =
      Call("SetTextureStageState", {double(stage), double(DeviceValue(state)), double(value)});
  if (result == kDeviceOk) mStageStates[{stage, DeviceValue(state)}] = value;
  return result;
}

uint32_t TRecordingDevice::SetSamplerState(uint32_t sampler, TDeviceSamplerState state,
                                           uint32_t value) {
  const uint32_t result =
      Call("SetSamplerState", {double(sampler), double(DeviceValue(state)), double(value)});
  if (result == kDeviceOk) mSamplerStates[{sampler, DeviceValue(state)}] = value;
  return result;
}

uint32_t TRecordingDevice::SetTexture(uint32_t stage,
                                      const std::shared_ptr<TDeviceBaseTexture>& texture) {
  // The log records only whether a texture was given, as 1 or 0.
  const uint32_t result = Call("SetTexture", {double(stage), texture ? 1.0 : 0.0});
  if (result == kDeviceOk) mStageTextures[stage] = texture;
  return result;
}

uint32_t TRecordingDevice::SetTransform(TDeviceTransform transform, const TMat4& matrix) {
  // The matrix itself is not logged, only which transform it is.
  const uint32_t result = Call("SetTransform", {double(DeviceValue(transform))});
  if (result == kDeviceOk) mTransforms[DeviceValue(transform)] = matrix;
  return result;
}

uint32_t TRecordingDevice::GetTransform(TDeviceTransform transform, TMat4* matrix) {
  const uint32_t result = Call("GetTransform", {double(DeviceValue(transform))});
  // operator[] gives a default-constructed TMat4 for a transform never set, and inserts it.
  if (result == kDeviceOk) *matrix = mTransforms[DeviceValue(transform)];
  return result;
}

uint32_t TRecordingDevice::SetMaterial(const TMaterial& material) {
  // Only the diffuse colour and power are logged, and nothing about the material is stored.
  return Call("SetMaterial", {material.diffuse.r, material.diffuse.g, material.diffuse.b,
                              material.diffuse.a, material.power});
}

uint32_t TRecordingDevice::SetLight(uint32_t index, const TDeviceLight& light) {
  // Lights and their enable flags are only logged, never stored.
  return Call("SetLight", {double(index), double(DeviceValue(light.type))});
}

uint32_t TRecordingDevice::LightEnable(uint32_t index, bool enable) {
  return Call("LightEnable", {double(index), enable ? 1.0 : 0.0});
}

uint32_t TRecordingDevice::SetViewport(const TDeviceViewport& viewport) {
  const uint32_t result =
      Call("SetViewport", {double(viewport.x), double(viewport.y), double(viewport.width),
                           double(viewport.height), viewport.minZ, viewport.maxZ});
  if (result == kDeviceOk) mViewport = viewport;
  return result;
}

uint32_t TRecordingDevice::GetViewport(TDeviceViewport* viewport) {
  const uint32_t result = Call("GetViewport");
  if (result == kDeviceOk) *viewport = mViewport;
  return result;
}

uint32_t TRecordingDevice::SetScissorRect(const TRect& rect) {
  const uint32_t result = Call(
      "SetScissorRect", {double(rect.left), double(rect.top), double(rect.right), double(rect.bottom)});
  if (result == kDeviceOk) mScissor = rect;
  return result;
}

// Scene begin and end are only logged; their pairing is not enforced.
uint32_t TRecordingDevice::BeginScene() { return Call("BeginScene"); }
uint32_t TRecordingDevice::EndScene() { return Call("EndScene"); }

uint32_t TRecordingDevice::Clear(uint32_t rectCount, const TRect* rects, uint32_t flags,
                                 uint32_t color, float z, uint32_t stencil) {
  const uint32_t result =
      Call("Clear", {double(rectCount), double(flags), double(color), z, double(stencil)});
  // The cast yields null for a target that is not a recording surface, and such a target's pixels
  // are not touched.
  auto* target = dynamic_cast<TRecordingDeviceSurface*>(mRenderTarget.get());
  // The z and stencil values are only logged, and pixels are filled only when the target flag is
  // set.
  if (result != kDeviceOk || (flags & kDeviceClearTarget) == 0 || target == nullptr) return result;
  TDeviceSurfaceDesc desc;
  target->GetDesc(&desc);
  // Only 4-byte formats are filled, so a 16-bit or 24-bit target keeps its pixels.
  if (BytesPerPixel(desc.format) != 4) return result;
  // Inside the viewport, the scissor rectangle while it is on, and the
  // rectangles when there are any.
  TRect area(mViewport.x, mViewport.y, mViewport.x + mViewport.width,
             mViewport.y + mViewport.height);
  // Clips the viewport to the surface so the loops never index past the buffer.
  area.Intersect(area, TRect(0, 0, int32_t(desc.width), int32_t(desc.height)));
  // The scissor applies only when the render state is exactly 1; an unset state reads as kNeverSet
  // and counts as off.
  if (GetRenderState(TDeviceRenderState::kScissorTestEnable) == 1) area.Intersect(area, mScissor);
  // A null rect array clears the whole area, and so does a rectCount of 0.
  const uint32_t count = rects != nullptr ? rectCount : 0;
  // With no rects the loop runs once over the whole area. For example, with a 640x480 viewport,
  // scissor (100,100,200,200) on, and rect (150,50,300,150), the fill covers x 150 to 200 and y
  // 100 to 150.
  for (uint32_t i = 0; i < (count == 0 ? 1 : count); ++i) {
    TRect part = area;
    if (count != 0) part.Intersect(area, rects[i]);
    for (int32_t y = part.top; y < part.bottom; ++y) {
      uint8_t* row = target->GetPixels().data() + size_t(y) * size_t(target->GetPitch());
      for (int32_t x = part.left; x < part.right; ++x) {
        // The colour's four bytes are copied as they lie in memory for each pixel.
        std::memcpy(row + size_t(x) * 4, &color, 4);
      }
    }
  }
  return result;
}

uint32_t TRecordingDevice::SetFVF(uint32_t vertexFormat) {
  return Call("SetFVF", {double(vertexFormat)});
}

// Vertex and index data are never read; only the counts and stride are logged.
uint32_t TRecordingDevice::DrawPrimitiveUP(TPrimitiveType type, uint32_t primitiveCount,
                                           const void*, uint32_t stride) {
  return Call("DrawPrimitiveUP", {double(type), double(primitiveCount), double(stride)});
}

uint32_t TRecordingDevice::DrawIndexedPrimitiveUP(TPrimitiveType type, uint32_t minIndex,
                                                  uint32_t vertexCount, uint32_t primitiveCount,
                                                  const void*, TDeviceFormat indexFormat,
                                                  const void*, uint32_t stride) {
  return Call("DrawIndexedPrimitiveUP",
              {double(type), double(minIndex), double(vertexCount),
               double(primitiveCount), double(DeviceValue(indexFormat)), double(stride)});
}

// The shader bytes are ignored, and on failure the handle is set to null.
uint32_t TRecordingDevice::CreateVertexShader(const void*, uint32_t byteSize,
                                              TDeviceShaderHandle* shader) {
  const uint32_t result = Call("CreateVertexShader", {double(byteSize)});
  *shader = result == kDeviceOk ? std::make_shared<TRecordingShader>() : nullptr;
  return result;
}

uint32_t TRecordingDevice::CreatePixelShader(const void*, uint32_t byteSize,
                                             TDeviceShaderHandle* shader) {
  const uint32_t result = Call("CreatePixelShader", {double(byteSize)});
  *shader = result == kDeviceOk ? std::make_shared<TRecordingShader>() : nullptr;
  return result;
}

uint32_t TRecordingDevice::SetVertexShader(const TDeviceShaderHandle& shader) {
  return Call("SetVertexShader", {shader ? 1.0 : 0.0});
}

uint32_t TRecordingDevice::SetPixelShader(const TDeviceShaderHandle& shader) {
  return Call("SetPixelShader", {shader ? 1.0 : 0.0});
}

uint32_t TRecordingDevice::SetVertexShaderConstantF(uint32_t startRegister, const float*,
                                                    uint32_t registerCount) {
  return Call("SetVertexShaderConstantF", {double(startRegister), double(registerCount)});
}

uint32_t TRecordingDevice::SetPixelShaderConstantF(uint32_t startRegister, const float*,
                                                   uint32_t registerCount) {
  return Call("SetPixelShaderConstantF", {double(startRegister), double(registerCount)});
}

// Counts elements up to the entry whose stream is 0xFF, which is not itself counted; null elements
// give 0.
uint32_t TRecordingDevice::CreateVertexDeclaration(const TDeviceVertexElement* elements,
                                                   TDeviceVertexDeclarationHandle* declaration) {
  double count = 0;
  while (elements != nullptr && elements[size_t(count)].stream != 0xFF) ++count;
  const uint32_t result = Call("CreateVertexDeclaration", {count});
  *declaration = result == kDeviceOk ? std::make_shared<TRecordingDeclaration>() : nullptr;
  return result;
}

uint32_t TRecordingDevice::SetVertexDeclaration(const TDeviceVertexDeclarationHandle& declaration) {
  return Call("SetVertexDeclaration", {declaration ? 1.0 : 0.0});
}

// Only index 0 has a target. Other indexes log, answer kDeviceOk and give a null handle.
uint32_t TRecordingDevice::GetRenderTarget(uint32_t index, TDeviceSurfaceHandle* surface) {
  const uint32_t result = Call("GetRenderTarget", {double(index)});
  *surface = result == kDeviceOk && index == 0 ? mRenderTarget : nullptr;
  return result;
}

// A null surface or an index other than 0 is logged and answered but changes nothing.
uint32_t TRecordingDevice::SetRenderTarget(uint32_t index, const TDeviceSurfaceHandle& surface) {
  const uint32_t result = Call("SetRenderTarget", {double(index), surface ? 1.0 : 0.0});
  if (result != kDeviceOk || index != 0 || surface == nullptr) return result;
  mRenderTarget = surface;
  // The whole new target becomes the viewport and the scissor rectangle.
  TDeviceSurfaceDesc desc;
  surface->GetDesc(&desc);
  // A default viewport with the target's size, plus a matching scissor, so later Clear calls cover
  // the whole new target.
  mViewport = TDeviceViewport();
  mViewport.width = int32_t(desc.width);
  mViewport.height = int32_t(desc.height);
  mScissor.Set(0, 0, int32_t(desc.width), int32_t(desc.height));
  return result;
}

uint32_t TRecordingDevice::GetDepthStencilSurface(TDeviceSurfaceHandle* surface) {
  const uint32_t result = Call("GetDepthStencilSurface");
  *surface = result == kDeviceOk ? mDepthStencil : nullptr;
  return result;
}

uint32_t TRecordingDevice::SetDepthStencilSurface(const TDeviceSurfaceHandle& surface) {
  const uint32_t result = Call("SetDepthStencilSurface", {surface ? 1.0 : 0.0});
  // A null surface is stored as well, so GetDepthStencilSurface then returns null.
  if (result == kDeviceOk) mDepthStencil = surface;
  return result;
}

uint32_t TRecordingDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height,
                                                     TDeviceFormat format, uint32_t multisampleType,
                                                     uint32_t multisampleQuality, bool discard,
                                                     TDeviceSurfaceHandle* surface) {
  // The multisample values and the discard flag are only logged.
  const uint32_t result =
      Call("CreateDepthStencilSurface", {double(width), double(height), double(DeviceValue(format)),
                                         double(multisampleType), double(multisampleQuality),
                                         discard ? 1.0 : 0.0});
  *surface = result == kDeviceOk
                 ? std::make_shared<TRecordingDeviceSurface>(
                       MakeDesc(width, height, format, TDeviceResourceType::kSurface,
                                kDeviceUsageDepthStencil, TDevicePool::kDefault))
                 : nullptr;
  return result;
}

uint32_t TRecordingDevice::GetBackBuffer(uint32_t swapChain, uint32_t index,
                                         TDeviceSurfaceHandle* surface) {
  // The swap chain and index are only logged; the same back buffer is always returned.
  const uint32_t result = Call("GetBackBuffer", {double(swapChain), double(index)});
  *surface = result == kDeviceOk ? mBackBuffer : nullptr;
  return result;
}

uint32_t TRecordingDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height,
                                                       TDeviceFormat format, TDevicePool pool,
                                                       TDeviceSurfaceHandle* surface) {
  // Offscreen surfaces get usage 0 and keep the requested pool.
  const uint32_t result = Call("CreateOffscreenPlainSurface",
                               {double(width), double(height), double(DeviceValue(format)),
                                double(DeviceValue(pool))});
  *surface = result == kDeviceOk ? std::make_shared<TRecordingDeviceSurface>(MakeDesc(
                                       width, height, format, TDeviceResourceType::kSurface, 0, pool))
                                 : nullptr;
  return result;
}

uint32_t TRecordingDevice::GetRenderTargetData(const TDeviceSurfaceHandle& renderTarget,
                                               const TDeviceSurfaceHandle& destination) {
  // A queued failure is answered before either surface is examined.
  const uint32_t result = Call("GetRenderTargetData");
  if (result != kDeviceOk) return result;
  auto* from = dynamic_cast<TRecordingDeviceSurface*>(renderTarget.get());
  auto* to = dynamic_cast<TRecordingDeviceSurface*>(destination.get());
  // Only the byte counts are compared. For example, a 640x480 4-byte target (1,228,800 bytes) also
  // copies into a 1280x240 4-byte surface, since formats and sizes are not checked.
  if (from == nullptr || to == nullptr || from->GetPixels().size() != to->GetPixels().size()) {
    return kDeviceInvalidCall;
  }
  to->GetPixels() = from->GetPixels();
  return kDeviceOk;
}

uint32_t TRecordingDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                         uint32_t usage, TDeviceFormat format, TDevicePool pool,
                                         TDeviceTextureHandle* texture) {
  // levels is passed through unchanged, so 0 builds the full chain down to 1 x 1.
  const uint32_t result =
      Call("CreateTexture", {double(width), double(height), double(levels), double(usage),
                             double(DeviceValue(format)), double(DeviceValue(pool))});
  *texture = result == kDeviceOk
                 ? std::make_shared<TRecordingDeviceTexture>(
                       MakeDesc(width, height, format, TDeviceResourceType::kSurface, usage, pool),
                       levels)
                 : nullptr;
  return result;
}

uint32_t TRecordingDevice::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage,
                                             TDeviceFormat format, TDevicePool pool,
                                             TDeviceCubeTextureHandle* texture) {
  // edge is used as both the width and the height of every face.
  const uint32_t result =
      Call("CreateCubeTexture", {double(edge), double(levels), double(usage),
                                 double(DeviceValue(format)), double(DeviceValue(pool))});
  *texture = result == kDeviceOk
                 ? std::make_shared<TRecordingDeviceCubeTexture>(
                       MakeDesc(edge, edge, format, TDeviceResourceType::kSurface, usage, pool),
                       levels)
                 : nullptr;
  return result;
}

uint32_t TRecordingDevice::CreateQuery(TDeviceQueryType type, TDeviceQueryHandle* query) {
  // The query type is only logged; every query behaves the same.
  const uint32_t result = Call("CreateQuery", {double(DeviceValue(type))});
  *query = result == kDeviceOk ? std::make_shared<TRecordingQuery>() : nullptr;
  return result;
}

void TRecordingDevice::SetCursorPosition(int32_t x, int32_t y, uint32_t flags) {
  // The method returns nothing, so a queued failure for this name is used up without anyone seeing
  // it.
  Call("SetCursorPosition", {double(x), double(y), double(flags)});
}

uint32_t TRecordingDevice::SetCursorProperties(uint32_t hotSpotX, uint32_t hotSpotY,
                                               const TDeviceSurfaceHandle& image) {
  // The image is logged only as present (1) or absent (0).
  return Call("SetCursorProperties", {double(hotSpotX), double(hotSpotY), image ? 1.0 : 0.0});
}

}  // namespace TL50
