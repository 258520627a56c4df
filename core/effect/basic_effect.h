// The textured effect: a texture with its filter and addressing on top of the
// base settings. Only its subclasses are made (T2dEffect and the 3D effects);
// a model file may not hold a bare one.
#pragma once

#include <cstdint>

#include "core/effect/effect.h"

namespace TL50 {

class TBasicEffect : public TEffect {
 public:
  static const void* GetClassId();
  const char* GetClassName() const override { return "TBasicEffect"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TEffect::IsKindOf(classId);
  }
  ~TBasicEffect() override;

  // Filter and addressing into the desired state (stage 0), then the base
  // settings.
  bool Apply(TRendererImpl& impl, TRendererState& state) override;

  // Wrapped addressing, then the base defaults.
  void SetDefaults() override;

  TTextureHandle GetTexture() const override { return mTexture; }
  // Does not mark the effect changed: a texture change reaches the batch
  // through the renderer's texture binding.
  void SetTexture(const TTextureHandle& texture) { mTexture = texture; }

  // 0 point, 1 linear; -1 when a file left it unset.
  void SetTextureFilter(int32_t filter) { SetSetting(mTextureFilter, filter); }
  int32_t GetTextureFilter() const { return mTextureFilter; }
  // 0 clamp, 1 wrap, 2 mirror; -1 when a file left it unset.
  void SetTextureAddress(int32_t u, int32_t v);
  int32_t GetTextureAddressU() const { return mTextureAddressU; }
  int32_t GetTextureAddressV() const { return mTextureAddressV; }

  void WriteMessage(TlProtoBuf::Effect* message) const override;
  // The texture is looked up beside the model file first, then by its name
  // alone.
  void ReadMessage(const TString& baseName, const TlProtoBuf::Effect& message) override;

 protected:
  // No texture, linear filtering, clamped addressing.
  TBasicEffect();
  TBasicEffect(const TBasicEffect&) = default;  // for Clone

 private:
  TTextureHandle mTexture;
  int32_t mTextureFilter = 1;
  int32_t mTextureAddressU = 0;
  int32_t mTextureAddressV = 0;
};

}  // namespace TL50
