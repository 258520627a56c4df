/*
 * Checks HSL-to-RGB conversion and the round trip between the float TColor and the packed 32-bit
 * ARGB TPackedColor. The packed form keeps the low byte of each channel, and converting a float
 * colour clamps each channel into 0..255.
 */
#include "core/base/color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace TL50 {
namespace {

TEST(ColorTest, HslToRgb) {
  // Grey for any hue when unsaturated.
  for (float hue : {0.0f, 0.25f, 0.9f}) {
    // The arguments are hue, saturation, lightness and alpha; with zero saturation every channel
    // equals the lightness.
    TColor grey = HslToRgb(hue, 0.0f, 0.3f, 0.5f);
    EXPECT_EQ(grey, TColor(0.3f, 0.3f, 0.3f, 0.5f)) << hue;
  }
  TColor red = HslToRgb(0.0f, 1.0f, 0.5f, 1.0f);
  EXPECT_EQ(red.r, 1.0f);
  EXPECT_EQ(red.g, 0.0f);
  EXPECT_NEAR(red.b, 0.0f, 0.000001f);
  EXPECT_EQ(red.a, 1.0f);
  // A hue of one third lands on pure green.
  EXPECT_EQ(HslToRgb(0.33333334f, 1.0f, 0.5f, 1.0f), TColor(0, 1, 0, 1));
  // A hue of 1.0 wraps round to the same red as 0.0.
  EXPECT_EQ(HslToRgb(1.0f, 1.0f, 0.5f, 1.0f), red);

  // Light and dark branches of the lightness formula.
  TColor pale = HslToRgb(0.0f, 1.0f, 0.75f, 1.0f);
  // Lightness 0.75 takes the light branch: red stays full and green rises to 0.5.
  EXPECT_FLOAT_EQ(pale.r, 1.0f);
  EXPECT_FLOAT_EQ(pale.g, 0.5f);
  TColor dark = HslToRgb(0.0f, 1.0f, 0.25f, 1.0f);
  EXPECT_FLOAT_EQ(dark.r, 0.5f);
  EXPECT_FLOAT_EQ(dark.g, 0.0f);
}

TEST(ColorTest, PackingAndUnpacking) {
  // 0.5 packs to 0x7F, not 0x80.
  EXPECT_EQ(TPackedColor(TColor(1.0f, 0.5f, 0.0f, 1.0f)).argb, 0xFFFF7F00u);
  EXPECT_EQ(TPackedColor().argb, 0u);
  // Only the low byte of each argument is kept: 0x112 gives red 0x12 and the last argument, 0x478,
  // gives alpha 0x78.
  EXPECT_EQ(TPackedColor(0x112, 0x234, 0x356, 0x478).argb, 0x78123456u);

  TPackedColor packed(0x80FF4020u);
  EXPECT_EQ(packed.GetAlpha(), 0x80u);
  EXPECT_EQ(packed.GetRed(), 0xFFu);
  EXPECT_EQ(packed.GetGreen(), 0x40u);
  EXPECT_EQ(packed.GetBlue(), 0x20u);
  // 0x1FF keeps only its low byte, 0xFF.
  packed.SetAlpha(0x1FF);
  EXPECT_EQ(packed.argb, 0xFFFF4020u);

  EXPECT_EQ(TColor(TPackedColor(0xFFFF0000u)), TColor(1, 0, 0, 1));
  EXPECT_EQ(TPackedColor(TColor(TPackedColor(0x80FF4020u))).argb, 0x80FF4020u);

  TColor c;
  // The alpha byte 51 becomes 51 / 255 = 0.2.
  c.SetRgb(0xFF8000, 51);
  EXPECT_EQ(c, TColor(1.0f, 128 / 255.0f, 0.0f, 0.2f));
  c.SetBytes(0, 255, 0, 255);
  EXPECT_EQ(c, TColor(0, 1, 0, 1));

  // Out-of-range channels are clamped rather than wrapped.
  float nan = std::numeric_limits<float>::quiet_NaN();
  // -0.5 and NaN become 0, while 2.0 and 1e30 become 0xFF.
  EXPECT_EQ(TPackedColor(TColor(-0.5f, 2.0f, nan, 1e30f)).argb, 0xFF00FF00u);
}

}  // namespace
}  // namespace TL50
