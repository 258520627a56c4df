// Golden images for display tests: pictures read back from the device
// (32-bit words, bytes blue, green, red, alpha, rows top first) compared with
// small PNG files kept beside the tests, each channel within a tolerance.
//
// With TRELLIS_WRITE_GOLDEN=1 in the environment a missing or differing
// golden file is written from the picture instead (to be looked at and
// committed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TL50 {

struct TGoldenPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB

  uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// One 8-bit channel of a packed colour, from the bit it starts at.
inline uint8_t Channel(uint32_t color, int shift) { return uint8_t((color >> shift) & 0xFF); }

bool WritePng(const std::string& path, const TGoldenPicture& picture);
bool ReadPng(const std::string& path, TGoldenPicture* picture);

// Empty when the picture matches the golden file of that name (in the
// tests' golden folder) within the tolerance; else what differs.
std::string CompareWithGolden(const std::string& name, const TGoldenPicture& picture,
                              int tolerance);

}  // namespace TL50
