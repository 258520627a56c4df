// Device state: the shadow tables, the adapter quirks, the blend modes and
// ApplyState, which brings the device in line with the desired record.
#include <cstring>

#include "core/asset/kind_cast.h"
#include "core/base/debug_log.h"
#include "core/texture/null_texture.h"
#include "core/texture/proxy_texture.h"
#include "platform/renderer/dx_check.h"
#include "platform/renderer/dx_renderer_impl.h"
#include "platform/texture/dx_texture_data.h"

namespace TL50 {

namespace {

// The shadow tables: render states by number, texture-stage and sampler
// states by stage x 64 + number (stages 0-3).
uint32_t gRenderStates[256];
uint32_t gStageStates[256];
uint32_t gSamplerStates[256];

// Stages and samplers 0 to 3 are shadowed, and 4 × 64 entries fill each 256-entry table exactly:
// stage 3, state 10 lands at entry 3 × 64 + 10 = 202.
constexpr uint32_t kShadowStages = 4;

// Turns the engine's blend enum into the number the device's blend render states take, so
// ApplyBlendMode can pass it to SetRenderStateCached.
uint32_t Blend(TDeviceBlend blend) { return DeviceValue(blend); }

// Decides an adapter quirk once: 2 while undecided, then 0 when the adapter's
// description holds the name, 1 when it does not.
bool AdapterQuirk(int32_t& state, const char* name) {
  // Only the undecided state asks the adapter; once 0 or 1 is stored, the answer comes from the
  // member without a device call.
  if (state == 2) {
    TGraphicsDevice* device = GetGraphicsDevice();
    // With no device, or a failed description query, the state stays 2 and the adapter is asked
    // again on the next call; meanwhile the quirk counts as absent.
    if (device == nullptr) return false;
    TString description;
    if (device->GetAdapterDescription(&description) != kDeviceOk) return false;
    // The name is searched as a substring, so a longer adapter description that contains it also
    // matches.
    state = description.Find(name) >= 0 ? 0 : 1;
  }
  return state == 0;
}

}  // namespace

// After this, any value other than 0xCDCDCDCD differs from its entry, so the next cached call for
// each state reaches the device.
void TDxRendererImpl::InvalidateStateCache() {
  std::memset(gRenderStates, 0xCD, sizeof(gRenderStates));
  std::memset(gStageStates, 0xCD, sizeof(gStageStates));
  std::memset(gSamplerStates, 0xCD, sizeof(gSamplerStates));
}

void TDxRendererImpl::SetRenderStateCached(TDeviceRenderState state, uint32_t value) {
  // Render states are indexed by the low byte of their device number.
  uint32_t& entry = gRenderStates[DeviceValue(state) & 0xFF];
  // The entry is written before the device is asked, and it is written whether or not a device
  // exists or the call succeeds.
  if (entry == value) return;
  entry = value;
  if (TGraphicsDevice* device = GetGraphicsDevice()) DX_CHECK(device->SetRenderState(state, value));
}

// Stages 4 and up have no entry, so every call for them goes to the device.
void TDxRendererImpl::SetTextureStageStateCached(uint32_t stage, TDeviceStageState state,
                                                 uint32_t value) {
  TGraphicsDevice* device = GetGraphicsDevice();
  // Stages beyond the table are not shadowed.
  if (stage < kShadowStages) {
    uint32_t& entry = gStageStates[stage * 64 + (DeviceValue(state) & 63)];
    if (entry == value) return;
    entry = value;
  }
  if (device != nullptr) DX_CHECK(device->SetTextureStageState(stage, state, value));
}

void TDxRendererImpl::SetSamplerStateCached(uint32_t sampler, TDeviceSamplerState state,
                                            uint32_t value) {
  TGraphicsDevice* device = GetGraphicsDevice();
  // Same layout and rules as the stage table: samplers below 4 are filtered, and higher ones
  // always reach the device.
  if (sampler < kShadowStages) {
    uint32_t& entry = gSamplerStates[sampler * 64 + (DeviceValue(state) & 63)];
    if (entry == value) return;
    entry = value;
  }
  if (device != nullptr) DX_CHECK(device->SetSamplerState(sampler, state, value));
}

// Each quirk is decided at most once per instance, and blend mode 6 consults both.
bool TDxRendererImpl::IsMirage3() { return AdapterQuirk(mMirage3, "Mirage 3"); }

bool TDxRendererImpl::IsRadeon9600Xt() { return AdapterQuirk(mRadeon9600, "Radeon 9600 XT"); }

// Capabilities are read fresh on every call. No device or a failed query answers false, and
// RequiresPow2Textures below works the same way.
bool TDxRendererImpl::RequiresSquareTextures() {
  TGraphicsDevice* device = GetGraphicsDevice();
  TDeviceCaps caps;
  return device != nullptr && device->GetCapabilities(&caps) == kDeviceOk &&
         (caps.textureCaps & kDeviceTextureCapsSquareOnly) != 0;
}

bool TDxRendererImpl::RequiresPow2Textures() {
  TGraphicsDevice* device = GetGraphicsDevice();
  TDeviceCaps caps;
  return device != nullptr && device->GetCapabilities(&caps) == kDeviceOk &&
         (caps.textureCaps & kDeviceTextureCapsPow2) != 0;
}

// No device or a failed capability query gives a count of 0.
int32_t TDxRendererImpl::GetMaxPrimitiveCount() {
  TGraphicsDevice* device = GetGraphicsDevice();
  TDeviceCaps caps;
  if (device == nullptr || device->GetCapabilities(&caps) != kDeviceOk) return 0;
  return int32_t(caps.maxPrimitiveCount);
}

// 2D turns specular and clipping off and 3D turns them back on. Through the shadow table, a run of
// 2D or 3D batches sends them only when the kind of drawing switches.
bool TDxRendererImpl::OnBegin2d() {
  SetRenderStateCached(TDeviceRenderState::kSpecularEnable, 0);
  SetRenderStateCached(TDeviceRenderState::kClipping, 0);
  return true;
}

bool TDxRendererImpl::OnBegin3d() {
  SetRenderStateCached(TDeviceRenderState::kSpecularEnable, 1);
  SetRenderStateCached(TDeviceRenderState::kClipping, 1);
  return true;
}

// Sets the blend factors for modes 0 to 6 from the applied alphaWrite and colorWrite, so
// ApplyState copies those switches before calling it. It answers false only when there is no
// device. An unknown mode is logged and still answers true, so ApplyState records it and does not
// log it again until the mode changes.
bool TDxRendererImpl::ApplyBlendMode(int32_t mode) {
  if (GetGraphicsDevice() == nullptr) return false;
  // The switches are ints used as bools: anything but 0 is on.
  const bool alphaWrite = mApplied.alphaWrite != 0;
  const bool colorWrite = mApplied.colorWrite != 0;
  // With alpha write the source alpha replaces the target's; without, the
  // target keeps its alpha.
  const uint32_t srcAlpha = Blend(alphaWrite ? TDeviceBlend::kOne : TDeviceBlend::kZero);
  const uint32_t destAlpha = Blend(alphaWrite ? TDeviceBlend::kZero : TDeviceBlend::kOne);
  auto alphaFactors = [&] {
    SetRenderStateCached(TDeviceRenderState::kSrcBlendAlpha, srcAlpha);
    SetRenderStateCached(TDeviceRenderState::kDestBlendAlpha, destAlpha);
  };
  auto set = [&](TDeviceRenderState state, uint32_t value) { SetRenderStateCached(state, value); };

  alphaFactors();
  // With colour write off, the colour factors become ZERO and ONE, which keeps the target colour;
  // the switch below then writes the mode's own settings on top.
  if (!colorWrite) {
    set(TDeviceRenderState::kSeparateAlphaBlendEnable, 1);
    alphaFactors();
    set(TDeviceRenderState::kSrcBlend, Blend(TDeviceBlend::kZero));
    set(TDeviceRenderState::kDestBlend, Blend(TDeviceBlend::kOne));
    set(TDeviceRenderState::kAlphaBlendEnable, 1);
  }
  switch (mode) {
    // Standard alpha blend: source × srcAlpha + target × (1 − srcAlpha). A white source with alpha
    // 0.25 over black gives 0.25.
    case 0:
      set(TDeviceRenderState::kSeparateAlphaBlendEnable, 0);
      set(TDeviceRenderState::kSrcBlend, Blend(TDeviceBlend::kSrcAlpha));
      set(TDeviceRenderState::kDestBlend, Blend(TDeviceBlend::kInvSrcAlpha));
      set(TDeviceRenderState::kAlphaBlendEnable, 1);
      break;
    // Blending is off, so the source replaces the target.
    case 1:
      set(TDeviceRenderState::kSeparateAlphaBlendEnable, 0);
      set(TDeviceRenderState::kAlphaBlendEnable, 0);
      break;
    // Additive blend weighted by source alpha: source × srcAlpha + target.
    case 2:
      set(TDeviceRenderState::kSeparateAlphaBlendEnable, 0);
      set(TDeviceRenderState::kSrcBlend, Blend(TDeviceBlend::kSrcAlpha));
      set(TDeviceRenderState::kDestBlend, Blend(TDeviceBlend::kOne));
      set(TDeviceRenderState::kAlphaBlendEnable, 1);
      break;
    // The source factor is zero, so the result is target × (1 − source colour), which darkens the
    // target by the source's colour.
    case 3:
      set(TDeviceRenderState::kSeparateAlphaBlendEnable, 0);
      set(TDeviceRenderState::kSrcBlend, Blend(TDeviceBlend::kZero));
      set(TDeviceRenderState::kDestBlend, Blend(TDeviceBlend::kInvSrcColor));
      set(TDeviceRenderState::kAlphaBlendEnable, 1);
      break;
    // Multiply: the result is target × source colour, for example 0.5 × 0.8 = 0.4.
    case 4:
      set(TDeviceRenderState::kSeparateAlphaBlendEnable, 0);
      set(TDeviceRenderState::kSrcBlend, Blend(TDeviceBlend::kZero));
      set(TDeviceRenderState::kDestBlend, Blend(TDeviceBlend::kSrcColor));
      set(TDeviceRenderState::kAlphaBlendEnable, 1);
      break;
    // The colour is replaced (ONE, ZERO), while alpha uses the separate factors that alphaFactors
    // derives from alphaWrite.
    case 5:
      set(TDeviceRenderState::kSeparateAlphaBlendEnable, 1);
      set(TDeviceRenderState::kAlphaBlendEnable, 1);
      alphaFactors();
      set(TDeviceRenderState::kSrcBlend, Blend(TDeviceBlend::kOne));
      set(TDeviceRenderState::kDestBlend, Blend(TDeviceBlend::kZero));
      break;
    // Colour blends as in mode 0, or keeps the target when colour write is off. When alpha write
    // is on, the source alpha is added to the target's: 0.3 onto 0.5 gives 0.8.
    case 6:
      if (IsMirage3() || IsRadeon9600Xt()) {
        // These adapters cannot add alpha separately: plain additive.
        set(TDeviceRenderState::kSeparateAlphaBlendEnable, 0);
        set(TDeviceRenderState::kSrcBlend, Blend(TDeviceBlend::kOne));
        set(TDeviceRenderState::kDestBlend, Blend(TDeviceBlend::kOne));
        set(TDeviceRenderState::kAlphaBlendEnable, 1);
      } else {
        set(TDeviceRenderState::kSeparateAlphaBlendEnable, 1);
        set(TDeviceRenderState::kSrcBlendAlpha,
            Blend(alphaWrite ? TDeviceBlend::kOne : TDeviceBlend::kZero));
        set(TDeviceRenderState::kDestBlendAlpha, Blend(TDeviceBlend::kOne));
        set(TDeviceRenderState::kAlphaBlendEnable, 1);
        set(TDeviceRenderState::kSrcBlend,
            Blend(colorWrite ? TDeviceBlend::kSrcAlpha : TDeviceBlend::kZero));
        set(TDeviceRenderState::kDestBlend,
            Blend(colorWrite ? TDeviceBlend::kInvSrcAlpha : TDeviceBlend::kOne));
      }
      break;
    default:
      WriteLogLine(TString::Format("Unknown blendMode %x", unsigned(mode)));
      break;
  }
  return true;
}

// Mode 1 is flat shading and 2 is Gouraud. Any other mode changes nothing yet answers true, so
// ApplyState records it. This writes the device directly rather than through the shadow table and
// answers the device call's success.
bool TDxRendererImpl::ApplyShadeMode(int32_t mode) {
  TGraphicsDevice* device = GetGraphicsDevice();
  if (device == nullptr) return false;
  if (mode == 1) {
    return DX_CHECK(device->SetRenderState(TDeviceRenderState::kShadeMode,
                                           DeviceValue(TDeviceShadeMode::kFlat)));
  }
  if (mode == 2) {
    return DX_CHECK(device->SetRenderState(TDeviceRenderState::kShadeMode,
                                           DeviceValue(TDeviceShadeMode::kGouraud)));
  }
  return true;
}

// A reference of 0 turns the test off; otherwise only pixels whose alpha is at least the reference
// pass.
bool TDxRendererImpl::ApplyAlphaTest(int32_t reference) {
  if (GetGraphicsDevice() == nullptr) return false;
  if (reference != 0) {
    SetRenderStateCached(TDeviceRenderState::kAlphaTestEnable, 1);
    // Only the low byte is kept, so a reference of 300 becomes 44.
    SetRenderStateCached(TDeviceRenderState::kAlphaRef, uint32_t(reference) & 0xFF);
    SetRenderStateCached(TDeviceRenderState::kAlphaFunc,
                         DeviceValue(TDeviceCompare::kGreaterEqual));
  } else {
    SetRenderStateCached(TDeviceRenderState::kAlphaTestEnable, 0);
  }
  return true;
}

// Filter 0 selects point and 1 selects linear, for minification, magnification and mips alike, on
// sampler 0 only.
bool TDxRendererImpl::ApplyTextureFilter(int32_t filter) {
  if (GetGraphicsDevice() == nullptr) return false;
  // Other values leave the sampler unchanged but answer true, so ApplyState records them as
  // applied.
  if (filter != 0 && filter != 1) return true;
  const uint32_t value = DeviceValue(filter == 0 ? TDeviceFilter::kPoint : TDeviceFilter::kLinear);
  SetSamplerStateCached(0, TDeviceSamplerState::kMinFilter, value);
  SetSamplerStateCached(0, TDeviceSamplerState::kMagFilter, value);
  SetSamplerStateCached(0, TDeviceSamplerState::kMipFilter, value);
  return true;
}

// Mode 2 culls clockwise faces, 3 counter-clockwise faces, and any other mode culls nothing. Like
// ApplyShadeMode, it writes the device directly and answers the call's success.
bool TDxRendererImpl::ApplyCullMode(int32_t mode) {
  TGraphicsDevice* device = GetGraphicsDevice();
  if (device == nullptr) return false;
  const TDeviceCull cull = mode == 2   ? TDeviceCull::kClockwise
                           : mode == 3 ? TDeviceCull::kCounterClockwise
                                       : TDeviceCull::kNone;
  return DX_CHECK(device->SetRenderState(TDeviceRenderState::kCullMode, DeviceValue(cull)));
}

// For each stage and axis (0 is U, 1 is V), only entries that differ from the applied record are
// sent and copied. A wanted value of 1 maps to wrap, 2 to mirror and any other value to clamp.
void TDxRendererImpl::ApplyTextureAddressModes() {
  for (uint32_t stage = 0; stage < uint32_t(kRenderTextureStages); ++stage) {
    for (int axis = 0; axis < 2; ++axis) {
      const int32_t wanted = mDesired.addressModes[stage][axis];
      if (wanted == mApplied.addressModes[stage][axis]) continue;
      const TDeviceAddress mode = wanted == 1   ? TDeviceAddress::kWrap
                                  : wanted == 2 ? TDeviceAddress::kMirror
                                                : TDeviceAddress::kClamp;
      SetSamplerStateCached(
          stage, axis == 0 ? TDeviceSamplerState::kAddressU : TDeviceSamplerState::kAddressV,
          DeviceValue(mode));
      mApplied.addressModes[stage][axis] = wanted;
    }
  }
}

// Stage 0 colour is the texture modulated by the current colour, and its alpha depends on the
// applied blend mode. It must therefore run after ApplyBlendMode's mode has been recorded.
void TDxRendererImpl::ApplyTextureStages() {
  // The factor is white, so the factor argument chosen for modes 1 and 3 yields alpha 1.
  SetRenderStateCached(TDeviceRenderState::kTextureFactor, 0xFFFFFFFFu);
  const uint32_t texture = DeviceValue(TDeviceTextureArg::kTexture);
  SetTextureStageStateCached(0, TDeviceStageState::kColorArg1, texture);
  SetTextureStageStateCached(0, TDeviceStageState::kColorArg2,
                             DeviceValue(TDeviceTextureArg::kCurrent));
  SetTextureStageStateCached(0, TDeviceStageState::kColorOp,
                             DeviceValue(TDeviceTextureOp::kModulate));
  switch (mApplied.blendMode) {
    case 1:
    case 3:
      // Opaque alpha.
      SetTextureStageStateCached(0, TDeviceStageState::kAlphaArg1,
                                 DeviceValue(TDeviceTextureArg::kFactor));
      SetTextureStageStateCached(0, TDeviceStageState::kAlphaOp,
                                 DeviceValue(TDeviceTextureOp::kSelectArg1));
      break;
    case 5:
      // The texture's alpha alone.
      SetTextureStageStateCached(0, TDeviceStageState::kAlphaArg1, texture);
      SetTextureStageStateCached(0, TDeviceStageState::kAlphaOp,
                                 DeviceValue(TDeviceTextureOp::kSelectArg1));
      break;
    default:
      // The texture's alpha times the vertex alpha.
      SetTextureStageStateCached(0, TDeviceStageState::kAlphaArg1, texture);
      SetTextureStageStateCached(0, TDeviceStageState::kAlphaOp,
                                 DeviceValue(TDeviceTextureOp::kModulate));
      break;
  }
}

// The steps run in a fixed order. Alpha and colour write come first because they reset the applied
// blend mode. The texture, shading and blending are settled before the stage operations that read
// them, and depth, lights and material follow. Each desired field is copied into the applied
// record as it is sent, so the next call sends only what changed.
void TDxRendererImpl::ApplyState() {
  // While the device is lost, nothing is sent or recorded, so every pending difference is applied
  // at the first draw after mDeviceLost clears.
  if (mDeviceLost) return;
  TGraphicsDevice* device = GetGraphicsDevice();
  TRenderState& desired = mDesired;
  TRenderState& applied = mApplied;
  bool stagesChanged = false;

  // 1-3: alpha write, ambient colour, colour write.
  if (desired.alphaWrite != applied.alphaWrite) {
    applied.alphaWrite = desired.alphaWrite;
    // Setting -1 makes the blend mode differ from any desired mode 0 to 6, so ApplyBlendMode runs
    // again with the new switch.
    applied.blendMode = -1;
  }
  const TColor& ambient = desired.ambientColor;
  if (ambient.r != applied.ambientColor.r || ambient.g != applied.ambientColor.g ||
      ambient.b != applied.ambientColor.b || ambient.a != applied.ambientColor.a) {
    applied.ambientColor = ambient;
    if (device != nullptr) {
      // The colour is compared per component but sent as one packed ARGB value.
      DX_CHECK(device->SetRenderState(TDeviceRenderState::kAmbient, TPackedColor(ambient).argb));
    }
  }
  if (desired.colorWrite != applied.colorWrite) {
    applied.colorWrite = desired.colorWrite;
    applied.blendMode = -1;
  }

  // 4: the texture of stage 0.
  if (desired.texture != applied.texture || mStage0HoldsCubeMap) {
    // When a cube map occupies stage 0, the texture is bound again even if the desired texture is
    // unchanged; the flag is cleared at once.
    mStage0HoldsCubeMap = false;
    applied.texture = desired.texture;
    const TTextureHandle& wanted = desired.texture;
    // An empty handle or a null-kind texture unbinds stage 0 and records the shared null texture
    // in both fields.
    if (!wanted || KindCast<TNullTexture>(wanted)) {
      applied.texture = GetNullTexture();
      applied.boundTexture = GetNullTexture();
      if (device != nullptr) DX_CHECK(device->SetTexture(0, nullptr));
    } else if (std::shared_ptr<TProxyTexture> proxy = KindCast<TProxyTexture>(wanted)) {
      // A proxy binds its source page. boundTexture tracks what the device holds, so consecutive
      // proxies on the same page cause no SetTexture call.
      const TTextureHandle& page = proxy->GetSourceTexture();
      if (page != applied.boundTexture) {
        applied.boundTexture = page;
        if (device != nullptr) DX_CHECK(device->SetTexture(0, GetDeviceTexture(page)));
      }
    } else {
      applied.boundTexture = wanted;
      if (device != nullptr) DX_CHECK(device->SetTexture(0, GetDeviceTexture(wanted)));
    }
    // Set for any change of the desired texture, even when the bound page stays the same.
    stagesChanged = true;
  }

  // 5-10: shading, blending, alpha test, filter, culling, address modes.
  if (desired.shadingMode != applied.shadingMode && ApplyShadeMode(desired.shadingMode)) {
    // A field is recorded only when its apply call answers true. Otherwise the difference remains
    // and is tried again on the next call; the same holds for blending, alpha test, filter and
    // culling below.
    applied.shadingMode = desired.shadingMode;
    stagesChanged = true;
  }
  if (desired.blendMode != applied.blendMode && ApplyBlendMode(desired.blendMode)) {
    applied.blendMode = desired.blendMode;
    stagesChanged = true;
  }
  if (desired.alphaReference != applied.alphaReference &&
      ApplyAlphaTest(desired.alphaReference)) {
    applied.alphaReference = desired.alphaReference;
  }
  if (desired.textureFilter != applied.textureFilter &&
      ApplyTextureFilter(desired.textureFilter)) {
    applied.textureFilter = desired.textureFilter;
  }
  if (desired.cullMode != applied.cullMode && ApplyCullMode(desired.cullMode)) {
    applied.cullMode = desired.cullMode;
  }
  // The whole arrays are compared; ApplyTextureAddressModes then sends only the entries that
  // differ.
  if (std::memcmp(desired.addressModes, applied.addressModes, sizeof(desired.addressModes)) != 0) {
    ApplyTextureAddressModes();
  }

  // 11: the stage operations follow the texture, shading and blending.
  if (stagesChanged) ApplyTextureStages();

  // 12: depth.
  if (desired.depthWrite != applied.depthWrite || desired.depthTest != applied.depthTest) {
    applied.depthWrite = desired.depthWrite;
    applied.depthTest = desired.depthTest;
    if (device != nullptr) {
      const bool write = applied.depthWrite != 0;
      const bool test = applied.depthTest != 0;
      // Depth is enabled when either switch is on. With writing on but testing off, ZFunc is
      // always, so every pixel passes and still writes its depth.
      DX_CHECK(device->SetRenderState(TDeviceRenderState::kZEnable, write || test ? 1 : 0));
      DX_CHECK(device->SetRenderState(TDeviceRenderState::kZWriteEnable, write ? 1 : 0));
      DX_CHECK(device->SetRenderState(
          TDeviceRenderState::kZFunc,
          DeviceValue(test ? TDeviceCompare::kLessEqual : TDeviceCompare::kAlways)));
    }
  }

  // 13: lights.
  while (applied.lights.size() < desired.lights.size()) {
    // Pads the applied list so each desired index has a partner that is sure to differ, which
    // makes every new light get sent.
    TLight unset;
    unset.ambient.a = -1.0f;  // compares unequal to any light
    applied.lights.push_back(unset);
  }
  for (size_t index = 0; index < desired.lights.size(); ++index) {
    const TLight& light = desired.lights[index];
    if (light == applied.lights[index]) continue;
    applied.lights[index] = light;
    // Without a device, the light is recorded but nothing is sent.
    if (device == nullptr) continue;
    if (!light.enabled) {
      DX_CHECK(device->LightEnable(uint32_t(index), false));
      continue;
    }
    // If enabling fails, the call ends here. This light is already recorded, while later lights
    // and the material keep their differences for the next call.
    if (!DX_CHECK(device->LightEnable(uint32_t(index), true))) return;
    TDeviceLight deviceLight;
    // Kind 1 is a point light, 2 is a spot light, and any other kind is directional.
    deviceLight.type = light.kind == 1   ? TDeviceLightType::kPoint
                       : light.kind == 2 ? TDeviceLightType::kSpot
                                         : TDeviceLightType::kDirectional;
    deviceLight.diffuse = light.diffuse;
    deviceLight.specular = light.specular;
    deviceLight.ambient = light.ambient;
    deviceLight.position = light.position;
    deviceLight.direction = light.direction;
    deviceLight.range = light.range;
    deviceLight.attenuation0 = light.attenuation0;
    deviceLight.attenuation1 = light.attenuation1;
    deviceLight.attenuation2 = light.attenuation2;
    deviceLight.theta = light.theta;
    deviceLight.phi = light.phi;
    // Falloff is fixed at 1, whatever the light holds.
    deviceLight.falloff = 1.0f;
    // When the device refuses the parameters, the index is switched off again rather than left
    // enabled.
    if (!DX_CHECK(device->SetLight(uint32_t(index), deviceLight))) {
      DX_CHECK(device->LightEnable(uint32_t(index), false));
    }
  }

  // 14: material.
  if (!MaterialsEqual(desired.material, applied.material)) {
    // MaterialsEqual decides whether anything changed, and the applied copy is what gets sent.
    applied.material = desired.material;
    if (device != nullptr) DX_CHECK(device->SetMaterial(applied.material));
  }
}

}  // namespace TL50
