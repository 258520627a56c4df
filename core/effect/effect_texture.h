// How effects name their textures in model files and find them again.
#pragma once

#include "core/base/tstring.h"
#include "core/texture/texture.h"

namespace TL50 {

// The name an effect message stores for the texture: the name it was made
// under.
TString GetEffectTextureName(TTexture& texture);

// The texture of a name stored in an effect message, loaded by GetTexture
// (the cached one, else a new one queued for loading): first the name
// beside the model file (the folder part of baseName, "/" and the name;
// with no folder just "/" and the name), then the name alone. Empty when
// neither gives a texture.
TTextureHandle FindEffectTexture(const TString& baseName, const TString& name);

}  // namespace TL50
