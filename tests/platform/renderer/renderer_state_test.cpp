// The device state the renderer implementation applies: shadow tables, blend
// modes, the adapter quirk, textures and lights.
#include "tests/platform/renderer/renderer_impl_fixture.h"

#include "core/texture/null_texture.h"

namespace TL50 {
namespace {

// The recording device stores raw values, so expectations convert each blend enum the same way
// before comparing.
uint32_t Blend(TDeviceBlend blend) { return DeviceValue(blend); }

// The implementation compares desired state with what it last applied and sends only differences.
TEST_F(RendererImplTest, AStateReachesTheDeviceOnlyWhenItChanges) {
  mImpl->SetBlendMode(0);
  mImpl->ApplyState();
  EXPECT_GT(mDevice.CountCalls("SetRenderState"), 0);
  // The record is emptied so the check below sees only the second ApplyState.
  mDevice.ClearCalls();
  mImpl->SetBlendMode(0);
  mImpl->ApplyState();
  EXPECT_TRUE(mDevice.GetCalls().empty());

  // Alpha write with the same blend mode runs the blend mode again.
  mImpl->SetAlphaWrite(false);
  // With alpha write off, the alpha factors become zero and one, so the written alpha is src * 0 +
  // dest * 1, the target's own alpha.
  mImpl->ApplyState();
  EXPECT_EQ(mDevice.GetRenderState(TDeviceRenderState::kSrcBlendAlpha), Blend(TDeviceBlend::kZero));
  EXPECT_EQ(mDevice.GetRenderState(TDeviceRenderState::kDestBlendAlpha), Blend(TDeviceBlend::kOne));

  // After a reset every desired value is sent again.
  mDevice.ClearCalls();
  // The calls made by the reset itself are cleared, so the counts below see only ApplyState.
  mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceReset);
  mDevice.ClearCalls();
  mImpl->ApplyState();
  // Each blend factor goes out exactly once even though the desired mode did not change since
  // before the reset.
  EXPECT_EQ(mDevice.CountCalls("SetRenderState 19 5"), 1);  // SRCBLEND
  EXPECT_EQ(mDevice.CountCalls("SetRenderState 20 6"), 1);  // DESTBLEND
}

TEST_F(RendererImplTest, BlendModesSetTheirFactors) {
  struct TCase {
    int32_t mode;
    bool colorWrite;
    bool alphaWrite;
    // The expected values of separate alpha enable, colour source and destination factors, blend
    // enable, and alpha source and destination factors.
    uint32_t separate, src, dest, enable, srcAlpha, destAlpha;
  };
  const uint32_t one = Blend(TDeviceBlend::kOne), zero = Blend(TDeviceBlend::kZero);
  const uint32_t srcAlpha = Blend(TDeviceBlend::kSrcAlpha), inv = Blend(TDeviceBlend::kInvSrcAlpha);
  // Mode 5 without alpha write turns on separate alpha: colour one/zero replaces the target, alpha
  // zero/one keeps it. Mode 6 with both writes off uses zero/one for colour and alpha, so the
  // target is left unchanged.
  const TCase cases[] = {
      {0, true, true, 0, srcAlpha, inv, 1, one, zero},
      {2, true, true, 0, srcAlpha, one, 1, one, zero},
      {3, true, true, 0, zero, Blend(TDeviceBlend::kInvSrcColor), 1, one, zero},
      {4, true, true, 0, zero, Blend(TDeviceBlend::kSrcColor), 1, one, zero},
      {5, true, false, 1, one, zero, 1, zero, one},
      {6, true, true, 1, srcAlpha, inv, 1, one, one},
      {6, false, false, 1, zero, one, 1, zero, one},
      // Without colour write the target's colour is kept.
      {0, false, true, 0, srcAlpha, inv, 1, one, zero},
  };
  // The rows run on one implementation without a reset, so each row also tests a change from the
  // state the row before left.
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " colour " << c.colorWrite
                                    << " alpha " << c.alphaWrite);
    mImpl->SetColorWrite(c.colorWrite);
    mImpl->SetAlphaWrite(c.alphaWrite);
    mImpl->SetBlendMode(c.mode);
    mImpl->ApplyState();
    EXPECT_EQ(mDevice.GetRenderState(TDeviceRenderState::kSeparateAlphaBlendEnable), c.separate);
    EXPECT_EQ(mDevice.GetRenderState(TDeviceRenderState::kSrcBlend), c.src);
    EXPECT_EQ(mDevice.GetRenderState(TDeviceRenderState::kDestBlend), c.dest);
    EXPECT_EQ(mDevice.GetRenderState(TDeviceRenderState::kAlphaBlendEnable), c.enable);
    EXPECT_EQ(mDevice.GetRenderState(TDeviceRenderState::kSrcBlendAlpha), c.srcAlpha);
    EXPECT_EQ(mDevice.GetRenderState(TDeviceRenderState::kDestBlendAlpha), c.destAlpha);
  }

  // Opaque: blending off, the stage's alpha the opaque factor.
  mImpl->SetBlendMode(1);
  mImpl->ApplyState();
  // Mode 1 disables blending and takes the stage's alpha from the texture factor.
  EXPECT_EQ(mDevice.GetRenderState(TDeviceRenderState::kAlphaBlendEnable), 0u);
  EXPECT_EQ(mDevice.GetStageState(0, TDeviceStageState::kAlphaArg1),
            DeviceValue(TDeviceTextureArg::kFactor));

  // An unknown mode is logged and keeps the steps before the table.
  mImpl->SetBlendMode(7);
  mImpl->ApplyState();
  EXPECT_NE(TakeLog().find("Unknown blendMode 7"), std::string::npos);
}

