#include "core/texture/draw_spec.h"

namespace TL50 {

TDrawSpec::TDrawSpec(float x, float y, float alphaValue, float scale, int32_t flagBits)
    : alpha(alphaValue), flags(flagBits) {
  if (scale != 1.0f) transform.Scale(scale);
  transform[2] = TVec3(x, y, 1.0f);
}

}  // namespace TL50
