// Until the platform's texture data exists, engine textures have no device
// storage: nothing is bound, captured or drawn into through the device, and
// the pixel conversions stand in (logged once).
#include "platform/renderer/dx_texture_access.h"

#include <atomic>

#include "core/asset/kind_cast.h"
#include "core/base/debug_log.h"
#include "core/texture/surface_texture.h"
#include "core/texture/texture_data.h"

namespace TL50 {

namespace {

// The atomic exchange lets only the first call, from any thread, write the line; every later call
// finds true already stored and writes nothing.
void LogStandInOnce() {
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true)) {
    WriteLogLine("TDxRendererImpl: textures have no device storage yet; none is drawn");
  }
}

}  // namespace

std::shared_ptr<TDeviceBaseTexture> GetDeviceTexture(const TTextureHandle& texture) {
  // Null is returned for every texture; an empty handle skips the log line.
  if (texture) LogStandInOnce();
  return nullptr;
}

TDeviceSurfaceHandle GetTextureSurface(const TTextureHandle& texture) {
  if (texture) LogStandInOnce();
  return nullptr;
}

// True only for a surface texture whose data carries the render-target flag. A texture of another
// kind casts to null, so it and a surface texture without data answer false and leave both outputs
// unwritten; callers must not read them then.
bool IsRenderTargetTexture(const TTextureHandle& texture, int32_t* surfaceWidth,
                           int32_t* surfaceHeight) {
  std::shared_ptr<TSurfaceTexture> surface = KindCast<TSurfaceTexture>(texture);
  TTextureData* data = surface ? surface->GetData() : nullptr;
  if (data == nullptr || !data->HasFlag(kTextureRenderTarget)) return false;
  *surfaceWidth = data->surfaceWidth;
  *surfaceHeight = data->surfaceHeight;
  return true;
}

// The arguments are ignored and the result is success, so device setup continues past the format
// check.
bool SelectDeviceTextureFormats(int32_t, uint32_t, TDeviceFormat) {
  LogStandInOnce();
  return true;
}

TDeviceFormat GetOpaqueTextureFormat() { return TDeviceFormat::kX8R8G8B8; }

bool LockTexturePixels(const TTextureHandle& texture, uint32_t** pixels, int32_t* pitch,
                       int32_t mode) {
  // An empty handle returns false without calling Lock; otherwise the texture's own Lock decides
  // the result.
  return texture && texture->Lock(pixels, pitch, mode);
}

void UnlockTexturePixels(const TTextureHandle& texture) {
  if (texture) texture->Unlock();
}

TTextureHandle LoadTextureNow(const TString& name) {
  TTextureHandle texture = KindCast<TTexture>(GetTexture(name));
  // Loading runs synchronously only for a texture in the not-loaded state; one in any other state
  // is returned as found.
  if (texture && texture->GetLoadState() == kAssetNotLoaded) texture->LoadNow();
  return texture;
}

bool ReadSurfacePixels(const TDeviceLockedRect&, TDeviceFormat, int32_t, int32_t, bool,
                       uint32_t*) {
  // The result is false and the pixel buffer is left unwritten.
  LogStandInOnce();
  return false;
}

bool WriteSurfacePixels(const TDeviceLockedRect&, const TDeviceSurfaceDesc&, int32_t, int32_t,
                        bool, const uint32_t*) {
  LogStandInOnce();
  return false;
}

}  // namespace TL50
