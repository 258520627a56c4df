/*
 * Gives a light its defaults, compares lights and materials field by field, and returns a render
 * state to its unset marks. After Reset, the first value written to any field reads as a change.
 */
#include "core/render/render_state.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/texture/null_texture.h"

namespace TL50 {

namespace {

// Compares the stored bits, so 0.0f and -0.0f differ, while two NaNs with the same bits are equal.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

bool SameColor(const TColor& a, const TColor& b) { return a == b; }

}  // namespace

// The range is the square root of the largest float, about 1.8e19, so its square is still a finite
// float.
TLight::TLight()
    : kind(0),
      diffuse(1.0f, 1.0f, 1.0f, 0.0f),
      position(0.0f, 0.0f, 0.0f),
      direction(0.0f, 0.0f, 1.0f),
      range(std::sqrt(std::numeric_limits<float>::max())),
      attenuation0(0.0f),
      attenuation1(0.0f),
      attenuation2(0.0f),
      theta(0.0f),
      phi(0.0f),
      enabled(true) {}

bool TLight::operator==(const TLight& other) const {
  return kind == other.kind && SameColor(diffuse, other.diffuse) &&
         SameColor(specular, other.specular) && SameColor(ambient, other.ambient) &&
         position == other.position && direction == other.direction && range == other.range &&
         SameBits(attenuation0, other.attenuation0) && SameBits(attenuation1, other.attenuation1) &&
         SameBits(attenuation2, other.attenuation2) && theta == other.theta &&
         phi == other.phi && enabled == other.enabled;
}

bool MaterialsEqual(const TMaterial& a, const TMaterial& b) {
  return SameColor(a.diffuse, b.diffuse) && SameColor(a.ambient, b.ambient) &&
         SameColor(a.specular, b.specular) && SameColor(a.emissive, b.emissive) &&
         a.power == b.power;
}

TRenderState::TRenderState() { Reset(); }

void TRenderState::Reset() {
  shadingMode = -1;
  blendMode = -1;
  textureFilter = -1;
  // Both the U and the V mode of each of the eight stages.
  for (auto& stage : addressModes) stage[0] = stage[1] = -1;
  cullMode = -1;
  texture = GetNullTexture();
  boundTexture = GetNullTexture();
  depthWrite = depthTest = colorWrite = alphaWrite = kRenderSwitchUnset;
  alphaReference = -1;
  reservedColor.a = -1.0f;
  reservedValue = -1.0f;
  rampTexture = GetNullTexture();
  lights.clear();
  ambientColor.a = -1.0f;
  material.ambient.a = -100.0f;
}

}  // namespace TL50
