/*
 * Backs engine textures with device textures. CreateDeviceTexture picks the memory pool and usage,
 * and UploadPixels converts 32-bit pixels into level 0. TDxTextureData keeps one device texture
 * per engine texture, sized as the device demands, and creates, fills, locks, clears, copies and
 * restores it. A lock gives the caller either the surface's own memory, when it is A8R8G8B8, or a
 * 32-bit shadow copy that Unlock uploads; render targets are read through a system-memory
 * offscreen copy. mTexture is swapped under the renderer mutex, so a device loss may release it
 * while other work keeps its own handle.
 */
#include "platform/texture/dx_texture_data.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/asset/loader.h"
#include "core/base/debug_log.h"
#include "core/base/device_result_codes.h"
#include "core/base/typed_format.h"
#include "core/render/renderer.h"
#include "core/render/renderer_impl.h"
#include "core/texture/proxy_texture.h"
#include "core/texture/surface_texture.h"
#include "platform/engine/platform.h"
#include "platform/texture/texture_formats.h"

namespace TL50 {

namespace {

// Logs a failed device call in the engine's words; running out of video
// memory is also reported to the engine object.
void LogDeviceFailure(uint32_t result, int32_t line) {
  // Running out of video memory is reported to the platform before the usual log line.
  if (result == kDeviceOutOfVideoMemory) {
    if (TPlatform* platform = TPlatform::GetInstance()) platform->OnOutOfVideoMemory();
  }
  WriteLogLine(TypedFormat("DX Error: %s (0x%x), File %s, Line %d", GetDxErrorText(result), result,
                           "dxtexturedata", line));
}

// Passes the caller's line, so the log names the failing call.
#define TRELLIS_DEVICE_FAILED(call) DeviceFailed((call), __LINE__)

bool DeviceFailed(uint32_t result, int32_t line) {
  if (result == kDeviceOk) return false;
  LogDeviceFailure(result, line);
  return true;
}

bool IsResetPendingHere() {
  TLoader* loader = TLoader::GetInstance();
  // False without a loader; when it is true, callers give up instead of touching the texture.
  return loader != nullptr && loader->IsResetPendingOnLoaderThread();
}

bool IsTextureDeviceReady() {
  if (GetGraphicsDevice() == nullptr) return false;
  TRendererImpl* impl = TRendererImpl::GetInstance();
  // Without a renderer implementation the device counts as ready whenever it exists.
  return impl == nullptr || impl->IsDeviceReady();
}

// The selected formats; chosen now from the device when no device check has
// chosen them yet.
TTextureFormats TextureFormats(TGraphicsDevice& device) {
  TTextureFormats formats = GetSelectedTextureFormats();
  // Both formats unknown means nothing has been selected yet.
  if (formats.alpha == TDeviceFormat::kUnknown && formats.opaque == TDeviceFormat::kUnknown) {
    SelectTextureFormats(device, 0, 1 /* hardware */, TDeviceFormat::kX8R8G8B8);
    formats = GetSelectedTextureFormats();
  }
  return formats;
}

int32_t NextPowerOfTwo(int32_t side) {
  // Starts at 2, so a side of 1 becomes 2, 100 becomes 128 and 128 stays 128.
  int32_t power = 2;
  while (power < side) power *= 2;
  return power;
}

}  // namespace

TDeviceTextureHandle CreateDeviceTexture(int32_t width, int32_t height, TDeviceFormat format, bool mipmap,
                                         bool slow, bool dynamic, bool renderTarget) {
  // Scratch for slow textures, default for dynamic or render targets, and managed otherwise.
  const TDevicePool pool = slow ? TDevicePool::kScratch
                                : (dynamic || renderTarget) ? TDevicePool::kDefault : TDevicePool::kManaged;
  // Textures with memory copies are made without the renderer mutex (the
  // device's threads rule), so drawing never waits while the loader's
  // texture gets its zero-filled copies.
  std::optional<TMutexLock> lock;
  // Only default-pool creation holds the renderer mutex.
  if (pool == TDevicePool::kDefault) lock.emplace(TRenderer::GetMutex());
  TGraphicsDevice* device = GetGraphicsDevice();
  if (device == nullptr) return TDeviceTextureHandle();
  // Mipmapped textures ask for 0 levels with the auto-generate usage; all others ask for exactly
  // 1.
  const uint32_t levels = mipmap ? 0 : 1;
  uint32_t usage = mipmap ? kDeviceUsageAutoGenMipmap : 0;
  // A render target gets only render-target usage, even when it is also dynamic.
  if (renderTarget) {
    usage |= kDeviceUsageRenderTarget;
  } else if (dynamic) {
    usage |= kDeviceUsageDynamic;
  }
  TDeviceTextureHandle texture;
  if (TRELLIS_DEVICE_FAILED(device->CreateTexture(uint32_t(width), uint32_t(height), levels, usage, format,
                                                  pool, &texture))) {
    return TDeviceTextureHandle();
  }
  return texture;
}

bool UploadPixels(const TDeviceTextureHandle& texture, int32_t width, int32_t height, bool alpha, bool dynamic,
                  const uint32_t* pixels) {
  // The texture as it is now; a device loss may drop it meanwhile. A
  // dynamic texture (main thread only) is filled under the mutex, any other
  // one outside it: the conversion then never holds up drawing.
  std::optional<TMutexLock> lock(std::in_place, TRenderer::GetMutex());
  // Checked under the mutex, so the handle is not released between the check and the copy.
  if (!texture || IsResetPendingHere()) return false;
  // The local copy keeps the texture alive after the mutex is dropped below.
  const TDeviceTextureHandle target = texture;
  if (!dynamic) lock.reset();
  TDeviceLockedRect locked;
  // A dynamic texture is discarded, because the whole level is rewritten.
  if (TRELLIS_DEVICE_FAILED(target->LockRect(0, &locked, nullptr, dynamic ? kDeviceLockDiscard : 0))) {
    return false;
  }
  TDeviceSurfaceDesc desc;
  TRELLIS_DEVICE_FAILED(target->GetLevelDesc(0, &desc));
  const bool converted = CopyPixelsToSurface(locked, desc, width, height, alpha, pixels);
  if (TRELLIS_DEVICE_FAILED(target->UnlockRect(0))) return false;
  // False when either the conversion or the unlock failed.
  return converted;
}

TDxTextureData::TDxTextureData() = default;

TDxTextureData::~TDxTextureData() { Release(); }

void TDxTextureData::Release() {
  // Under the mutex, so CurrentTexture never returns a handle that is being reset.
  TMutexLock lock(TRenderer::GetMutex());
  mTexture.reset();
  mOffscreen.reset();
  mOffscreenLocked = false;
  mLevelCount = 0;
}

void TDxTextureData::PreLoad() {
  if (mTexture) mTexture->PreLoad();
}

TDeviceSurfaceHandle TDxTextureData::GetSurfaceLevel() {
  TDeviceSurfaceHandle surface;
  // Empty when there is no texture or when the device call failed.
  if (mTexture && TRELLIS_DEVICE_FAILED(mTexture->GetSurfaceLevel(0, &surface))) surface.reset();
  return surface;
}

bool TDxTextureData::Create(int32_t imageWidth, int32_t imageHeight, bool clear) {
  // The image size is recorded even when no device texture is made, so Restore can create it
  // later.
  width = imageWidth;
  height = imageHeight;
  int32_t sideX = imageWidth;
  int32_t sideY = imageHeight;
  TGraphicsDevice* device = GetGraphicsDevice();
  TDeviceCaps caps;
  // Slow textures keep the image size. Example: 100x30 on a device needing powers of two and
  // squares becomes 128x32, then 128x128.
  if (!HasFlag(kTextureSlow) && device != nullptr && device->GetCapabilities(&caps) == kDeviceOk) {
    if ((caps.textureCaps & kDeviceTextureCapsPow2) != 0) {
      sideX = NextPowerOfTwo(sideX);
      sideY = NextPowerOfTwo(sideY);
    }
    if ((caps.textureCaps & kDeviceTextureCapsSquareOnly) != 0 && sideX != sideY) {
      sideX = sideY = std::max(sideX, sideY);
    }
  }
  surfaceWidth = sideX;
  surfaceHeight = sideY;
  // Not ready is not a failure: the texture stays empty until Restore creates it.
  if (!IsTextureDeviceReady()) return true;

  const TTextureFormats formats = TextureFormats(*device);
  // Render target takes precedence over alpha, and alpha over opaque.
  const TDeviceFormat format = HasFlag(kTextureRenderTarget) ? formats.renderTarget
                               : HasFlag(kTextureAlpha)      ? formats.alpha
                                                             : formats.opaque;
  TDeviceTextureHandle texture =
      CreateDeviceTexture(sideX, sideY, format, HasFlag(kTextureMipmap), HasFlag(kTextureSlow),
                          HasFlag(kTextureDynamic), HasFlag(kTextureRenderTarget));
  if (!texture) return false;
  {
    TMutexLock lock(TRenderer::GetMutex());
    mTexture = texture;
    // The level count is set with the texture, under the same lock.
    mLevelCount = texture->GetLevelCount();
  }
  // Render targets are skipped, because Clear does nothing for them.
  if (clear && !HasFlag(kTextureRenderTarget)) Clear();
  return true;
}

TDeviceTextureHandle TDxTextureData::CurrentTexture() const {
  TMutexLock lock(TRenderer::GetMutex());
  return mTexture;
}

bool TDxTextureData::SetPixels(int32_t imageWidth, int32_t imageHeight, const uint32_t* pixels) {
  // UploadPixels looks at the texture under the mutex.
  return UploadPixels(mTexture, imageWidth, imageHeight, HasFlag(kTextureAlpha), HasFlag(kTextureDynamic),
                      pixels);
}

bool TDxTextureData::Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) {
  // The lock keeps its own handle until Unlock: a device loss may release
  // the texture on the main thread meanwhile.
  const TDeviceTextureHandle texture = CurrentTexture();
  if (!texture) return false;
  TDeviceSurfaceDesc desc;
  if (TRELLIS_DEVICE_FAILED(texture->GetLevelDesc(0, &desc))) return false;
  mReadOnlyLock = false;
  const bool alpha = HasFlag(kTextureAlpha);
  TDeviceLockedRect locked;

  // Render targets are read through an offscreen copy in system memory.
  if (HasFlag(kTextureRenderTarget)) {
    TGraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return false;
    // Created and zeroed once, then reused by later locks.
    if (!mOffscreen) {
      if (TRELLIS_DEVICE_FAILED(device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format,
                                                                    TDevicePool::kSystemMemory, &mOffscreen))) {
        mOffscreen.reset();
        return false;
      }
      if (mOffscreen->LockRect(&locked, nullptr, 0) == kDeviceOk) {
        for (uint32_t y = 0; y < desc.height; ++y) {
          std::memset(static_cast<uint8_t*>(locked.bits) + ptrdiff_t(y) * locked.pitch, 0, size_t(locked.pitch));
        }
        mOffscreen->UnlockRect();
      }
    }
    TDeviceSurfaceHandle level = GetSurfaceLevel();
    // Copies the current render-target contents into the offscreen surface.
    if (!level || TRELLIS_DEVICE_FAILED(device->GetRenderTargetData(level, mOffscreen))) return false;
    if (IsResetPendingHere()) return false;
    TMutexLock lock(TRenderer::GetMutex());
    if (TRELLIS_DEVICE_FAILED(mOffscreen->LockRect(&locked, nullptr, kDeviceLockReadOnly))) return false;
    // A render target is only ever locked for reading.
    mReadOnlyLock = true;
    mLockedTexture = texture;
    // For A8R8G8B8 the caller reads the offscreen memory directly, which stays locked until Unlock
    // (mOffscreenLocked). Pitch is in pixels, so bytes/4.
    if (desc.format == TDeviceFormat::kA8R8G8B8) {
      mOffscreenLocked = true;
      *pixels = static_cast<uint32_t*>(locked.bits);
      *pitch = locked.pitch / 4;
      return true;
    }
    mShadow.assign(size_t(desc.width) * desc.height, 0);
    const bool extracted = ExtractSurface(desc.format, int32_t(desc.width), int32_t(desc.height), alpha,
                                          mShadow.data(), locked);
    // Other formats are converted into the shadow, and the offscreen surface is unlocked at once.
    TRELLIS_DEVICE_FAILED(mOffscreen->UnlockRect());
    if (!extracted) {
      mShadow.clear();
      mLockedTexture.reset();
      return false;
    }
    mShadowInUse = true;
    *pixels = mShadow.data();
    *pitch = int32_t(desc.width);
    return true;
  }

  uint32_t flags = 0;
  // A read-only lock marks the shadow so Unlock does not upload it.
  if (mode == kLockReadOnly) {
    flags = kDeviceLockReadOnly;
    mReadOnlyLock = true;
  } else if (mode == kLockWriteOnly) {
    flags = HasFlag(kTextureDynamic) ? kDeviceLockDiscard : 0;
  } else if (mode != kLockReadWrite) {
    // An unknown mode fails before anything is locked.
    return false;
  }
  if (TRELLIS_DEVICE_FAILED(texture->LockRect(0, &locked, nullptr, flags))) return false;
  mLockedTexture = texture;
  if (desc.format == TDeviceFormat::kA8R8G8B8) {
    *pixels = static_cast<uint32_t*>(locked.bits);
    *pitch = locked.pitch / 4;
    return true;
  }
  mShadow.assign(size_t(desc.width) * desc.height, 0);
  // A write-only lock skips the extraction, so the shadow starts at zero and pixels the caller
  // leaves unwritten are uploaded as zero.
  if (mode != kLockWriteOnly &&
      !ExtractSurface(desc.format, int32_t(desc.width), int32_t(desc.height), alpha, mShadow.data(), locked)) {
    TRELLIS_DEVICE_FAILED(texture->UnlockRect(0));
    mShadow.clear();
    mLockedTexture.reset();
    return false;
  }
  // The device lock ends here; the shadow is the only copy until Unlock.
  TRELLIS_DEVICE_FAILED(texture->UnlockRect(0));
  mShadowInUse = true;
  *pixels = mShadow.data();
  *pitch = int32_t(desc.width);
  return true;
}

