/*
 * Builds a draw state from a position, and combines a child's draw state with its parent's.
 */
#include "core/texture/draw_spec.h"

namespace TL50 {

TDrawSpec::TDrawSpec(float x, float y, float alphaValue, float scale, int32_t flagBits)
    : alpha(alphaValue), flags(flagBits) {
  // The scale goes in before the translation row is written, so the position itself is not scaled.
  if (scale != 1.0f) transform.Scale(scale);
  transform[2] = TVec3(x, y, 1.0f);
}

TDrawSpec TDrawSpec::Combine(const TDrawSpec& child, const TDrawSpec& parent) {
  TDrawSpec combined = child;
  combined.transform = child.transform * parent.transform;
  combined.alpha = child.alpha * parent.alpha;
  // Matching flips cancel: a horizontally flipped child under a horizontally flipped parent ends
  // up unflipped.
  combined.flags = child.flags ^ (parent.flags & (kDrawFlipHorizontal | kDrawFlipVertical));
  if (child.blendMode == -1) combined.blendMode = parent.blendMode;
  return combined;
}

}  // namespace TL50
