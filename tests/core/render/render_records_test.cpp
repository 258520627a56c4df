/*
 * Checks the plain records behind drawing without a renderer instance: a render state reset to its
 * unset markers, lights and materials compared field by field, and the four vertices of a sprite
 * quad built with packed colours and transformed corners.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/render/quad_vertices.h"
#include "core/render/render_state.h"
#include "core/texture/null_texture.h"

namespace TL50 {
namespace {

// Non-default values are stored first, so the checks show that Reset overwrites fields rather than
// finding them untouched.
TEST(RenderState, ResetMarksEveryFieldUnset) {
  TRenderState state;
  state.blendMode = 3;
  state.depthTest = 1;
  state.lights.resize(2);
  state.ambientColor = TColor(0.5f, 0.5f, 0.5f, 1.0f);
  state.Reset();

  const int32_t ints[] = {state.shadingMode, state.blendMode, state.textureFilter, state.cullMode,
                          state.alphaReference, state.addressModes[0][0],
                          state.addressModes[7][1]};
  for (int32_t value : ints) EXPECT_EQ(value, -1);
  for (int32_t value : {state.depthWrite, state.depthTest, state.colorWrite, state.alphaWrite}) {
    EXPECT_EQ(value, kRenderSwitchUnset);
  }
  EXPECT_EQ(state.texture, GetNullTexture());
  EXPECT_EQ(state.rampTexture, GetNullTexture());
  EXPECT_TRUE(state.lights.empty());
  EXPECT_EQ(state.ambientColor, TColor(0.5f, 0.5f, 0.5f, -1.0f));  // only the alpha
  EXPECT_EQ(state.material.ambient.a, -100.0f);
}

// Before each single-field change, b is copied back from a, so each EXPECT_NE depends on that one
// field alone.
TEST(RenderState, LightsCompareEveryFieldAttenuationsBitForBit) {
  TLight a;
  TLight b;
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.range, 1.8446743e19f);
  EXPECT_EQ(a.diffuse, TColor(1, 1, 1, 0));
  b.attenuation1 = 0.5f;
  EXPECT_NE(a, b);
  b = a;
  b.attenuation2 = -0.0f;  // equal as a value, not as bits
  EXPECT_NE(a, b);
  b = a;
  b.enabled = false;
  EXPECT_NE(a, b);

  TMaterial m;
  TMaterial n;
  EXPECT_TRUE(MaterialsEqual(m, n));
  n.power = 1.0f;
  EXPECT_FALSE(MaterialsEqual(m, n));
}

// Alpha is clamped to the range 0 to 1 and then scaled by 255 and truncated, so 0.999 gives 254.
// Colour channels are not clamped and keep only their low byte: 1.5 × 255 = 382.5, which truncates
// to 382, and 382 − 256 = 126. Likewise 0.5 gives 127.
TEST(QuadVertices, AlphaIsClampedAndColoursKeepTheirLowByte) {
  struct Case {
    float alpha;
    float red;
    uint32_t expectedAlpha;
    uint32_t expectedRed;
  };
  const Case cases[] = {
      {1.0f, 1.0f, 255, 255}, {1.5f, 1.5f, 255, 126}, {-0.2f, 0.0f, 0, 0}, {0.999f, 0.5f, 254, 127},
  };
  const TVec2 corners[4] = {TVec2(0, 0), TVec2(1, 0), TVec2(1, 1), TVec2(0, 1)};
  // Only the top-left and bottom-right texture coordinates are given, and the builder spreads them
  // over the four corners.
  const TVec2 uv[2] = {TVec2(0, 0), TVec2(1, 1)};
  for (const Case& c : cases) {
    TSpriteVertex out[4];
    BuildPlainQuadVertices(out, corners, uv, c.alpha, TColor(c.red, 0, 0, 1));
    // Only the first vertex is checked.
    const TPackedColor color(out[0].color);
    EXPECT_EQ(color.GetAlpha(), c.expectedAlpha) << c.alpha;
    EXPECT_EQ(color.GetRed(), c.expectedRed) << c.red;
  }
}

// Scaling by 2 and then translating by (10, 20) moves the corner (4, 0) to (18, 20). The corners
// are overwritten with these results. The vertex positions also add the offset (100, 0) and get
// depth 0.1. The two UV corners are expanded in the same winding as the corners.
TEST(QuadVertices, TransformedCornersAreWrittenBackAndMovedByTheOffset) {
  TVec2 corners[4] = {TVec2(0, 0), TVec2(4, 0), TVec2(4, 2), TVec2(0, 2)};
  const TVec2 uv[2] = {TVec2(0.25f, 0.5f), TVec2(0.75f, 1.0f)};
  TMat3 matrix;
  matrix.Scale(2.0f);
  matrix[2] = TVec3(10, 20, 1);  // translation
  TSpriteVertex out[4];
  BuildQuadVertices(TVec2(100, 0), out, corners, uv, matrix, 1.0f, TColor(1, 1, 1, 1));

  const TVec2 expectedCorners[4] = {TVec2(10, 20), TVec2(18, 20), TVec2(18, 24), TVec2(10, 24)};
  const TVec2 expectedUv[4] = {TVec2(0.25f, 0.5f), TVec2(0.75f, 0.5f), TVec2(0.75f, 1.0f),
                               TVec2(0.25f, 1.0f)};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(corners[k], expectedCorners[k]) << k;  // without the offset
    EXPECT_EQ(out[k].position, TVec3(expectedCorners[k] + TVec2(100, 0), 0.1f)) << k;
    EXPECT_EQ(out[k].texCoord, expectedUv[k]) << k;
  }
}

}  // namespace
}  // namespace TL50
