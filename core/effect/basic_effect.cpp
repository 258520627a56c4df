/*
 * Adds texture, filter and addressing to the base effect. Apply pushes filter and addressing for
 * stage 0 before the base states, and the message methods write or read these settings before
 * handing the message on to TEffect.
 */
#include "core/effect/basic_effect.h"

#include "core/effect/effect_message_values.h"
#include "core/effect/effect_texture.h"
#include "core/model/proto/effect.pb.h"
#include "core/render/renderer_impl.h"

namespace TL50 {

TBasicEffect::TBasicEffect() = default;

TBasicEffect::~TBasicEffect() = default;

const void* TBasicEffect::GetClassId() {
  return reinterpret_cast<const void*>(&TBasicEffect::GetClassId);
}

bool TBasicEffect::Apply(TRendererImpl& impl, TRendererState& state) {
  impl.SetTextureFilter(mTextureFilter);
  impl.SetTextureAddress(mTextureAddressU, mTextureAddressV, 0);
  return TEffect::Apply(impl, state);
}

void TBasicEffect::SetDefaults() {
  // Assigned directly rather than through SetSetting, so the defaults never set the change mark;
  // the filter keeps its value.
  mTextureAddressU = 1;
  mTextureAddressV = 1;
  TEffect::SetDefaults();
}

void TBasicEffect::SetTextureAddress(int32_t u, int32_t v) {
  SetSetting(mTextureAddressU, u);
  SetSetting(mTextureAddressV, v);
}

void TBasicEffect::WriteMessage(TlProtoBuf::Effect* message) const {
  TlProtoBuf::BasicEffect* settings = message->mutable_basic_effect();
  settings->set_filter(kFilterInMessage.ToMessage(mTextureFilter));
  settings->set_address_u(kAddressInMessage.ToMessage(mTextureAddressU));
  settings->set_address_v(kAddressInMessage.ToMessage(mTextureAddressV));
  // No texture field is written when there is no texture or its name comes back empty; reading
  // such a message leaves the texture as it was.
  if (mTexture) {
    const TString name = GetEffectTextureName(*mTexture);
    if (name.IsNotEmpty()) settings->set_texture(name.CStr());
  }
  TEffect::WriteMessage(message);
}

void TBasicEffect::ReadMessage(const TString& baseName, const TlProtoBuf::Effect& message) {
  const TlProtoBuf::BasicEffect& settings = message.basic_effect();
  SetTextureFilter(kFilterInMessage.FromMessage(settings.filter()));
  SetTextureAddress(kAddressInMessage.FromMessage(settings.address_u()),
                    kAddressInMessage.FromMessage(settings.address_v()));
  if (settings.has_texture()) {
    const std::string& name = settings.texture();
    SetTexture(FindEffectTexture(baseName, TString(name.data(), name.size())));
  }
  TEffect::ReadMessage(baseName, message);
}

}  // namespace TL50
