/*
 * Adds nothing to the textured effect but its class. Create and Clone reach the private
 * constructors, and WriteMessage tags the message before the textured settings are written.
 */
#include "core/effect/effect_2d.h"

#include "core/model/proto/effect.pb.h"

namespace TL50 {

T2dEffectHandle T2dEffect::Create() { return T2dEffectHandle(new T2dEffect()); }

T2dEffect::T2dEffect() = default;

T2dEffect::~T2dEffect() = default;

const void* T2dEffect::GetClassId() {
  return reinterpret_cast<const void*>(&T2dEffect::GetClassId);
}

TEffectHandle T2dEffect::Clone() const { return TEffectHandle(new T2dEffect(*this)); }

void T2dEffect::WriteMessage(TlProtoBuf::Effect* message) const {
  message->mutable_effect2d();
  TBasicEffect::WriteMessage(message);
}

}  // namespace TL50
