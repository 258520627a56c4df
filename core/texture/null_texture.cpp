#include "core/texture/null_texture.h"

const void* TNullTexture::GetClassId() {
  return reinterpret_cast<const void*>(&TNullTexture::GetClassId);
}

namespace TL50 {

std::shared_ptr<TNullTexture> GetNullTexture() {
  // Deliberately never destroyed: render-state records in other static
  // objects may still hold it while the process exits.
  static auto* instance = new std::shared_ptr<TNullTexture>(std::make_shared<TNullTexture>());
  return *instance;
}

}  // namespace TL50
