// Where the image fixtures written by tools/image_fixtures live, and the
// pattern its plain images are filled with.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/tstring.h"

namespace TL50 {

// The fixture's engine file name ("::" and its path).
inline TString ImageFixture(const std::string& name) {
  return TString(("::" + std::string(TRELLIS_IMAGE_FIXTURE_DIR) + "/" + name).c_str());
}

inline std::string ImageFixturePath(const std::string& name) {
  return std::string(TRELLIS_IMAGE_FIXTURE_DIR) + "/" + name;
}

// Sample of channel c at (x, y) in the tool's pattern images (8-bit).
inline uint8_t FixturePattern(uint32_t x, uint32_t y, int c) {
  return uint8_t(x * 37u + y * 91u + uint32_t(c) * 53u + (x * y) % 7u);
}

// The 32-bit pixel (0xAARRGGBB) of the 8-bit RGB or RGBA pattern image.
inline uint32_t FixturePatternPixel(uint32_t x, uint32_t y, bool alpha) {
  const uint32_t a = alpha ? FixturePattern(x, y, 3) : 0xFF;
  return (a << 24) | (uint32_t(FixturePattern(x, y, 0)) << 16) |
         (uint32_t(FixturePattern(x, y, 1)) << 8) | FixturePattern(x, y, 2);
}

}  // namespace TL50
