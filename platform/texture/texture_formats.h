// The device formats textures are stored in: the three chosen once per
// device, the channel layouts the conversions know, and the conversions
// between the engine's 32-bit pixels (0xAARRGGBB) and a locked surface.
//
// The selection is written by the device-acceptance check (main thread)
// before any texture is made and only read afterwards; the conversions work
// on memory the caller has locked and may run on any thread.
#pragma once

#include <cstdint>

#include "platform/device/device.h"

namespace TL50 {

// Bits per pixel and the channel masks of a format; bits 0 for a format the
// conversions do not know.
struct TFormatMasks {
  int32_t bits = 0;
  uint32_t red = 0;
  uint32_t green = 0;
  uint32_t blue = 0;
  uint32_t alpha = 0;
};
TFormatMasks GetFormatMasks(TDeviceFormat format);

// Number of set bits; index of the lowest set bit (0 for 0).
int32_t CountBits(uint32_t mask);
int32_t LowestBitIndex(uint32_t mask);

struct TTextureFormats {
  TDeviceFormat alpha = TDeviceFormat::kUnknown;
  TDeviceFormat renderTarget = TDeviceFormat::kUnknown;
  TDeviceFormat opaque = TDeviceFormat::kUnknown;
};

// True when the device can make a texture of the format for the usage.
bool IsTextureFormatSupported(TGraphicsDevice& device, uint32_t adapter, uint32_t deviceType,
                              TDeviceFormat adapterFormat, TDeviceFormat format, uint32_t usage);
// Chooses the alpha texture format, the render-target format and the opaque
// texture format, each the first of its candidate list the device accepts;
// true only when all three were found.
bool SelectTextureFormats(TGraphicsDevice& device, uint32_t adapter, uint32_t deviceType,
                          TDeviceFormat adapterFormat);
TTextureFormats GetSelectedTextureFormats();

// Writes width x height pixels into the locked surface in its format. Each
// channel is scaled to its field; without alpha the alpha field is all
// ones. When the surface is wider than the image each row gets one more
// pixel copying its last one; when taller, the row below the image copies
// the image's last row. A format of 0 bits converts nothing. True.
bool CopyPixelsToSurface(const TDeviceLockedRect& locked, const TDeviceSurfaceDesc& desc, int32_t width,
                         int32_t height, bool alpha, const uint32_t* pixels);

// The reverse: width x height packed 32-bit pixels from the locked surface.
// Each field becomes the top bits of its byte; alpha from the alpha field
// when asked for (0 when the format has none), else 255; 24-bit formats
// always give 255. An unknown format is logged and gives false.
bool ExtractSurface(TDeviceFormat format, int32_t width, int32_t height, bool alpha, uint32_t* out,
                    const TDeviceLockedRect& locked);

}  // namespace TL50
