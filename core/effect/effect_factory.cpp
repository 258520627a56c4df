/*
 * Builds an effect of the class that a model-file effect message names, then lets that effect read
 * the whole message. The tests run from the most derived kind down, so inking is tried before 3D,
 * and an inking effect's WriteMessage also writes the 3D settings.
 */
#include "core/effect/effect_factory.h"

#include "core/base/debug_log.h"
#include "core/effect/effect_2d.h"
#include "core/effect/effect_3d.h"
#include "core/effect/inking_effect.h"
#include "core/effect/toon_shading_effect.h"
#include "core/model/proto/effect.pb.h"

namespace TL50 {

TEffectHandle CreateEffectFromMessage(const TString& baseName,
                                      const TlProtoBuf::Effect& message) {
  TEffectHandle effect;
  if (message.has_inking_effect()) {
    effect = TInkingEffect::Create();
  } else if (message.has_toon_shading_effect()) {
    effect = TToonShadingEffect::Create();
  } else if (message.has_effect3d()) {
    effect = T3dEffect::Create();
  } else if (message.has_effect2d()) {
    effect = T2dEffect::Create();
  } else if (message.has_basic_effect()) {
    // The effect is neither created nor read: the handle stays empty, as it does for a message
    // with no known part.
    WriteLogLine("An un-subclassed TBasicEffect was found in the p3d file.  TBasicEffects "
                 "cannot be instantiated.");
    return effect;
  } else if (message.has_abstract_effect()) {
    effect = TEffect::Create();
  } else {
    return effect;
  }
  effect->ReadMessage(baseName, message);
  return effect;
}

}  // namespace TL50
