// Stand-in until the platform's texture data exists: engine textures have no
// device storage yet, so nothing is bound, captured, drawn into or read.
#include "platform/renderer/dx_texture_access.h"

#include <atomic>

#include "core/base/debug_log.h"

namespace TL50 {

namespace {

void LogStandInOnce() {
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true)) {
    WriteLogLine("TDxRendererImpl: textures have no device storage yet; none is drawn");
  }
}

}  // namespace

std::shared_ptr<TDeviceBaseTexture> GetDeviceTexture(const TTextureHandle& texture) {
  if (texture) LogStandInOnce();
  return nullptr;
}

TDeviceSurfaceHandle GetTextureSurface(const TTextureHandle& texture) {
  if (texture) LogStandInOnce();
  return nullptr;
}

bool IsRenderTargetTexture(const TTextureHandle& texture, int32_t*, int32_t*) {
  if (texture) LogStandInOnce();
  return false;
}

bool SelectDeviceTextureFormats(int32_t, uint32_t, TDeviceFormat) {
  LogStandInOnce();
  return true;
}

TDeviceFormat GetOpaqueTextureFormat() { return TDeviceFormat::kX8R8G8B8; }

bool LockTexturePixels(const TTextureHandle& texture, uint32_t**, int32_t*, int32_t) {
  if (texture) LogStandInOnce();
  return false;
}

void UnlockTexturePixels(const TTextureHandle&) {}

TTextureHandle LoadTextureNow(const TString&) {
  LogStandInOnce();
  return nullptr;
}

bool ReadSurfacePixels(const TDeviceLockedRect&, TDeviceFormat, int32_t, int32_t, bool,
                       uint32_t*) {
  LogStandInOnce();
  return false;
}

bool WriteSurfacePixels(const TDeviceLockedRect&, const TDeviceSurfaceDesc&, int32_t, int32_t,
                        bool, const uint32_t*) {
  LogStandInOnce();
  return false;
}

}  // namespace TL50
