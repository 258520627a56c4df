/*
 * Chooses the device formats textures are stored in, and converts between the engine's 0xAARRGGBB
 * pixels and locked surfaces of those formats. SelectTextureFormats asks the device about each
 * candidate list in order and stores the three winners under a mutex, and
 * GetSelectedTextureFormats hands back a copy. CopyPixelsToSurface works out, once per call, where
 * each channel byte goes, then converts row by row: a plain copy or mask for the 32-bit ARGB
 * layouts, field packing for the rest. ExtractSurface goes the other way, reading 2, 3 or 4 bytes
 * a pixel and widening each field to a byte.
 */
#include "platform/texture/texture_formats.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/base/debug_log.h"
#include "core/base/device_result_codes.h"

namespace TL50 {

namespace {

// Guards gSelected: the selection is replaced whole under it and read only as a copy, so a reader
// never sees a half-written set of formats.
std::mutex gSelectionMutex;
TTextureFormats gSelected;

// List order is the preference, since the first accepted entry wins; this list serves both the
// alpha format and, with the render-target usage, the render-target format.
const TDeviceFormat kAlphaCandidates[] = {TDeviceFormat::kA8R8G8B8, TDeviceFormat::kA8B8G8R8,
                                          TDeviceFormat::kA1R5G5B5, TDeviceFormat::kA4R4G4B4,
                                          TDeviceFormat::kA8R3G3B2, TDeviceFormat::kA2B10G10R10,
                                          TDeviceFormat::kA2R10G10B10};
const TDeviceFormat kOpaqueCandidates[] = {TDeviceFormat::kX8R8G8B8, TDeviceFormat::kX8B8G8R8,
                                           TDeviceFormat::kR8G8B8,   TDeviceFormat::kR5G6B5,
                                           TDeviceFormat::kX1R5G5B5, TDeviceFormat::kX4R4G4B4};

// kUnknown when the device accepts no candidate.
template <size_t N>
TDeviceFormat FirstSupported(TGraphicsDevice& device, uint32_t adapter, uint32_t deviceType,
                             TDeviceFormat adapterFormat, const TDeviceFormat (&candidates)[N], uint32_t usage) {
  for (TDeviceFormat format : candidates) {
    if (IsTextureFormatSupported(device, adapter, deviceType, adapterFormat, format, usage)) return format;
  }
  return TDeviceFormat::kUnknown;
}

// The field as the top bits of a byte.
uint32_t UnpackChannel(uint32_t pixel, uint32_t mask) {
  // Shifts the field so its top bit lands on bit 7. R5G6B5 red (0xF800): lowest bit 11, 5 bits,
  // shift 8, so the top five bits end up in bits 7..3 and the low three stay zero (0x1F becomes
  // 0xF8). A 10-bit field 0x3FF gives shift 2 and drops its two low bits. A zero mask gives shift
  // -8 on a zero field, so 0.
  const int32_t shift = LowestBitIndex(mask) + CountBits(mask) - 8;
  const uint32_t field = pixel & mask;
  return (shift >= 0 ? field >> shift : field << -shift) & 0xFF;
}

// Writes the low 2, 3 or 4 bytes of the value, low byte first; memcpy allows any alignment, which
// 3-byte pixels need.
void WritePixel(uint8_t* at, int32_t bytes, uint32_t value) {
  if (bytes == 2) {
    const uint16_t word = uint16_t(value);
    std::memcpy(at, &word, 2);
  } else if (bytes == 3) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
    at[2] = uint8_t(value >> 16);
  } else {
    std::memcpy(at, &value, 4);
  }
}

// The reverse of WritePixel, with the unused high bytes zero.
uint32_t ReadPixel(const uint8_t* at, int32_t bytes) {
  if (bytes == 2) {
    uint16_t word;
    std::memcpy(&word, at, 2);
    return word;
  }
  if (bytes == 3) return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16;
  uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

}  // namespace

// A format missing here gets bits 0, which both conversions treat as one they cannot handle.
TFormatMasks GetFormatMasks(TDeviceFormat format) {
  switch (format) {
    case TDeviceFormat::kR8G8B8: return {24, 0xFF0000, 0xFF00, 0xFF, 0};
    case TDeviceFormat::kA8R8G8B8: return {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    case TDeviceFormat::kX8R8G8B8: return {32, 0xFF0000, 0xFF00, 0xFF, 0};
    case TDeviceFormat::kR5G6B5: return {16, 0xF800, 0x7E0, 0x1F, 0};
    case TDeviceFormat::kX1R5G5B5: return {16, 0x7C00, 0x3E0, 0x1F, 0};
    case TDeviceFormat::kA1R5G5B5: return {16, 0x7C00, 0x3E0, 0x1F, 0x8000};
    case TDeviceFormat::kA4R4G4B4: return {16, 0xF00, 0xF0, 0xF, 0xF000};
    case TDeviceFormat::kX4R4G4B4: return {16, 0xF00, 0xF0, 0xF, 0};
    case TDeviceFormat::kA2B10G10R10: return {32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000};
    case TDeviceFormat::kA8B8G8R8: return {32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000};
    case TDeviceFormat::kX8B8G8R8: return {32, 0xFF, 0xFF00, 0xFF0000, 0};
    case TDeviceFormat::kA2R10G10B10: return {32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000};
    default: return TFormatMasks();
  }
}

// Each pass clears the lowest set bit, so the loop runs once per set bit: 0xF800 takes five.
int32_t CountBits(uint32_t mask) {
  int32_t count = 0;
  for (; mask != 0; mask &= mask - 1) ++count;
  return count;
}

int32_t LowestBitIndex(uint32_t mask) {
  // Without this, a zero mask would never reach a set bit and the loop would not end.
  if (mask == 0) return 0;
  int32_t index = 0;
  while ((mask & 1u) == 0) {
    mask >>= 1;
    ++index;
  }
  return index;
}

bool IsTextureFormatSupported(TGraphicsDevice& device, uint32_t adapter, uint32_t deviceType,
                              TDeviceFormat adapterFormat, TDeviceFormat format, uint32_t usage) {
  return device.CheckDeviceFormat(adapter, deviceType, adapterFormat, usage, TDeviceResourceType::kTexture,
                                  format) == kDeviceOk;
}

// The device is asked before the mutex is taken. gSelected is replaced even when a format came out
// kUnknown; only the result reports it.
bool SelectTextureFormats(TGraphicsDevice& device, uint32_t adapter, uint32_t deviceType,
                          TDeviceFormat adapterFormat) {
  TTextureFormats chosen;
  chosen.alpha = FirstSupported(device, adapter, deviceType, adapterFormat, kAlphaCandidates, 0);
  chosen.renderTarget =
      FirstSupported(device, adapter, deviceType, adapterFormat, kAlphaCandidates, kDeviceUsageRenderTarget);
  chosen.opaque = FirstSupported(device, adapter, deviceType, adapterFormat, kOpaqueCandidates, 0);
  std::lock_guard<std::mutex> lock(gSelectionMutex);
  gSelected = chosen;
  return chosen.alpha != TDeviceFormat::kUnknown && chosen.renderTarget != TDeviceFormat::kUnknown &&
         chosen.opaque != TDeviceFormat::kUnknown;
}

TTextureFormats GetSelectedTextureFormats() {
  std::lock_guard<std::mutex> lock(gSelectionMutex);
  return gSelected;
}

namespace {

// Where each byte of a pixel goes in a format: a right shift to the field's
// width, then a left shift to its place.
struct TChannelPlacement {
  uint32_t mask = 0;
  int32_t narrow = 0;  // right shift of the byte (fields under 8 bits)
  int32_t widen = 0;   // left shift of the byte (fields over 8 bits)
  int32_t place = 0;

  // Red of X1R5G5B5 (0x7C00): 5 bits, so narrow 3 and place 10, and byte 0xFF packs to 0x1F << 10
  // = 0x7C00. A 10-bit field at bit 20 gets widen 2: 0xFF becomes 0x3FC << 20, with the two low
  // bits zero.
  explicit TChannelPlacement(uint32_t channelMask) : mask(channelMask) {
    if (mask == 0) return;
    const int32_t width = CountBits(mask);
    narrow = width < 8 ? 8 - width : 0;
    widen = width > 8 ? width - 8 : 0;
    place = LowestBitIndex(mask);
  }
  // A channel the format lacks packs to 0.
  uint32_t Pack(uint32_t byte) const { return mask == 0 ? 0 : (((byte >> narrow) << widen) << place) & mask; }
};

// One converted row; the common 32-bit layouts without a per-channel step.
void ConvertRow(uint8_t* out, const uint32_t* in, int32_t count, const TFormatMasks& masks, bool alpha,
                const TChannelPlacement placements[4]) {
  // Red, green and blue already sit where the engine keeps them. For A8R8G8B8 with alpha wanted
  // the row is copied as is; otherwise keep and fill either pass alpha or set the alpha field to
  // ones: alpha off turns 0x80123456 into 0xFF123456, and for X8R8G8B8 (alpha mask 0) the top byte
  // is cleared.
  if (masks.bits == 32 && masks.red == 0xFF0000 && masks.green == 0xFF00 && masks.blue == 0xFF) {
    if (masks.alpha == 0xFF000000 && alpha) {
      std::memcpy(out, in, size_t(count) * 4);
      return;
    }
    const uint32_t fill = alpha ? 0 : masks.alpha;
    const uint32_t keep = 0x00FFFFFFu | (alpha ? masks.alpha : 0);
    for (int32_t x = 0; x < count; ++x) {
      const uint32_t value = (in[x] & keep) | fill;
      std::memcpy(out + x * 4, &value, 4);
    }
    return;
  }
  // Other layouts: each byte is packed into its field; without alpha the alpha field is filled
  // with masks.alpha, that is all ones.
  const int32_t bytes = masks.bits / 8;
  for (int32_t x = 0; x < count; ++x) {
    const uint32_t p = in[x];
    const uint32_t value = placements[0].Pack(p >> 16 & 0xFF) | placements[1].Pack(p >> 8 & 0xFF) |
                           placements[2].Pack(p & 0xFF) | (alpha ? placements[3].Pack(p >> 24) : masks.alpha);
    WritePixel(out + x * bytes, bytes, value);
  }
}

}  // namespace

bool CopyPixelsToSurface(const TDeviceLockedRect& locked, const TDeviceSurfaceDesc& desc, int32_t width,
                         int32_t height, bool alpha, const uint32_t* pixels) {
  const TFormatMasks masks = GetFormatMasks(desc.format);
  // Nothing is written in these cases, yet the result is still true.
  if (masks.bits == 0 || locked.bits == nullptr || pixels == nullptr) return true;
  const int32_t bytes = masks.bits / 8;
  const TChannelPlacement placements[4] = {TChannelPlacement(masks.red), TChannelPlacement(masks.green),
                                           TChannelPlacement(masks.blue), TChannelPlacement(masks.alpha)};
  // Never past the surface, whatever the caller's sizes say.
  const int32_t rowLength = width;
  width = std::min<int32_t>(width, int32_t(desc.width));
  height = std::min<int32_t>(height, int32_t(desc.height));
  uint8_t* base = static_cast<uint8_t*>(locked.bits);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = base + ptrdiff_t(y) * locked.pitch;
    ConvertRow(row, pixels + size_t(y) * rowLength, width, masks, alpha, placements);
    // Only the single column just right of the image is filled; any padding beyond it stays as it
    // was.
    if (width > 0 && int32_t(desc.width) > width) {
      std::memcpy(row + width * bytes, row + (width - 1) * bytes, size_t(bytes));
    }
  }
  // Only the one row below the image, and only across the image's width plus nothing of the extra
  // column.
  if (height > 0 && int32_t(desc.height) > height) {
    std::memcpy(base + ptrdiff_t(height) * locked.pitch, base + ptrdiff_t(height - 1) * locked.pitch,
                size_t(width) * bytes);
  }
  return true;
}

// The sizes are not clamped to the lock, so they must fit it; out receives width x height pixels
// with no row padding.
bool ExtractSurface(TDeviceFormat format, int32_t width, int32_t height, bool alpha, uint32_t* out,
                    const TDeviceLockedRect& locked) {
  const TFormatMasks masks = GetFormatMasks(format);
  if (masks.bits == 0) {
    WriteLogLine(TString::Format("ExtractSurface Encountered unknown format: %d", int(format)));
    return false;
  }
  const int32_t bytes = masks.bits / 8;
  const uint8_t* base = static_cast<const uint8_t*>(locked.bits);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = base + ptrdiff_t(y) * locked.pitch;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = ReadPixel(row + x * bytes, bytes);
      uint32_t a = 255;
      // 24-bit formats always give 255; alpha asked of a format without an alpha field gives 0, so
      // X8R8G8B8 extracted with alpha yields alpha 0.
      if (alpha && bytes != 3) a = masks.alpha != 0 ? UnpackChannel(p, masks.alpha) : 0;
      *out++ = a << 24 | UnpackChannel(p, masks.red) << 16 | UnpackChannel(p, masks.green) << 8 |
               UnpackChannel(p, masks.blue);
    }
  }
  return true;
}

}  // namespace TL50
