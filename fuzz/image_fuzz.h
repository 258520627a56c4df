// Runs one of the image readers over the fuzzer's bytes as a memory file,
// the way the engine loads images from packs and memory, with the size cap
// lowered so that a header claiming a huge image fails at once.
//
// The seeds in fuzz/corpus/png_image, jpeg_image and jpeg2000_image are
// copies of fixtures that tools/image_fixtures writes (the ".jp2" and
// ".j2k" ones converted from its PNG sources by opj_compress).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/file/asset_map.h"
#include "core/image/image_buffer.h"

// A cap of 4096 x 4096 pixels, a 64 MiB buffer at most.
constexpr int64_t kFuzzMaxImagePixels = int64_t(4096) * 4096;

template <class TReader>
void DecodeFuzzInput(const char* name, const uint8_t* data, size_t size, TReader read,
                     int64_t maxPixels = kFuzzMaxImagePixels) {
  TL50::SetMaxImagePixels(maxPixels);
  TL50::RegisterMemoryFile(name, size == 0 ? reinterpret_cast<const uint8_t*>("") : data, uint32_t(size));
  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  if (read(name, &pixels, &width, &height)) {
    if (pixels == nullptr || width <= 0 || height <= 0 || int64_t(width) * height > maxPixels) {
      __builtin_trap();
    }
    // Every pixel of the buffer is there to be read.
    volatile uint32_t sum = 0;
    for (int64_t i = 0; i < int64_t(width) * height; i += 97) sum = sum + pixels[i];
    sum = sum + pixels[int64_t(width) * height - 1];
  } else if (pixels != nullptr) {
    __builtin_trap();
  }
  TL50::FreeImagePixels(pixels, name);
}
