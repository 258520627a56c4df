// The texture data of the device behind the renderer: an image's device
// texture (platform/device), made with the selected formats and the
// device's size rules, filled from the engine's 32-bit pixels, locked,
// cleared, copied, and given up and rebuilt around a device loss.
//
// Threads: Create, SetPixels and locks of ordinary (managed or scratch)
// textures may run on the loader thread, as the device's threads rule
// allows. Making such a texture and filling it (its zero-filled memory
// copies, the pixel conversion) run outside the renderer mutex, so drawing
// on the main thread never waits for them; the rest of the device work
// runs under it. After a device reset, until the next load request,
// uploads, locks, clears and copies refuse to run on the loader thread
// (the loader then loads the asset again). A release (device loss) may run
// on the main thread while the loader fills or clears the texture: the
// fill finishes on the texture it began with, which is then dropped.
// Render-target locks and dynamic textures are main-thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/texture/texture_data.h"
#include "platform/device/device.h"

namespace TL50 {

class TDxTextureData : public TTextureData {
 public:
  TDxTextureData();
  ~TDxTextureData() override;

  void Release() override;
  void Restore() override;
  bool SetPixels(int32_t width, int32_t height, const uint32_t* pixels) override;
  bool Create(int32_t width, int32_t height, bool clear) override;
  void CopyPixels(int32_t x, int32_t y, const TRect* rect, const TTextureHandle& destination) override;
  void Clear() override;
  bool Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) override;
  void Unlock() override;
  void PreLoad() override;

  // The device texture, or null (not made yet, device lost, creation failed).
  const TDeviceTextureHandle& GetDeviceTexture() const { return mTexture; }
  uint32_t GetLevelCount() const { return mLevelCount; }
  // Level 0 of the device texture, or null.
  TDeviceSurfaceHandle GetSurfaceLevel();

 private:
  // The device texture as it is now, looked at under the renderer mutex.
  TDeviceTextureHandle CurrentTexture() const;

  // Replaced or dropped under the renderer mutex only; other threads work
  // on a handle of their own (CurrentTexture).
  TDeviceTextureHandle mTexture;
  // The texture an open lock is on, held by the locking thread until its
  // Unlock, so a release meanwhile cannot free it under the lock.
  TDeviceTextureHandle mLockedTexture;
  uint32_t mLevelCount = 0;
  // A 32-bit copy of the surface for locks of other formats than A8R8G8B8,
  // the surface's size (padding included), so its upload covers exactly it.
  std::vector<uint32_t> mShadow;
  bool mShadowInUse = false;
  bool mReadOnlyLock = false;
  // A render target's system-memory copy, made on its first lock.
  TDeviceSurfaceHandle mOffscreen;
  bool mOffscreenLocked = false;
};

// The device texture behind a texture (through proxies), for binding; null
// when there is none.
TDeviceTextureHandle GetDeviceTexture(const TTextureHandle& texture);

// Makes a device texture of the size, format and kind; logged failures give
// null. Takes the renderer mutex for render targets and dynamic textures.
TDeviceTextureHandle CreateDeviceTexture(int32_t width, int32_t height, TDeviceFormat format, bool mipmap,
                                         bool slow, bool dynamic, bool renderTarget);
// Writes the pixels into level 0 of the texture in its format; false
// (logged) when the level cannot be locked or unlocked, and without a log
// line on the loader thread while a device reset is pending. Takes the
// renderer mutex only to look at the texture, or throughout for a dynamic
// one.
bool UploadPixels(const TDeviceTextureHandle& texture, int32_t width, int32_t height, bool alpha, bool dynamic,
                  const uint32_t* pixels);

// Makes TDxTextureData the platform's texture data and registers the
// texture makers for the image extensions.
void InstallDeviceTextures();

}  // namespace TL50
