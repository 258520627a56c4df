// The draw state of one textured quad, passed down by sprites and windows
// to TTexture::Draw.
#pragma once

#include <cstdint>

#include "core/base/color.h"
#include "core/base/matrix.h"
#include "core/base/rect.h"
#include "core/base/vec.h"

namespace TL50 {

// Bits of TDrawSpec::flags.
enum TDrawFlags : int32_t {
  kDrawFlipHorizontal = 0x01,
  kDrawFlipVertical = 0x02,
  // Draw only the source rectangle of the image.
  kDrawSourceRect = 0x04,
  // The quad's top-left corner is minus the centre offset.
  kDrawExplicitCenter = 0x08,
  // Flips mirror inside the quad instead of around the draw position.
  kDrawFlipInside = 0x10,
  // The source is stored turned by a quarter turn in its surface.
  kDrawRotated = 0x20,
};

struct TDrawSpec {
  // Identity transform, centre (0, 0), colour (1, 1, 1, 1), alpha 1, an
  // empty source rectangle, no flags, blend mode -1.
  TDrawSpec() = default;
  // At a position: the identity scaled by the scale (when it is not 1) with
  // the position as translation; the rest as above, with the alpha and
  // flags given.
  TDrawSpec(float x, float y, float alpha, float scale, int32_t flags);

  // A child's draw state under its parent's (sprite trees): the child's, with the
  // transform child x parent, the alphas multiplied, the parent's flip bits
  // exclusive-or'ed into the flags and the parent's blend mode where the
  // child's is -1. Centre, colour and source rectangle stay the child's.
  static TDrawSpec Combine(const TDrawSpec& child, const TDrawSpec& parent);

  TMat3 transform;  // rows: x axis, y axis, translation; p' = p M
  TVec2 center;
  TColor color{1.0f, 1.0f, 1.0f, 1.0f};
  float alpha = 1.0f;
  TRect sourceRect;
  int32_t flags = 0;
  // -1: keep the current blend mode.
  int32_t blendMode = -1;
};

}  // namespace TL50
