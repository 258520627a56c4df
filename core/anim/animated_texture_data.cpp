/*
 * Fills an animated texture's frame list by looking up, in the asset manager, one texture per
 * frame under a name built from the file name.
 */
#include "core/anim/animated_texture_data.h"

#include "core/asset/asset_manager.h"
#include "core/asset/asset_options.h"
#include "core/asset/kind_cast.h"

namespace TL50 {

void TAnimatedTextureData::UseAtlasFrames() {
  TAssetManager* assets = GetAssetManager();
  // With no asset manager, frameTextures is left as it was.
  if (assets == nullptr) return;
  const TString base = StripAssetOptions(fileName);
  for (int32_t i = 0; i < GetFrameCount(); ++i) {
    frameTextures.push_back(
        KindCast<TTexture>(assets->FindAsset(TString::Format("%s[%d]", base.CStr(), i))));
  }
}

}  // namespace TL50
