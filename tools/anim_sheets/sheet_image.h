// Images of the sheet tool: 32-bit pixels 0xAARRGGBB, rows top first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace AnimSheets {

struct TImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;

  TImage(int32_t w, int32_t h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  uint32_t& At(int32_t x, int32_t y) { return pixels[size_t(y) * width + x]; }
  void Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color);
  // A decimal number in a 3x5 pixel font, each font pixel scale x scale,
  // its top-left corner at (x, y).
  void DrawNumber(int32_t x, int32_t y, int32_t number, int32_t scale, uint32_t color);
};

// A colour of the frame's own: hues around the wheel.
uint32_t FrameColor(int32_t index, int32_t count);

}  // namespace AnimSheets
