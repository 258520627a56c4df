// How the glyph rasteriser blends one span into a locked target's pixels
// (blue, green, red, alpha bytes; the colour as 0xAARRGGBB):
//   default: each colour channel (source x a + destination x (255 - a)) / 255,
//            the destination's alpha kept;
//   replace: the pixels become the span's colour and alpha;
//   accumulate (a not 0): alpha min(255, a + destination alpha), each channel
//            (source x a + destination x destination alpha) / (a + destination alpha).
// Pixels x0 .. x1 - 1 of the row; whatever lies outside the target is left out.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/text/mini_vec_draw.h"

namespace TL50 {

enum class TSpanBlend { kDefault, kReplace, kAccumulate };

inline void BlendSpan(const TGlyphPixels& target, TSpanBlend blend, int32_t x0, int32_t x1,
                      int32_t row, uint32_t colour) {
  if (row < 0 || row >= target.height) return;
  x0 = std::max(0, x0);
  x1 = std::min(target.width, x1);
  if (x1 <= x0) return;
  uint32_t* pixel = reinterpret_cast<uint32_t*>(target.bytes + size_t(row) * size_t(target.pitch)) + x0;
  uint32_t* const end = pixel + (x1 - x0);
  const uint32_t a = colour >> 24;
  if (blend == TSpanBlend::kReplace) {
    std::fill(pixel, end, colour);
  } else if (blend == TSpanBlend::kAccumulate) {
    if (a == 0) return;
    for (; pixel != end; ++pixel) {
      const uint32_t d = *pixel;
      const uint32_t da = d >> 24;
      const uint32_t sum = a + da;
      const uint32_t blue = ((colour & 0xFF) * a + (d & 0xFF) * da) / sum;
      const uint32_t green = (((colour >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * da) / sum;
      const uint32_t red = (((colour >> 16) & 0xFF) * a + ((d >> 16) & 0xFF) * da) / sum;
      *pixel = (std::min(255u, sum) << 24) | (red << 16) | (green << 8) | blue;
    }
  } else if (a == 255) {
    // (source x 255 + destination x 0) / 255 is the source.
    for (; pixel != end; ++pixel) *pixel = (*pixel & 0xFF000000u) | (colour & 0x00FFFFFFu);
  } else if (a != 0) {
    // Red and blue side by side in 16-bit lanes, then green; each lane's
    // sum / 255 exactly, as (v + 1 + (v >> 8)) >> 8 for v up to 255 x 255.
    const uint32_t sourceRedBlue = (colour & 0x00FF00FFu) * a;
    const uint32_t sourceGreen = ((colour >> 8) & 0xFFu) * a;
    const uint32_t keep = 255 - a;
    for (; pixel != end; ++pixel) {
      const uint32_t d = *pixel;
      uint32_t redBlue = sourceRedBlue + (d & 0x00FF00FFu) * keep;
      redBlue = ((redBlue + 0x00010001u + ((redBlue >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
      uint32_t green = sourceGreen + ((d >> 8) & 0xFFu) * keep;
      green = (green + 1 + (green >> 8)) >> 8;
      *pixel = (d & 0xFF000000u) | redBlue | (green << 8);
    }
  }
}

}  // namespace TL50