// On this adapter mode 6 becomes one/one additive with separate alpha off, unlike the table's row
// for mode 6.
TEST_F(RendererImplTest, TheAdapterNameChoosesPlainAdditiveBlendingOnce) {
  mDevice.SetAdapterDescription("ATI Radeon 9600 XT (Omega)");
  mImpl->SetBlendMode(6);
  mImpl->ApplyState();
  EXPECT_EQ(mDevice.GetRenderState(TDeviceRenderState::kSeparateAlphaBlendEnable), 0u);
  EXPECT_EQ(mDevice.GetRenderState(TDeviceRenderState::kSrcBlend), Blend(TDeviceBlend::kOne));
  EXPECT_EQ(mDevice.GetRenderState(TDeviceRenderState::kDestBlend), Blend(TDeviceBlend::kOne));
  // Leaving mode 6 and coming back applies it again without another adapter lookup.
  mImpl->SetBlendMode(0);
  mImpl->ApplyState();
  mImpl->SetBlendMode(6);
  mImpl->ApplyState();
  // One look for each adapter name, never again.
  EXPECT_EQ(mDevice.CountCalls("GetAdapterDescription"), 2);
  EXPECT_TRUE(mImpl->IsRadeon9600Xt());
  EXPECT_FALSE(mImpl->IsMirage3());
}

TEST_F(RendererImplTest, AnEmptyOrNullTextureUnbindsStageZero) {
  // A null texture unbinds stage 0 on the device and records the null texture as the bound one,
  // not a null pointer.
  mImpl->SetTexture(nullptr);
  mImpl->ApplyState();
  EXPECT_EQ(mDevice.CountCalls("SetTexture 0 0"), 1);
  EXPECT_EQ(mImpl->GetAppliedState().boundTexture, GetNullTexture());
}

TEST_F(RendererImplTest, LightsAndMaterialReachTheDevice) {
  TLight on;
  TLight off;
  // A disabled light is only turned off; its parameters are never sent.
  off.enabled = false;
  mImpl->SetLight(0, on);
  mImpl->SetLight(2, off);
  TMaterial material;
  material.diffuse = TColor(1, 0, 0, 1);
  mImpl->SetMaterial(material);
  mImpl->ApplyState();
  EXPECT_EQ(mDevice.CountCalls("LightEnable 0 1"), 1);
  EXPECT_EQ(mDevice.CountCalls("SetLight 0 3"), 1);  // directional
  EXPECT_EQ(mDevice.CountCalls("LightEnable 2 0"), 1);
  EXPECT_EQ(mDevice.CountCalls("SetLight 2"), 0);
  EXPECT_EQ(mDevice.CountCalls("SetMaterial 1 0 0 1"), 1);

  // A failed enable ends the pass; the rest waits for the next one.
  mDevice.ClearCalls();
  // Both lights change, and the first LightEnable fails, so the pass stops there: light 1 is not
  // enabled and no SetLight is sent.
  on.diffuse = TColor(0, 1, 0, 0);
  mImpl->SetLight(0, on);
  mImpl->SetLight(1, on);
  mDevice.FailNext("LightEnable", kDeviceInvalidCall);
  mImpl->ApplyState();
  EXPECT_EQ(mDevice.CountCalls("LightEnable"), 1);
  EXPECT_EQ(mDevice.CountCalls("SetLight"), 0);
  EXPECT_NE(TakeLog().find("DX Error: "), std::string::npos);
}

TEST_F(RendererImplTest, TheShadowTablesFilterEveryState) {
  // Each repeated value is filtered by the shadow table and reaches the device once.
  mImpl->SetRenderStateCached(TDeviceRenderState::kLighting, 1);
  mImpl->SetRenderStateCached(TDeviceRenderState::kLighting, 1);
  mImpl->SetSamplerStateCached(1, TDeviceSamplerState::kMagFilter, 2);
  mImpl->SetSamplerStateCached(1, TDeviceSamplerState::kMagFilter, 2);
  // Stages beyond the tables go to the device every time.
  mImpl->SetSamplerStateCached(7, TDeviceSamplerState::kAddressU, 1);
  mImpl->SetSamplerStateCached(7, TDeviceSamplerState::kAddressU, 1);
  EXPECT_EQ(mDevice.CountCalls("SetRenderState 137 1"), 1);
  EXPECT_EQ(mDevice.CountCalls("SetSamplerState 1 5 2"), 1);
  EXPECT_EQ(mDevice.CountCalls("SetSamplerState 7 1 1"), 2);
  // Invalidating forgets every shadow value, so the same value is sent again.
  TDxRendererImpl::InvalidateStateCache();
  mImpl->SetRenderStateCached(TDeviceRenderState::kLighting, 1);
  EXPECT_EQ(mDevice.CountCalls("SetRenderState 137 1"), 2);
}

}  // namespace
}  // namespace TL50
