// The effect of 2D drawing: a textured effect with cull none, no depth test
// or write, clamped addressing and linear filtering. The renderer keeps one
// as its default effect.
#pragma once

#include <memory>

#include "core/effect/basic_effect.h"

namespace TL50 {

class T2dEffect;
using T2dEffectHandle = std::shared_ptr<T2dEffect>;

class T2dEffect : public TBasicEffect {
 public:
  static T2dEffectHandle Create();

  static const void* GetClassId();
  const char* GetClassName() const override { return "T2dEffect"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TBasicEffect::IsKindOf(classId);
  }
  ~T2dEffect() override;

  TEffectHandle Clone() const override;

  // Marks the message as a 2D effect, then writes the textured settings, so
  // the message reads back as a T2dEffect.
  void WriteMessage(TlProtoBuf::Effect* message) const override;

 private:
  T2dEffect();
  T2dEffect(const T2dEffect&) = default;
};

}  // namespace TL50
