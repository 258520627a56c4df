// Building an effect from a model file's effect message.
#pragma once

#include "core/base/tstring.h"
#include "core/effect/effect.h"

namespace TL50 {

// The effect class the message marks, after it has read the message. The
// first present part decides: inking, toon shading, 3D, 2D, then the plain
// settings (a TEffect). A message holding only textured settings, or
// nothing, gives an empty handle. contextPath is the model file's path.
TEffectHandle CreateEffectFromMessage(const TString& contextPath,
                                      const TlProtoBuf::Effect& message);

}  // namespace TL50