void TDxTextureData::Unlock() {
  // The texture the lock was opened on, even when released since.
  const TDeviceTextureHandle texture = std::move(mLockedTexture);
  // The cases are checked in order: shadow, then offscreen memory, then direct device memory.
  if (mShadowInUse) {
    mShadowInUse = false;
    TDeviceSurfaceDesc desc;
    if (texture && !mReadOnlyLock && !TRELLIS_DEVICE_FAILED(texture->GetLevelDesc(0, &desc))) {
      // The shadow has the surface's size, so the upload reads exactly it.
      UploadPixels(texture, int32_t(desc.width), int32_t(desc.height), HasFlag(kTextureAlpha),
                   HasFlag(kTextureDynamic), mShadow.data());
    }
    // Swapping frees the shadow's memory, which clear would keep.
    std::vector<uint32_t>().swap(mShadow);
  } else if (mOffscreenLocked) {
    mOffscreenLocked = false;
    if (mOffscreen) TRELLIS_DEVICE_FAILED(mOffscreen->UnlockRect());
  } else if (texture) {
    TRELLIS_DEVICE_FAILED(texture->UnlockRect(0));
  }
}

void TDxTextureData::Clear() {
  // A render target is never cleared, matching Create.
  if (HasFlag(kTextureRenderTarget)) return;
  // Like filling: a texture with memory copies is cleared outside the mutex.
  std::optional<TMutexLock> lock(std::in_place, TRenderer::GetMutex());
  if (!mTexture || IsResetPendingHere()) return;
  // Only dynamic textures keep the mutex, as in UploadPixels.
  if (!HasFlag(kTextureDynamic)) lock.reset();
  uint32_t* pixels = nullptr;
  int32_t pitch = 0;
  if (!Lock(&pixels, &pitch, kLockWriteOnly)) {
    WriteLogLine("TDxTextureData::Clear failed to lock");
    return;
  }
  // Only the image area, width by height, is zeroed; pitch steps rows in pixels.
  for (int32_t y = 0; y < height; ++y) std::memset(pixels + ptrdiff_t(y) * pitch, 0, size_t(width) * 4);
  Unlock();
}

