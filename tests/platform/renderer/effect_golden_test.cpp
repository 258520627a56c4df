// The lit 3D effects on the OpenGL device under Xvfb and Mesa: the toon
// shader on a flat quad against pixels worked out by hand, and a toon-shaded
// cube with its ink outline, against golden images.
#include <cmath>

#include "core/asset/asset_manager.h"
#include "core/effect/inking_effect.h"
#include "core/effect/toon_shading_effect.h"
#include "core/texture/surface_texture.h"
#include "platform/device_event.h"
#include "tests/platform/renderer/gl_test_context.h"
#include "tests/platform/renderer/renderer_impl_fixture.h"

namespace TL50 {
namespace {


class EffectGoldenTest : public RendererImplTest {
 protected:
  void SetUp() override {}

  void TearDown() override {
    RendererImplTest::TearDown();
    mAssets.reset();
  }

  // The device, the textures, and the normalisation cube map the toon
  // shader reads (built when a device reset completes).
  void Open(int32_t width, int32_t height) {
    std::string problem;
    ASSERT_TRUE(mContext.Open(width, height, &problem)) << problem;
    Start(mContext.GetDevice(), width, height);
    InstallTextures();
    mAssets = std::make_unique<TAssetManager>();
    mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceReset);
    mImpl->HandleDeviceEvent(TDeviceEvent::kDeviceResetDone);
  }

  // A width x height texture whose pixel (x, y) is colour(x, y).
  template <typename Colour>
  TSurfaceTextureHandle Texture(int32_t width, int32_t height, Colour colour) {
    TSurfaceTextureHandle texture = TSurfaceTexture::Create(width, height, true, kSurfacePlain, true, true);
    EXPECT_TRUE(texture);
    if (!texture) return texture;
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    EXPECT_TRUE(texture->Lock(&pixels, &pitch, kLockWriteOnly));
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) pixels[y * pitch + x] = colour(x, y);
    }
    texture->Unlock();
    return texture;
  }

  TGlTestContext mContext;
  std::unique_ptr<TAssetManager> mAssets;
};

TLight DirectionalLight(const TVec3& direction, const TColor& diffuse) {
  TLight light;
  light.direction = direction;
  light.diffuse = diffuse;
  light.enabled = true;
  return light;
}

// Two quads facing the eye, one lit nearly head-on (the ramp's bright band)
// and one at a grazing angle (its dark band): colour = light x material x
// texture x ramp, per channel.
TEST_F(EffectGoldenTest, TheToonShaderLightsAQuadThroughItsRamp) {
  Open(24, 12);
  // Eight texels across, the same in every row: dark below the middle,
  // bright above it.
  const uint32_t dark = 0xFF402060u;
  const uint32_t bright = 0xFFFFFF80u;
  TSurfaceTextureHandle ramp = Texture(8, 8, [&](int32_t x, int32_t) { return x < 4 ? dark : bright; });
  const uint32_t base = 0xFFCC99FFu;
  TSurfaceTextureHandle texture = Texture(4, 4, [&](int32_t, int32_t) { return base; });
  const TColor lightColour(1.0f, 0.8f, 0.6f, 1.0f);
  TMaterial material;
  material.diffuse = TColor(0.5f, 1.0f, 0.75f, 1.0f);

  // Lit values (the normal is (0, 0, -1), towards the eye): 0.8 and 0.3.
  const TVec3 directions[2] = {TVec3(0.0f, -0.6f, 0.8f), TVec3(0.0f, -std::sqrt(1.0f - 0.09f), 0.3f)};
  ASSERT_TRUE(mRenderer->BeginDraw());
  mRenderer->ClearDepth(1.0f);
  ASSERT_TRUE(mRenderer->Begin3d());
  TMat4 projection;
  projection.SetOrtho(0.0f, 24.0f, 12.0f, 0.0f, 0.0f, 1.0f);
  mRenderer->SetWorldMatrix(TMat4::Identity);
  mRenderer->SetViewMatrix(TMat4::Identity);
  mRenderer->SetProjectionMatrix(projection);
  for (int cell = 0; cell < 2; ++cell) {
    TToonShadingEffectHandle toon = TToonShadingEffect::Create();
    toon->SetTexture(texture);
    toon->SetRampTexture(ramp);
    toon->SetMaterial(material);
    toon->SetLight(0, DirectionalLight(directions[cell], lightColour));
    const float left = 2.0f + 12.0f * float(cell);
    TLitVertex quad[4];
    const float corners[4][2] = {{left, 2}, {left + 8, 2}, {left + 8, 10}, {left, 10}};
    for (int k = 0; k < 4; ++k) {
      quad[k].position = TVec3(corners[k][0], corners[k][1], 0.5f);
      quad[k].normal = TVec3(0.0f, 0.0f, -1.0f);
      quad[k].texCoord = TVec2(corners[k][0] / 8.0f, corners[k][1] / 8.0f);
    }
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    mRenderer->SetEffect(toon);
    mRenderer->DrawIndexedVertices(kTriangleList, TVertexArray::FromLitVertices(quad, 4), indices, 6);
  }
  mRenderer->End3d();
  mRenderer->EndDraw(1);
  const TGoldenPicture picture = mContext.Picture();

  const float light[3] = {lightColour.b, lightColour.g, lightColour.r};
  const float materialColour[3] = {material.diffuse.b, material.diffuse.g, material.diffuse.r};
  for (int cell = 0; cell < 2; ++cell) {
    const uint32_t band = cell == 0 ? bright : dark;
    const uint32_t pixel = picture.At(6 + 12 * cell, 6);
    for (int channel = 0; channel < 3; ++channel) {
      const int shift = channel * 8;
      const float expected = light[channel] * materialColour[channel] * Channel(base, shift) / 255.0f *
                             Channel(band, shift) / 255.0f * 255.0f;
      EXPECT_NEAR(Channel(pixel, shift), expected, 2.0f) << "cell " << cell << " shift " << shift;
    }
    EXPECT_EQ(Channel(pixel, 24), 0xFF);
  }
  EXPECT_EQ(picture.At(0, 0), 0xFF000000u);
  EXPECT_EQ(CompareWithGolden("toon_quad.png", picture, 2), "");
}

