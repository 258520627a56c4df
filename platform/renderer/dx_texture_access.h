// What the renderer implementation needs of the device storage behind the
// engine's textures (the platform's texture data): the device texture to
// bind, the level-0 surface, whether it was made as a render target and the
// size of its allocated surface, and the conversions between the engine's
// 32-bit pixels and a locked surface.
#pragma once

#include <cstdint>
#include <memory>

#include "core/texture/texture.h"
#include "platform/device/device.h"

namespace TL50 {

// The device texture behind a texture (a proxy's backing page is resolved
// by the caller), or null.
std::shared_ptr<TDeviceBaseTexture> GetDeviceTexture(const TTextureHandle& texture);
// Level 0 of the texture's device texture, or null.
TDeviceSurfaceHandle GetTextureSurface(const TTextureHandle& texture);
// The texture is a surface texture whose storage was made as a render
// target; *surfaceWidth and *surfaceHeight receive the allocated size.
bool IsRenderTargetTexture(const TTextureHandle& texture, int32_t* surfaceWidth,
                           int32_t* surfaceHeight);

// Chooses the device's texture formats (alpha, render target, opaque);
// false when one of them has none.
bool SelectDeviceTextureFormats(int32_t adapter, uint32_t deviceType, TDeviceFormat adapterFormat);
// The opaque texture format chosen for the device (X8R8G8B8 until one is).
TDeviceFormat GetOpaqueTextureFormat();

// Maps a texture's pixels as 32-bit words (mode 0 read and write, 1 read
// only); the pitch in pixels. False when the texture has none.
bool LockTexturePixels(const TTextureHandle& texture, uint32_t** pixels, int32_t* pitch,
                       int32_t mode);
void UnlockTexturePixels(const TTextureHandle& texture);
// The texture of an image name, loaded now; empty when it cannot be.
TTextureHandle LoadTextureNow(const TString& name);

// width x height engine pixels (bytes blue, green, red, alpha) from a locked
// surface of the format; alpha 255 unless asked for and present. False for
// a format the conversion does not know.
bool ReadSurfacePixels(const TDeviceLockedRect& locked, TDeviceFormat format, int32_t width,
                       int32_t height, bool alpha, uint32_t* pixels);
// width x height engine pixels into a locked surface of the description.
bool WriteSurfacePixels(const TDeviceLockedRect& locked, const TDeviceSurfaceDesc& desc,
                        int32_t width, int32_t height, bool alpha, const uint32_t* pixels);

}  // namespace TL50