void TDxTextureData::CopyPixels(int32_t x, int32_t y, const TRect* rect, const TTextureHandle& destination) {
  if (!destination) return;
  // The mutex is held for the whole copy, between two locked textures.
  TMutexLock lock(TRenderer::GetMutex());
  if (IsResetPendingHere()) return;
  uint32_t* source = nullptr;
  int32_t sourcePitch = 0;
  if (!Lock(&source, &sourcePitch, kLockReadOnly)) return;
  uint32_t* target = nullptr;
  int32_t targetPitch = 0;
  // If the destination cannot be locked, the source lock is released before returning.
  if (!destination->Lock(&target, &targetPitch, kLockReadWrite)) {
    Unlock();
    return;
  }
  TRect r;
  r.Set(0, 0, width, height);
  if (rect != nullptr) {
    // The rectangle is clipped to the source image: (-5,10,300,50) on a 256x256 source becomes
    // (0,10,256,50).
    r.Set(std::max(rect->left, 0), std::max(rect->top, 0), std::min(rect->right, width),
          std::min(rect->bottom, height));
  }
  for (int32_t j = r.top; j < r.bottom; ++j) {
    for (int32_t i = r.left; i < r.right; ++i) {
      // Source pixel (i,j) lands at (x+i-left, y+j-top) in the destination.
      target[ptrdiff_t(y + j - r.top) * targetPitch + (x + i - r.left)] = source[ptrdiff_t(j) * sourcePitch + i];
    }
  }
  // Unlocked in reverse order: destination first, then source.
  destination->Unlock();
  Unlock();
}

