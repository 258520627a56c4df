// PNG files to and from the engine's pixel buffers (image_buffer.h), read
// and written through the engine's file API, so images load from disk, pack
// files and memory files alike.
//
// Failures answer false (the pixel pointer null) without a log line, except
// a header whose size is refused (image_buffer.h). Each call keeps its codec
// state to itself, so any thread may read or write.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"

namespace TL50 {

// Reads the file as 32-bit pixels: 16-bit samples stripped to 8, palettes
// and low bit depths expanded, a tRNS chunk turned into alpha, grey made
// RGB, gamma corrected from a gAMA chunk's value to 2.2, opaque images
// given alpha 255. hasAlpha tells whether the file has an alpha channel (a
// palette with tRNS counts). Give the pixels back with FreeImagePixels.
bool LoadPng(const TString& fileName, uint8_t** pixels, int32_t* width, int32_t* height,
             int32_t* channels, bool* hasAlpha);
bool LoadPngFile(const TString& fileName, uint32_t** pixels, int32_t* width, int32_t* height,
                 bool* hasAlpha);

// Writes 32-bit pixels (pitch in bytes between rows) as an 8-bit RGBA PNG.
bool SavePng(const TString& fileName, const void* pixels, int32_t width, int32_t height,
             int32_t pitch);
// SavePng; the quality is there for the caller's symmetry with SaveJpeg and
// is ignored.
bool SavePngFile(const TString& fileName, float quality, int32_t width, int32_t height,
                 int32_t pitch, const void* pixels);

}  // namespace TL50
