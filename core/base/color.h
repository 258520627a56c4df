// Colours as four floats for arithmetic (tints, fades, particles, materials)
// and as one 32-bit 0xAARRGGBB word, the layout of vertex and texture colours
// (in memory, little-endian: blue, green, red, alpha).
#pragma once

#include <cstdint>

namespace TL50 {

struct TPackedColor;

// r, g, b, a, each meant to lie in 0..1; laid out like TVec4 (x, y, z, w).
struct TColor {
  float r;
  float g;
  float b;
  float a;

  constexpr TColor() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
  constexpr TColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  // Each byte of the packed colour over 255.
  explicit TColor(const TPackedColor& packed);

  // Four byte values (0..255), each over 255.
  void SetBytes(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);
  // A 0xRRGGBB value (higher bits ignored) and a separate alpha byte.
  void SetRgb(uint32_t rgb, uint32_t alpha);

  constexpr bool operator==(const TColor& c) const {
    return r == c.r && g == c.g && b == c.b && a == c.a;
  }
  constexpr bool operator!=(const TColor& c) const { return !(*this == c); }
};

struct TPackedColor {
  uint32_t argb;  // alpha bits 24-31, red 16-23, green 8-15, blue 0-7

  constexpr TPackedColor() : argb(0) {}
  constexpr TPackedColor(uint32_t word) : argb(word) {}
  // Only the low 8 bits of each value are used.
  constexpr TPackedColor(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
      : argb(((alpha & 0xFFu) << 24) | ((red & 0xFFu) << 16) | ((green & 0xFFu) << 8) |
             (blue & 0xFFu)) {}
  // Each channel times 255, truncated; a channel outside 0..1 (or NaN) is
  // clamped into it first.
  explicit TPackedColor(const TColor& color);

  constexpr uint32_t GetAlpha() const { return argb >> 24; }
  constexpr uint32_t GetRed() const { return (argb >> 16) & 0xFFu; }
  constexpr uint32_t GetGreen() const { return (argb >> 8) & 0xFFu; }
  constexpr uint32_t GetBlue() const { return argb & 0xFFu; }
  void SetAlpha(uint32_t alpha) { argb = (argb & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24); }
};

// The colour of hue, saturation and lightness (each 0..1; a hue just outside
// 0..1 wraps once) with the given alpha, in single precision.
TColor HslToRgb(float hue, float saturation, float lightness, float alpha);

}  // namespace TL50
