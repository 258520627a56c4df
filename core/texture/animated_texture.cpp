#include "core/texture/animated_texture.h"

namespace TL50 {

const void* TAnimatedTexture::GetClassId() {
  return reinterpret_cast<const void*>(&TAnimatedTexture::GetClassId);
}

TAnimatedTexture::~TAnimatedTexture() = default;

}  // namespace TL50
