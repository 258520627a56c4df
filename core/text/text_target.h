// The texture services the glyph rasteriser uses: the calibration's render
// target, and locking a target texture's pixels for blending. Main thread
// only.
#pragma once

#include <cstdint>

#include "core/text/mini_vec_draw.h"
#include "core/texture/texture.h"

namespace TL50 {

// An 800 x 512 render-target texture for the calibration; empty when none
// can be made.
TTextureHandle CreateCalibrationTarget();

// Locks the texture's pixels (a TLockMode) and describes them; false when
// the texture cannot be locked.
bool LockTargetPixels(const TTextureHandle& texture, int32_t mode, TGlyphPixels* pixels);
void UnlockTargetPixels(const TTextureHandle& texture);

}  // namespace TL50
