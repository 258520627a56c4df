/*
 * Maps each device format to its OpenGL texture description by a linear search of a fixed table,
 * and takes the per-pixel byte size from the same entry. A format missing from the table, such as
 * kUnknown, yields null from the lookup and zero bytes, so callers can treat either result as an
 * unsupported format.
 */
#include "platform/device/gl/gl_formats.h"

namespace TL50 {

namespace {

// The formats without alpha keep alpha at one when sampled: their internal
// formats have no alpha channel.
const TGlFormat kFormats[] = {
    {TDeviceFormat::kA8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, false, true},
    {TDeviceFormat::kX8R8G8B8, GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, false, true},
    {TDeviceFormat::kR8G8B8, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, 3, false, false, false},
    {TDeviceFormat::kA8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false, false, true},
    {TDeviceFormat::kX8B8G8R8, GL_RGB8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false, false, true},
    {TDeviceFormat::kR5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, false, false, false},
    {TDeviceFormat::kX1R5G5B5, GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, false, false,
     false},
    {TDeviceFormat::kA1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, false, false,
     false},
    {TDeviceFormat::kA4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2, false, false,
     false},
    {TDeviceFormat::kX4R4G4B4, GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2, false, false,
     false},
    {TDeviceFormat::kA2R10G10B10, GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV, 4, false,
     false, false},
    {TDeviceFormat::kA2B10G10R10, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 4, false,
     false, false},
    {TDeviceFormat::kD16, GL_DEPTH_COMPONENT16, 0, 0, 2, true, false, true},
    {TDeviceFormat::kD24S8, GL_DEPTH24_STENCIL8, 0, 0, 4, true, true, true},
    {TDeviceFormat::kD32, GL_DEPTH_COMPONENT32, 0, 0, 4, true, false, true},
};

}  // namespace

// Scans the table in order and returns the first match; each format appears once, so order does
// not matter. The pointer refers to static storage and stays valid for the program's lifetime.
const TGlFormat* FindGlFormat(TDeviceFormat format) {
  for (const TGlFormat& entry : kFormats) {
    if (entry.format == format) return &entry;
  }
  return nullptr;
}

int32_t DeviceFormatBytes(TDeviceFormat format) {
  const TGlFormat* entry = FindGlFormat(format);
  // For example, kR8G8B8 gives 3 and kD24S8 gives 4; an unlisted format gives 0 instead of
  // failing.
  return entry != nullptr ? entry->bytesPerPixel : 0;
}

}  // namespace TL50
