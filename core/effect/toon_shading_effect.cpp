/*
 * Draws with toon shading. Apply sends the ramp and colour textures, the lights, the optional
 * ambient colour, the material and the toon mode to the implementation, then returns what
 * TEffect::Apply gives for the base settings. Messages store the two texture names, the ambient
 * switch and colour, and the material in the toon-shading part, followed by the base TEffect
 * settings; no 3D-effect settings are involved.
 */
#include "core/effect/toon_shading_effect.h"

#include "core/effect/effect_3d.h"
#include "core/model/message_convert.h"
#include "core/model/proto/effect.pb.h"
#include "core/render/renderer_impl.h"
#include "core/render/renderer_state.h"
#include "core/texture/surface_texture.h"

namespace TL50 {

TToonShadingEffectHandle TToonShadingEffect::Create() {
  return TToonShadingEffectHandle(new TToonShadingEffect());
}

TToonShadingEffect::TToonShadingEffect() {
  // Every own light starts disabled, so until SetLight enables one, all three slots come from the
  // scene.
  for (TLight& light : mLights) light.enabled = false;
  SetDefaults();
}

TToonShadingEffect::~TToonShadingEffect() = default;

const void* TToonShadingEffect::GetClassId() {
  return reinterpret_cast<const void*>(&TToonShadingEffect::GetClassId);
}

TEffectHandle TToonShadingEffect::Clone() const { return TEffectHandle(new TToonShadingEffect(*this)); }

bool TToonShadingEffect::Apply(TRendererImpl& impl, TRendererState& state) {
  impl.SetRampTexture(mRampTexture);
  impl.SetTexture(state.SetTexture(mTexture));
  // Three own lights fill three slots: for example, one enabled own light leaves slots 1 and 2 to
  // the first two enabled scene lights, while slot 3, which 3D effects fill, keeps whatever an
  // earlier draw left there.
  ApplyEffectLights(impl, mLights.data(), kLightCount, state.GetSceneState(), kLightCount);
  // With the own ambient off, no ambient colour is sent at all.
  if (mUseOwnAmbient) impl.SetAmbientColor(mAmbientColor);
  impl.SetMaterial(mMaterial);
  impl.SetShadingMode(kShadingToon);
  return TEffect::Apply(impl, state);
}

void TToonShadingEffect::WriteMessage(TlProtoBuf::Effect* message) const {
  TlProtoBuf::ToonShadingEffect* settings = message->mutable_toon_shading_effect();
  // A missing texture writes no name, and reading such a message leaves that handle untouched.
  if (mTexture) settings->set_texture(mTexture->GetFileName().CStr());
  if (mRampTexture) settings->set_shading_texture(mRampTexture->GetFileName().CStr());
  settings->set_use_ambient(mUseOwnAmbient);
  ColorToMessage(mAmbientColor, settings->mutable_ambient());
  MaterialToMessage(mMaterial, settings->mutable_material());
  TEffect::WriteMessage(message);
}

void TToonShadingEffect::ReadMessage(const TString& baseName, const TlProtoBuf::Effect& message) {
  const TlProtoBuf::ToonShadingEffect& settings = message.toon_shading_effect();
  // baseName goes only to TEffect::ReadMessage; these names are not tried beside the model as
  // FindEffectTexture does.
  if (settings.has_texture()) mTexture = ::TL50::GetTexture(MessageText(settings.texture()));
  if (settings.has_shading_texture()) mRampTexture = ::TL50::GetTexture(MessageText(settings.shading_texture()));
  // Unlike the textures, these three are set even when the message lacks them, taking the protobuf
  // defaults.
  SetUseOwnAmbient(settings.use_ambient());
  SetAmbientColor(ColorFromMessage(settings.ambient()));
  SetMaterial(MaterialFromMessage(settings.material()));
  TEffect::ReadMessage(baseName, message);
}

}  // namespace TL50
