/*
 * Implements lit 3D drawing: the effect adds a material, a shading mode, an optional own ambient
 * colour and its own lights to the textured settings, and Apply pushes them after the base states.
 * Lights reach the device through ApplyEffectLights, which fills slots first from the effect and
 * then from the scene. SetEffectChainLight sets one light index on every lit effect in a chain.
 */
#include "core/effect/effect_3d.h"

#include "core/asset/kind_cast.h"
#include "core/effect/effect_message_values.h"
#include "core/effect/toon_shading_effect.h"
#include "core/model/message_convert.h"
#include "core/model/proto/effect.pb.h"
#include "core/render/renderer.h"
#include "core/render/renderer_impl.h"
#include "core/render/renderer_state.h"

namespace TL50 {

void SetEffectChainLight(const TEffectHandle& first, int32_t index, const TLight& light) {
  for (TEffectHandle effect = first; effect; effect = effect->GetNext()) {
    // Effects of neither kind are passed over, and the walk continues to the end of the chain.
    if (auto lit = KindCast<T3dEffect>(effect)) lit->SetLight(index, light);
    if (auto toon = KindCast<TToonShadingEffect>(effect)) toon->SetLight(index, light);
  }
}

void ApplyEffectLights(TRendererImpl& impl, const TLight* ownLights, int32_t ownCount, const TRenderState& scene,
                       int32_t slotCount) {
  int32_t slot = 0;
  // Disabled lights take no slot: with own lights 0 and 2 enabled and 4 slots, they fill slots 0
  // and 1, the first two enabled scene lights fill 2 and 3, and any further scene light is
  // dropped.
  for (int32_t i = 0; i < ownCount && slot < slotCount; ++i) {
    if (ownLights[i].enabled) impl.SetLight(uint32_t(slot++), ownLights[i]);
  }
  for (const TLight& light : scene.lights) {
    if (slot >= slotCount) break;
    if (light.enabled) impl.SetLight(uint32_t(slot++), light);
  }
}

T3dEffectHandle T3dEffect::Create() { return T3dEffectHandle(new T3dEffect()); }

T3dEffect::T3dEffect() {
  // Starts with every own light off, so until SetLight is called the scene's lights fill all
  // slots.
  for (TLight& light : mLights) light.enabled = false;
  SetDefaults();
}

T3dEffect::~T3dEffect() = default;

const void* T3dEffect::GetClassId() { return reinterpret_cast<const void*>(&T3dEffect::GetClassId); }

TEffectHandle T3dEffect::Clone() const { return TEffectHandle(new T3dEffect(*this)); }

bool T3dEffect::Apply(TRendererImpl& impl, TRendererState& state) {
  // The base answer is kept and returned, so the 3D states are stored whether or not the renderer
  // will batch.
  const bool batched = TBasicEffect::Apply(impl, state);
  impl.SetMaterial(mMaterial);
  impl.SetShadingMode(mShadingMode);
  impl.SetAmbientColor(mUseOwnAmbient ? mAmbientColor : state.GetSceneState().ambientColor);
  ApplyEffectLights(impl, mLights.data(), kLightCount, state.GetSceneState(), kLightCount);
  return batched;
}

void T3dEffect::WriteMessage(TlProtoBuf::Effect* message) const {
  TBasicEffect::WriteMessage(message);
  TlProtoBuf::Effect3d* settings = message->mutable_effect3d();
  MaterialToMessage(mMaterial, settings->mutable_material());
  settings->set_use_ambient(mUseOwnAmbient);
  settings->set_shade_mode(kShadeModeInMessage.ToMessage(mShadingMode));
  ColorToMessage(mAmbientColor, settings->mutable_ambient());
}

void T3dEffect::ReadMessage(const TString& baseName, const TlProtoBuf::Effect& message) {
  TBasicEffect::ReadMessage(baseName, message);
  const TlProtoBuf::Effect3d& settings = message.effect3d();
  SetMaterial(MaterialFromMessage(settings.material()));
  SetUseOwnAmbient(settings.use_ambient());
  SetShadeMode(kShadeModeInMessage.FromMessage(settings.shade_mode()));
  SetAmbientColor(ColorFromMessage(settings.ambient()));
}

}  // namespace TL50