void TDxTextureData::Restore() {
  // Named textures without kept pixels return here, untouched.
  if (name.IsNotEmpty() && !HasFlag(kTextureKeepPixels)) return;
  // A texture is created only when none exists; a failure is logged and also set on the renderer
  // as the option "failure".
  if (!mTexture && !Create(width, height, true)) {
    WriteLogLine(TypedFormat("TDxTextureData::Restore: Failed to restore %dx%d texture (%d,%d)", width, height,
                             surfaceWidth, surfaceHeight));
    if (TRendererImpl* impl = TRendererImpl::GetInstance()) impl->SetOption("failure", "texture:create");
    return;
  }
  if (HasFlag(kTextureKeepPixels) && keptPixels != nullptr) {
    // Kept pixels are uploaded again at the image size.
    UploadPixels(mTexture, width, height, HasFlag(kTextureAlpha), HasFlag(kTextureDynamic), keptPixels);
  }
}

TDeviceTextureHandle GetDeviceTexture(const TTextureHandle& texture) {
  // An empty handle is returned when the texture does not resolve or its data is not a
  // TDxTextureData.
  TSurfaceTextureHandle surface = ResolveSurfaceTexture(texture);
  auto* data = surface ? dynamic_cast<TDxTextureData*>(surface->GetData()) : nullptr;
  return data != nullptr ? data->GetDeviceTexture() : TDeviceTextureHandle();
}

void InstallDeviceTextures() {
  // Every texture data made from now on is a TDxTextureData; the asset kinds are registered after
  // that.
  SetTextureDataFactory([] { return std::unique_ptr<TTextureData>(new TDxTextureData()); });
  RegisterTextureAssetKinds();
}

}  // namespace TL50
