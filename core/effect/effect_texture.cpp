#include "core/effect/effect_texture.h"

#include "core/texture/surface_texture.h"

namespace TL50 {

TString GetEffectTextureName(TTexture& texture) { return texture.GetFileName(); }

TTextureHandle FindEffectTexture(const TString& baseName, const TString& name) {
  int32_t slash = baseName.FindChar('/', kFindReverse);
  TString besideModel = slash >= 0 ? baseName.Substring(0, slash) : TString("");
  besideModel.Append("/");
  besideModel.Append(name);
  // The picture beside the model wins when there is one.
  return GetTexture(HasTexture(besideModel) ? besideModel : name);
}

}  // namespace TL50
