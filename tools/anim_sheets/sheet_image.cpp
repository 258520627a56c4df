/*
 * Draws into a TImage with clipped rectangle fills, a small bitmap font made of those fills, and
 * one colour per frame spread around the hue wheel.
 */
#include "tools/anim_sheets/sheet_image.h"

#include <cmath>
#include <string>

namespace AnimSheets {

namespace {

// Rows of the digits 0-9, three bits a row, the high bit left.
const uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

}  // namespace

// Clips per pixel: the parts off the image are skipped, and a w or h of zero or less draws
// nothing.
void TImage::Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
  for (int32_t row = y; row < y + h; ++row) {
    for (int32_t column = x; column < x + w; ++column) {
      if (row >= 0 && row < height && column >= 0 && column < width) At(column, row) = color;
    }
  }
}

void TImage::DrawNumber(int32_t x, int32_t y, int32_t number, int32_t scale, uint32_t color) {
  const std::string digits = std::to_string(number);
  for (char digit : digits) {
    const uint8_t* rows = kDigits[digit - '0'];
    for (int32_t row = 0; row < 5; ++row) {
      for (int32_t column = 0; column < 3; ++column) {
        // 4 >> column tests bits 2, 1 and 0 in turn, which puts each row's high bit in the left
        // column.
        if (rows[row] & (4 >> column)) Fill(x + column * scale, y + row * scale, scale, scale, color);
      }
    }
    // Advances by three font pixels of digit plus one of gap.
    x += 4 * scale;
  }
}

uint32_t FrameColor(int32_t index, int32_t count) {
  // Converts HSV to RGB at value 0.85 and saturation 0.7: index 0 of 8 gives 0xFFD94141, and index
  // 4 of 8 gives 0xFF41D9D9.
  const double hue = 6.0 * index / count;
  const double f = hue - std::floor(hue);
  const int sector = int(hue) % 6;
  const double v = 0.85, s = 0.7;
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double r = v, g = t, b = p;
  switch (sector) {
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    case 5: r = v; g = p; b = q; break;
    default: break;
  }
  auto byte = [](double c) { return uint32_t(std::lround(c * 255)); };
  return 0xFF000000u | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

}  // namespace AnimSheets
