// The pixel buffers the image readers hand out: width x height 32-bit
// pixels, rows top to bottom without gaps, each pixel the bytes blue, green,
// red, alpha (0xAARRGGBB read little-endian).
//
// A header is checked against the size cap before any pixel memory is
// allocated, so a damaged or hostile file cannot make a reader ask for
// gigabytes.
//
// Any thread.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"

namespace TL50 {

// The most pixels an image may have unless lowered: 16384 x 16384, far
// above any image the game ships (a 1 GiB pixel buffer).
constexpr int64_t kDefaultMaxImagePixels = int64_t(16384) * 16384;

// The current cap on width x height. Tests and fuzzers lower it so that a
// header claiming a huge image fails fast.
int64_t GetMaxImagePixels();
void SetMaxImagePixels(int64_t pixels);

// True when the size is positive on both sides and within the cap;
// otherwise writes "<reader>: <file> claims a <w>x<h> image, which is not
// loaded" to the log and answers false.
bool CheckImageSize(const char* reader, const TString& fileName, int64_t width, int64_t height);

// A zeroed pixel buffer of width x height 32-bit pixels, or null. Every
// reader's buffers come from here and are given back with FreeImagePixels.
uint32_t* AllocateImagePixels(int32_t width, int32_t height);

// Gives a decoded buffer back to the reader that made it; the file name
// tells which reader that was. Null is ignored.
void FreeImagePixels(void* pixels, const TString& fileName);

}  // namespace TL50
