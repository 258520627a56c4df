// The ink outline of a lit mesh: screen-space strips of a fixed pixel width
// where the surface turns away from the eye (TSilhouette). Inking draws the
// outline only; the surface comes from the next effect of the chain,
// typically a toon-shading effect.
#pragma once

#include <memory>

#include "core/base/color.h"
#include "core/effect/effect_3d.h"

namespace TL50 {

class TInkingEffect;
using TInkingEffectHandle = std::shared_ptr<TInkingEffect>;

class TInkingEffect : public T3dEffect {
 public:
  static TInkingEffectHandle Create();

  static const void* GetClassId();
  const char* GetClassName() const override { return "TInkingEffect"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || T3dEffect::IsKindOf(classId);
  }
  ~TInkingEffect() override;

  TEffectHandle Clone() const override;
  // Material and own ambient colour become the ink colour; flat shading,
  // no culling. False: the renderer calls Draw instead of batching.
  bool Apply(TRendererImpl& impl, TRendererState& state) override;
  // The outline strips of the mesh, drawn in screen space. Only meshes of
  // lit vertices have the normals an outline needs; others draw nothing
  // (logged once).
  void Draw(TRendererState& state, int32_t primitiveType, const TVertexArray& vertices, const uint16_t* indices,
            int32_t indexCount) override;

  void WriteMessage(TlProtoBuf::Effect* message) const override;
  void ReadMessage(const TString& baseName, const TlProtoBuf::Effect& message) override;

  void SetInkColor(const TColor& color) { SetSetting(mInkColor, color); }
  const TColor& GetInkColor() const { return mInkColor; }
  // In pixels.
  void SetInkWidth(float width) { SetSetting(mInkWidth, width); }
  float GetInkWidth() const { return mInkWidth; }

 private:
  // Black ink, 3 pixels wide.
  TInkingEffect();
  TInkingEffect(const TInkingEffect&) = default;

  TColor mInkColor{0.0f, 0.0f, 0.0f, 1.0f};
  float mInkWidth = 3.0f;
};

}  // namespace TL50
