#include "core/texture/texture.h"

namespace TL50 {

const void* TTexture::GetClassId() { return reinterpret_cast<const void*>(&TTexture::GetClassId); }

TTexture::~TTexture() = default;

}  // namespace TL50