// A cube of eight corners with normals along its diagonals, turned towards
// the eye in perspective, toon-shaded with a three-band ramp and outlined in
// black three pixels wide where its surface turns away.
TEST_F(EffectGoldenTest, AnInkedToonCubeHasItsOutline) {
  Open(48, 48);
  TSurfaceTextureHandle ramp = Texture(8, 8, [](int32_t x, int32_t) {
    return x < 3 ? 0xFF303880u : x < 6 ? 0xFF7088D0u : 0xFFD0E0FFu;
  });
  TSurfaceTextureHandle white = Texture(4, 4, [](int32_t, int32_t) { return 0xFFFFFFFFu; });

  TLitVertex corners[8];
  for (int i = 0; i < 8; ++i) {
    const TVec3 p((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    const float length = std::sqrt(3.0f);
    corners[i] = TLitVertex{p, TVec3(p.x / length, p.y / length, p.z / length), TVec2(0.0f, 0.0f)};
  }
  // Each face as a quad of corner numbers, turned so that its triangles run
  // clockwise seen from outside (the front faces the toon effect keeps).
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  uint16_t indices[36];
  int count = 0;
  for (const auto& face : faces) {
    const TVec3 centre = (corners[face[0]].position + corners[face[2]].position) * 0.5f;
    const TVec3 a = corners[face[0]].position;
    const TVec3 b = corners[face[1]].position;
    const TVec3 c = corners[face[2]].position;
    const bool outward = TVec3::Cross(b - a, c - a).Dot(centre) > 0.0f;
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k) {
      const int corner = outward ? order[k] : order[5 - k];
      indices[count++] = uint16_t(face[corner]);
    }
  }

  // Turned 35 degrees about y, then 25 about x, 5 units in front of the eye,
  // a 45-degree field of view.
  const float yaw = 35.0f * 3.14159265f / 180.0f;
  const float pitch = 25.0f * 3.14159265f / 180.0f;
  const TMat4 turnY(std::cos(yaw), 0, -std::sin(yaw), 0, 0, 1, 0, 0, std::sin(yaw), 0, std::cos(yaw), 0, 0, 0, 0, 1);
  const TMat4 turnX(1, 0, 0, 0, 0, std::cos(pitch), std::sin(pitch), 0, 0, -std::sin(pitch), std::cos(pitch), 0, 0, 0,
                    0, 1);
  const TMat4 view(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1);
  const float nearZ = 1.0f;
  const float farZ = 10.0f;
  const float scale = 1.0f / std::tan(22.5f * 3.14159265f / 180.0f);
  const TMat4 projection(scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, farZ / (farZ - nearZ), 1, 0, 0,
                         -nearZ * farZ / (farZ - nearZ), 0);

  TToonShadingEffectHandle toon = TToonShadingEffect::Create();
  toon->SetTexture(white);
  toon->SetRampTexture(ramp);
  TMaterial material;
  material.diffuse = TColor(1.0f, 0.75f, 0.5f, 1.0f);
  toon->SetMaterial(material);
  const float inverseLength = 1.0f / std::sqrt(3.0f);
  toon->SetLight(0, DirectionalLight(TVec3(inverseLength, -inverseLength, inverseLength), TColor(1, 1, 1, 1)));
  TInkingEffectHandle ink = TInkingEffect::Create();
  ink->SetNext(toon);

  ASSERT_TRUE(mRenderer->BeginDraw());
  mRenderer->FillRect(TRect(0, 0, 48, 48), TColor(0.85f, 0.85f, 0.85f, 1.0f));
  mRenderer->ClearDepth(1.0f);
  ASSERT_TRUE(mRenderer->Begin3d());
  mRenderer->SetWorldMatrix(turnY * turnX);
  mRenderer->SetViewMatrix(view);
  mRenderer->SetProjectionMatrix(projection);
  mRenderer->SetEffect(ink);
  mRenderer->DrawIndexedVertices(kTriangleList, TVertexArray::FromLitVertices(corners, 8), indices, 36);
  mRenderer->End3d();
  mRenderer->EndDraw(1);
  const TGoldenPicture picture = mContext.Picture();
  EXPECT_EQ(picture.At(0, 0), 0xFFD8D8D8u) << "the background";
  EXPECT_EQ(CompareWithGolden("toon_inked_cube.png", picture, 2), "");
}

}  // namespace
}  // namespace TL50
