/*
 * Holds the base drawing switches and the chain of further passes. Setters go through SetSetting,
 * so only a real change marks the effect, and HasChanged hands out that mark once before asking
 * the chain. Apply copies the switches into the implementation's desired state and returns true so
 * the renderer batches. The message methods write and read the same switches and recurse into the
 * chained message.
 */
#include "core/effect/effect.h"

#include "core/base/debug_log.h"
#include "core/effect/effect_factory.h"
#include "core/effect/effect_message_values.h"
#include "core/model/proto/effect.pb.h"
#include "core/render/renderer_impl.h"

namespace TL50 {

TEffectHandle TEffect::Create() { return TEffectHandle(new TEffect()); }

TEffect::TEffect() = default;

TEffect::~TEffect() = default;

const void* TEffect::GetClassId() { return reinterpret_cast<const void*>(&TEffect::GetClassId); }

TEffectHandle TEffect::Clone() const { return TEffectHandle(new TEffect(*this)); }

bool TEffect::Apply(TRendererImpl& impl, TRendererState& /*state*/) {
  impl.SetBlendMode(mBlendMode);
  impl.SetColorWrite(mColorWrite);
  impl.SetAlphaWrite(mAlphaWrite);
  impl.SetAlphaTest(mAlphaTestRef);
  impl.SetCullMode(mCullMode);
  impl.SetDepthTest(mDepthTest);
  impl.SetDepthWrite(mDepthWrite);
  return true;
}

void TEffect::Draw(TRendererState& /*state*/, int32_t /*primitiveType*/,
                   const TVertexArray& /*vertices*/, const uint16_t* /*indices*/,
                   int32_t /*indexCount*/) {}

// Only one mark is consumed per call: with this and the next effect both changed, the first call
// clears this one, the second clears the next one's, and the third returns false.
bool TEffect::HasChanged() {
  if (mChanged) {
    mChanged = false;
    return true;
  }
  return mNext ? mNext->HasChanged() : false;
}

void TEffect::SetDefaults() {
  mCullMode = kEffectCullCounterClockwise;
  mDepthTest = true;
  mDepthWrite = true;
}

void TEffect::SetBlendMode(int32_t mode) {
  SetSetting(mBlendMode, mode);
  SetAlphaTestRef(mode == 1 || mode == 5 ? 0 : 1);
}

void TEffect::SetNext(const TEffectHandle& next) {
  // A chain that leads back here would make every pass over it endless.
  for (const TEffect* link = next.get(); link != nullptr; link = link->mNext.get()) {
    if (link == this) {
      WriteLogLine("TEffect::SetNext: refused a chain that leads back to the effect itself");
      return;
    }
  }
  SetSetting(mNext, next);
}

void TEffect::WriteMessage(TlProtoBuf::Effect* message) const {
  TlProtoBuf::AbstractEffect* settings = message->mutable_abstract_effect();
  // The alpha write switch and the alpha-test reference are not written, so an effect read back
  // keeps its own values for them.
  settings->set_depth_write(mDepthWrite);
  settings->set_depth_test(mDepthTest);
  settings->set_color_write(mColorWrite);
  settings->set_blend_mode(kBlendModeInMessage.ToMessage(mBlendMode));
  settings->set_cull_mode(kCullModeInMessage.ToMessage(mCullMode));
  // Each chained effect writes into the nested chained message, so a chain of n effects nests n-1
  // levels deep.
  if (mNext) mNext->WriteMessage(message->mutable_chained());
}

void TEffect::ReadMessage(const TString& baseName, const TlProtoBuf::Effect& message) {
  const TlProtoBuf::AbstractEffect& settings = message.abstract_effect();
  SetDepthWrite(settings.depth_write());
  SetDepthTest(settings.depth_test());
  SetColorWrite(settings.color_write());
  // Not through SetBlendMode: the alpha-test reference is not carried by the
  // message and keeps its value.
  SetSetting(mBlendMode, kBlendModeInMessage.FromMessage(settings.blend_mode()));
  SetCullMode(kCullModeInMessage.FromMessage(settings.cull_mode()));
  // Each nested level builds its own effect through the factory, which in turn reads that level's
  // chained message.
  if (message.has_chained()) SetNext(CreateEffectFromMessage(baseName, message.chained()));
}

}  // namespace TL50
