// A texture as the hardware cursor image (main thread).
#pragma once

#include <cstdint>

#include "core/texture/texture.h"

namespace TL50 {

// Loads the texture when it is not loaded yet and makes level 0 of its
// device texture the cursor with the hot spot; an empty handle brings back
// the system arrow. Failures are logged ("ERROR setting cursor: ...").
void ShowCursorTexture(const TTextureHandle& texture, int32_t hotSpotX, int32_t hotSpotY);

}  // namespace TL50
