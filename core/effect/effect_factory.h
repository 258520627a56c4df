// Building an effect from a model file's effect message.
#pragma once

#include "core/base/tstring.h"
#include "core/effect/effect.h"

namespace TL50 {

// The effect class the message marks, after it has read the message. The
// first present part decides: inking, toon shading, 3D, 2D, then the plain
// settings (a TEffect). A message holding only textured settings, or
// nothing, gives an empty handle. baseName is the base name of the model
// file's container (model_object_key.h); only its folder part is used.
//
// Any thread (the model-file loaders call it on the loader thread).
TEffectHandle CreateEffectFromMessage(const TString& baseName,
                                      const TlProtoBuf::Effect& message);

}  // namespace TL50
