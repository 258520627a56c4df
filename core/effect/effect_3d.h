// Lit 3D drawing with the device's fixed-function lighting: a material, an
// ambient colour (its own or the scene's) and up to four lights of its own,
// the scene's lights filling the slots its own leave free.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/base/color.h"
#include "core/effect/basic_effect.h"
#include "core/render/render_state.h"

namespace TL50 {

class T3dEffect;
using T3dEffectHandle = std::shared_ptr<T3dEffect>;

// The implementation's shading modes used by the 3D effects.
enum : int32_t {
  kShadingFlat = 1,
  kShadingGouraud = 2,
  kShadingToon = 3,
};

// Fills light slots from 0 on: the enabled own lights in order, then the
// enabled scene lights, while fewer than slotCount are set. Slots above
// stay as an earlier draw set them.
void ApplyEffectLights(TRendererImpl& impl, const TLight* ownLights, int32_t ownCount, const TRenderState& scene,
                       int32_t slotCount);

// Gives the light, in that slot, to every lit effect of the chain that
// starts at the effect (3D and inking effects, and toon shading; others are
// passed over). A model file's effects start with their lights off and the
// scene's lights are fixed once the renderer runs: this is how a loaded
// model gets a light of its own.
void SetEffectChainLight(const TEffectHandle& first, int32_t index, const TLight& light);

class T3dEffect : public TBasicEffect {
 public:
  static constexpr int32_t kLightCount = 4;

  static T3dEffectHandle Create();

  static const void* GetClassId();
  const char* GetClassName() const override { return "T3dEffect"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TBasicEffect::IsKindOf(classId);
  }
  ~T3dEffect() override;

  TEffectHandle Clone() const override;
  // The textured settings, then material, shading mode, ambient colour and
  // lights.
  bool Apply(TRendererImpl& impl, TRendererState& state) override;

  void WriteMessage(TlProtoBuf::Effect* message) const override;
  void ReadMessage(const TString& baseName, const TlProtoBuf::Effect& message) override;

  // Set by the model-file readers; does not mark the effect changed.
  void SetShadeMode(int32_t mode) { mShadingMode = mode; }
  int32_t GetShadeMode() const { return mShadingMode; }
  void SetMaterial(const TMaterial& material) { SetSetting(mMaterial, material); }
  const TMaterial& GetMaterial() const { return mMaterial; }
  // Indices outside 0..3 are ignored.
  void SetLight(int32_t index, const TLight& light) {
    if (index >= 0 && index < kLightCount) SetSetting(mLights[size_t(index)], light);
  }
  const TLight& GetLight(int32_t index) const { return mLights[size_t(index)]; }
  void SetAmbientColor(const TColor& color) { SetSetting(mAmbientColor, color); }
  const TColor& GetAmbientColor() const { return mAmbientColor; }
  // Off: the renderer's scene ambient colour is used.
  void SetUseOwnAmbient(bool on) { SetSetting(mUseOwnAmbient, on); }
  bool GetUseOwnAmbient() const { return mUseOwnAmbient; }

 protected:
  // Material all 0, four disabled default lights, ambient (0, 0, 0, 0) not
  // used, Gouraud shading; wrapped addressing, cull counter-clockwise, depth
  // test and write on.
  T3dEffect();
  T3dEffect(const T3dEffect&) = default;

 private:
  TMaterial mMaterial;
  std::array<TLight, kLightCount> mLights;
  TColor mAmbientColor{0.0f, 0.0f, 0.0f, 0.0f};
  bool mUseOwnAmbient = false;
  int32_t mShadingMode = kShadingGouraud;
};

}  // namespace TL50
