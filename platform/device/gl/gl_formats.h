// How the OpenGL device stores each device format: the texture's internal
// format, the pixel format and type its memory copy is uploaded and read
// with, the bytes per pixel and whether alpha is kept. Every colour format
// here uploads straight from the device's own memory layout, so no pixel is
// converted on the way.
#pragma once

#include <cstdint>

#include "platform/device/device_types.h"
#include "platform/device/gl/gl_headers.h"

namespace TL50 {

struct TGlFormat {
  TDeviceFormat format = TDeviceFormat::kUnknown;
  GLenum internalFormat = 0;
  GLenum pixelFormat = 0;  // for colour formats; 0 for depth formats
  GLenum pixelType = 0;
  int32_t bytesPerPixel = 0;
  bool depth = false;
  bool stencil = false;
  bool renderable = false;  // may be a render target (colour) or depth surface
};

// The entry of a format, or null when the device does not know it.
const TGlFormat* FindGlFormat(TDeviceFormat format);

// Bytes per pixel of a format's memory layout (0 when unknown).
int32_t DeviceFormatBytes(TDeviceFormat format);

}  // namespace TL50
