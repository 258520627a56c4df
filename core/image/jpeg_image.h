// JPEG files to and from the engine's pixel buffers (image_buffer.h),
// through the engine's file API. The decoder writes blue, green, red and
// 255 for every pixel; the encoder reads blue, green and red from each
// 4-byte pixel and ignores the fourth byte.
//
// libjpeg's errors and warnings go to the log in its own words (a file cut
// short loads and logs the premature-end warning). Each call keeps its
// codec state to itself, so any thread may read or write.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"

namespace TL50 {

// The decoder's memory limit.
constexpr long kJpegMemoryLimit = 16 * 1024 * 1024;

// Give the pixels back with FreeImagePixels.
bool LoadJpeg(const TString& fileName, uint32_t** pixels, int32_t* width, int32_t* height);

// quality 0..1 (libjpeg's quality is quality x 100, truncated); pitch in
// bytes between rows.
bool SaveJpeg(const TString& fileName, float quality, int32_t width, int32_t height, int32_t pitch,
              const void* pixels);

}  // namespace TL50
