// The records that carry device state between the renderer front, its device
// implementation and the 3D effects: one light, one material and the whole
// state a draw depends on.
//
// Every field of TRenderState has an "unset" value that no caller ever sets,
// so after Reset the next value written always counts as a change.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/color.h"
#include "core/base/vec.h"
#include "core/texture/texture.h"

namespace TL50 {

// One light; the fields are those of a device light without its falloff.
struct TLight {
  int32_t kind;  // 0 directional, 1 point, 2 spot
  TColor diffuse;
  TColor specular;
  TColor ambient;
  TVec3 position;
  TVec3 direction;
  float range;
  float attenuation0;
  float attenuation1;
  float attenuation2;
  float theta;  // spot cone angles
  float phi;
  bool enabled;

  // Directional, diffuse (1, 1, 1, 0), pointing along +z, unlimited range,
  // enabled.
  TLight();

  // Every field equal; the attenuations are compared bit for bit, the other
  // floats as values.
  bool operator==(const TLight& other) const;
  bool operator!=(const TLight& other) const { return !(*this == other); }
};

// One material, in the device's layout.
struct TMaterial {
  TColor diffuse;
  TColor ambient;
  TColor specular;
  TColor emissive;
  float power = 0.0f;
};

// True when all 17 floats are exactly equal.
bool MaterialsEqual(const TMaterial& a, const TMaterial& b);
inline bool operator==(const TMaterial& a, const TMaterial& b) { return MaterialsEqual(a, b); }
inline bool operator!=(const TMaterial& a, const TMaterial& b) { return !MaterialsEqual(a, b); }

// Values of the four switches (depth write, depth test, colour write, alpha
// write) besides 0 and 1.
constexpr int32_t kRenderSwitchUnset = 2;

// The number of texture stages that carry address modes.
constexpr int kRenderTextureStages = 8;

struct TRenderState {
  int32_t shadingMode;
  int32_t blendMode;
  int32_t textureFilter;
  int32_t addressModes[kRenderTextureStages][2];  // per stage: U, V
  int32_t cullMode;
  TTextureHandle texture;       // stage 0
  TTextureHandle boundTexture;  // the texture really bound (applied state only)
  int32_t depthWrite;           // 0, 1 or kRenderSwitchUnset
  int32_t depthTest;
  int32_t colorWrite;
  int32_t alphaWrite;
  int32_t alphaReference;  // 0: alpha test off
  // A colour and a value that nothing reads; they only keep their unset marks.
  TColor reservedColor;
  float reservedValue;
  TTextureHandle rampTexture;  // the toon shader's shading ramp
  std::vector<TLight> lights;
  TColor ambientColor;
  TMaterial material;

  // Zeroed references, colours and material, then Reset.
  TRenderState();
  // The textures are shared, the light list copied.
  TRenderState(const TRenderState&) = default;
  TRenderState& operator=(const TRenderState&) = default;

  // Every field to its unset value: -1 for the ints, kRenderSwitchUnset for
  // the four switches, the shared null texture in the three texture slots, no
  // lights, alpha -1 for the two colours and -100 for the material's ambient
  // alpha (their other channels keep their values).
  void Reset();
};

}  // namespace TL50
