// How effects name their textures in model files and find them again.
#pragma once

#include "core/base/tstring.h"
#include "core/texture/texture.h"

namespace TL50 {

// The name an effect message stores for the texture.
TString GetEffectTextureName(const TTexture& texture);

// The texture of a name stored in an effect message: first the name beside
// the model file (the folder part of contextPath, "/" and the name; with no
// folder just "/" and the name), then the name alone. Empty when neither
// gives a texture.
TTextureHandle FindEffectTexture(const TString& contextPath, const TString& name);

}  // namespace TL50
