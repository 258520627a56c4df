/*
 * Converts colours between four floats and one packed 32-bit word, and from hue, saturation and
 * lightness. Floats become bytes by truncation after clamping; bytes become floats by dividing by
 * 255.
 */
#include "core/base/color.h"

#include <cstddef>

#include "core/base/vec.h"

namespace TL50 {

// These asserts stop the build if TColor ever stops matching TVec4 field by field.
static_assert(sizeof(TColor) == sizeof(TVec4) && offsetof(TColor, r) == offsetof(TVec4, x) &&
                  offsetof(TColor, g) == offsetof(TVec4, y) &&
                  offsetof(TColor, b) == offsetof(TVec4, z) &&
                  offsetof(TColor, a) == offsetof(TVec4, w),
              "TColor and TVec4 share one layout");
static_assert(sizeof(TPackedColor) == 4, "TPackedColor is one 32-bit word");

TColor::TColor(const TPackedColor& packed) {
  SetBytes(packed.GetRed(), packed.GetGreen(), packed.GetBlue(), packed.GetAlpha());
}

void TColor::SetBytes(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
  r = static_cast<float>(red & 0xFFu) / 255.0f;
  g = static_cast<float>(green & 0xFFu) / 255.0f;
  b = static_cast<float>(blue & 0xFFu) / 255.0f;
  a = static_cast<float>(alpha & 0xFFu) / 255.0f;
}

void TColor::SetRgb(uint32_t rgb, uint32_t alpha) {
  // SetBytes keeps only the low byte of each shifted value, so 0x336699 gives 0x33, 0x66 and 0x99.
  SetBytes(rgb >> 16, rgb >> 8, rgb, alpha);
}

namespace {

// channel * 255 truncated towards zero, kept inside 0..255 so that a stray
// value cannot overflow the conversion.
uint32_t ChannelByte(float channel) {
  // A NaN fails every comparison, so testing with "not greater than" maps it to 0.
  if (!(channel > 0.0f)) return 0;  // also NaN
  if (channel >= 1.0f) return 255;
  // 0.5 * 255 = 127.5 truncates to 127.
  return static_cast<uint32_t>(channel * 255.0f);
}

float HueToChannel(float p, float q, float t) {
  if (t < 0.0f) {
    t += 1.0f;
  } else if (t > 1.0f) {
    t -= 1.0f;
  }
  // The three pieces ramp from p up to q over the first sixth, hold q until one half, then ramp
  // back down to p by two thirds.
  if (t < 0.16666667f) return p + (q - p) * 6.0f * t;
  if (t < 0.5f) return q;
  if (t < 0.6666667f) return p + (q - p) * 6.0f * (0.6666667f - t);
  return p;
}

}  // namespace

TPackedColor::TPackedColor(const TColor& color)
    : TPackedColor(ChannelByte(color.r), ChannelByte(color.g), ChannelByte(color.b),
                   ChannelByte(color.a)) {}

TColor HslToRgb(float hue, float saturation, float lightness, float alpha) {
  // With saturation 0, q = p = lightness, so all three channels equal the lightness, a grey.
  float q = lightness < 0.5f ? lightness * (1.0f + saturation)
                             : lightness + saturation - lightness * saturation;
  float p = 2.0f * lightness - q;
  return TColor(HueToChannel(p, q, hue + 0.33333334f), HueToChannel(p, q, hue),
                HueToChannel(p, q, hue - 0.33333334f), alpha);
}

}  // namespace TL50
