#include "core/effect/effect_factory.h"

#include "core/base/debug_log.h"
#include "core/effect/effect_2d.h"
#include "core/model/proto/effect.pb.h"

namespace TL50 {

TEffectHandle CreateEffectFromMessage(const TString& contextPath,
                                      const TlProtoBuf::Effect& message) {
  TEffectHandle effect;
  if (message.has_inking_effect() || message.has_toon_shading_effect() ||
      message.has_effect3d()) {
    // The lit 3D effects are not part of the engine yet.
    WriteLogLine("CreateEffectFromMessage: the model file asks for a 3D effect, which this "
                 "engine cannot build yet.");
    return effect;
  }
  if (message.has_effect2d()) {
    effect = T2dEffect::Create();
  } else if (message.has_basic_effect()) {
    WriteLogLine("An un-subclassed TBasicEffect was found in the p3d file.  TBasicEffects "
                 "cannot be instantiated.");
    return effect;
  } else if (message.has_abstract_effect()) {
    effect = TEffect::Create();
  } else {
    return effect;
  }
  effect->ReadMessage(contextPath, message);
  return effect;
}

}  // namespace TL50
