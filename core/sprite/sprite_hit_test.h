// The pixel-exact part of the sprite hit test: the sprite is drawn into a
// 4 x 4 render target so that the point lands on pixel (1, 1), and that
// pixel's alpha is read back. The target is made on the first test and kept
// while any sprite lives, so repeated tests allocate nothing.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base/rect.h"
#include "core/texture/draw_spec.h"

namespace TL50 {

class TSprite;

// Whether the pixel the sprite draws at the point has at least the alpha
// threshold; false when the render-target pass or the read-back fails. In a
// 16-bit display mode thresholds above 240 count as 240.
bool HitTestPixel(TSprite& sprite, const TPoint& point, const TDrawSpec& parentSpec, int32_t alphaThreshold,
                  int32_t depth);

// Lets the target go (the last sprite has gone).
void ReleaseSpriteHitTarget();

}  // namespace TL50
