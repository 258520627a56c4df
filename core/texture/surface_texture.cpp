#include "core/texture/surface_texture.h"

namespace TL50 {

const void* TSurfaceTexture::GetClassId() {
  return reinterpret_cast<const void*>(&TSurfaceTexture::GetClassId);
}

TSurfaceTexture::~TSurfaceTexture() = default;

}  // namespace TL50
