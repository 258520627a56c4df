// Toon-shaded 3D drawing through the implementation's toon shader: a colour
// texture, a shading ramp texture, a material, an optional ambient colour of
// its own and up to three lights of its own, the scene's lights filling the
// slots its own leave free.
#pragma once

#include <array>
#include <memory>

#include "core/base/color.h"
#include "core/effect/effect.h"
#include "core/render/render_state.h"

namespace TL50 {

class TToonShadingEffect;
using TToonShadingEffectHandle = std::shared_ptr<TToonShadingEffect>;

class TToonShadingEffect : public TEffect {
 public:
  static constexpr int32_t kLightCount = 3;

  static TToonShadingEffectHandle Create();

  static const void* GetClassId();
  const char* GetClassName() const override { return "TToonShadingEffect"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TEffect::IsKindOf(classId);
  }
  ~TToonShadingEffect() override;

  TEffectHandle Clone() const override;
  // Ramp and colour textures, lights, the own ambient colour when it is
  // used (else the ambient colour stays as the previous effect set it),
  // material and the toon shading mode, then the base settings.
  bool Apply(TRendererImpl& impl, TRendererState& state) override;
  TTextureHandle GetTexture() const override { return mTexture; }

  void WriteMessage(TlProtoBuf::Effect* message) const override;
  // Both textures are looked up by their names alone.
  void ReadMessage(const TString& baseName, const TlProtoBuf::Effect& message) override;

  void SetTexture(const TTextureHandle& texture) { mTexture = texture; }
  void SetRampTexture(const TTextureHandle& texture) { mRampTexture = texture; }
  const TTextureHandle& GetRampTexture() const { return mRampTexture; }
  void SetMaterial(const TMaterial& material) { SetSetting(mMaterial, material); }
  const TMaterial& GetMaterial() const { return mMaterial; }
  // Indices outside 0..2 are ignored.
  void SetLight(int32_t index, const TLight& light) {
    if (index >= 0 && index < kLightCount) SetSetting(mLights[size_t(index)], light);
  }
  const TLight& GetLight(int32_t index) const { return mLights[size_t(index)]; }
  void SetAmbientColor(const TColor& color) { SetSetting(mAmbientColor, color); }
  const TColor& GetAmbientColor() const { return mAmbientColor; }
  void SetUseOwnAmbient(bool on) { SetSetting(mUseOwnAmbient, on); }
  bool GetUseOwnAmbient() const { return mUseOwnAmbient; }

 private:
  // No textures, three disabled default lights, material all 0, ambient
  // (0, 0, 0, 0) not used; cull counter-clockwise, depth test and write on.
  TToonShadingEffect();
  TToonShadingEffect(const TToonShadingEffect&) = default;

  TTextureHandle mTexture;
  TTextureHandle mRampTexture;
  std::array<TLight, kLightCount> mLights;
  TMaterial mMaterial;
  bool mUseOwnAmbient = false;
  TColor mAmbientColor{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace TL50
