#include "core/effect/effect_texture.h"

#include "core/asset/asset_manager.h"
#include "core/asset/kind_cast.h"

namespace TL50 {

namespace {

// The texture cached under the name.
TTextureHandle LookUpTexture(const TString& name) {
  TAssetManager* manager = GetAssetManager();
  if (manager == nullptr) return TTextureHandle();
  return KindCast<TTexture>(manager->FindAsset(name));
}

}  // namespace

TString GetEffectTextureName(const TTexture& /*texture*/) {
  // Textures do not report their names yet.
  return TString("");
}

TTextureHandle FindEffectTexture(const TString& contextPath, const TString& name) {
  int32_t slash = contextPath.FindChar('/', kFindReverse);
  TString besideModel = slash >= 0 ? contextPath.Substring(0, slash) : TString("");
  besideModel.Append("/");
  besideModel.Append(name);
  TTextureHandle texture = LookUpTexture(besideModel);
  if (!texture) texture = LookUpTexture(name);
  return texture;
}

}  // namespace TL50
