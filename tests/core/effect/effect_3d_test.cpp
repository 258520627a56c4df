// The lit 3D effects and silhouettes on the recording renderer: light slots,
// ambient colours, the toon-plus-inking chain, outline strips, and the
// model-file messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/asset/asset_manager.h"
#include "core/asset/kind_cast.h"
#include "core/effect/effect_3d.h"
#include "core/effect/effect_factory.h"
#include "core/effect/inking_effect.h"
#include "core/effect/silhouette.h"
#include "core/effect/toon_shading_effect.h"
#include "core/model/proto/effect.pb.h"
#include "core/render/renderer_state.h"
#include "tests/core/render/render_test_support.h"

namespace TL50 {
namespace {

// A light identified only by its red diffuse value, so the slot checks can tell which light landed
// where.
TLight MakeLight(float red, bool enabled) {
  TLight light;
  light.diffuse = TColor(red, 0.0f, 0.0f, 1.0f);
  light.enabled = enabled;
  return light;
}

// A triangle at depth 1 whose first corner faces the eye at the origin and
// whose other two face away: the outline crosses it.
void MakeStraddlingTriangle(TLitVertex out[3]) {
  out[0] = TLitVertex{TVec3(0.0f, -0.2f, 1.0f), TVec3(0.0f, 0.0f, -1.0f), TVec2(0.0f, 0.0f)};
  // Corners 1 and 2 mirror each other across x = 0, so the crossings on the two edges from corner
  // 0 come out level.
  out[1] = TLitVertex{TVec3(-0.5f, 0.2f, 1.0f), TVec3(0.0f, 0.0f, 1.0f), TVec2(0.0f, 0.0f)};
  out[2] = TLitVertex{TVec3(0.5f, 0.2f, 1.0f), TVec3(0.0f, 0.0f, 1.0f), TVec2(0.0f, 0.0f)};
}

using Effect3dTest = RendererTest;

// Slots are filled first with the effect's enabled lights in order, then with the scene's enabled
// lights, up to the slot count; disabled lights take no slot. Here own gives 0.2 and 0.4, the
// scene gives 0.5 and 0.7, and 0.8 is left out for want of a slot.
TEST_F(Effect3dTest, OwnLightsTakeTheFirstSlotsAndSceneLightsTheRest) {
  const TLight own[4] = {MakeLight(0.1f, false), MakeLight(0.2f, true), MakeLight(0.3f, false),
                         MakeLight(0.4f, true)};
  TRenderState scene;
  scene.lights = {MakeLight(0.5f, true), MakeLight(0.6f, false), MakeLight(0.7f, true), MakeLight(0.8f, true)};
  ApplyEffectLights(*mImpl, own, 4, scene, 4);
  const std::vector<TLight>& slots = mImpl->GetDesiredState().lights;
  ASSERT_EQ(slots.size(), 4u);
  const float expected[4] = {0.2f, 0.4f, 0.5f, 0.7f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(slots[size_t(i)].diffuse.r, expected[i]) << i;

  // Three slots (the toon shader's) leave the fourth as it was.
  const TLight fewer[1] = {MakeLight(0.9f, true)};
  // One own light and an empty scene: slot 0 takes 0.9, and slot 1, with nothing to fill it, still
  // holds 0.4 from the first call.
  ApplyEffectLights(*mImpl, fewer, 1, TRenderState(), 3);
  EXPECT_FLOAT_EQ(mImpl->GetDesiredState().lights[0].diffuse.r, 0.9f);
  EXPECT_FLOAT_EQ(mImpl->GetDesiredState().lights[1].diffuse.r, 0.4f);
}

// Without its own ambient an effect applies the renderer's ambient colour; with SetUseOwnAmbient
// it applies its own.
TEST_F(Effect3dTest, AmbientColoursComeFromTheEffectOrTheScene) {
  T3dEffectHandle lit = T3dEffect::Create();
  TToonShadingEffectHandle toon = TToonShadingEffect::Create();
  TRendererState& state = mRenderer->GetState();

  EXPECT_TRUE(lit->Apply(*mImpl, state));
  EXPECT_EQ(mImpl->GetDesiredState().ambientColor, mRenderer->GetAmbientColor());
  // The plain 3D effect selects Gouraud shading.
  EXPECT_EQ(mImpl->GetDesiredState().shadingMode, kShadingGouraud);

  const TColor red(1.0f, 0.0f, 0.0f, 1.0f);
  lit->SetAmbientColor(red);
  lit->SetUseOwnAmbient(true);
  // Changing settings marks the effect as changed.
  EXPECT_TRUE(lit->HasChanged());
  lit->Apply(*mImpl, state);
  EXPECT_EQ(mImpl->GetDesiredState().ambientColor, red);
  toon->Apply(*mImpl, state);
  EXPECT_EQ(mImpl->GetDesiredState().ambientColor, red) << "the toon effect leaves the ambient colour alone";
  EXPECT_EQ(mImpl->GetDesiredState().shadingMode, kShadingToon);
  // Once the toon effect uses its own ambient, its colour replaces the one the previous effect
  // set.
  toon->SetAmbientColor(TColor(0.0f, 0.0f, 1.0f, 1.0f));
  toon->SetUseOwnAmbient(true);
  toon->Apply(*mImpl, state);
  EXPECT_EQ(mImpl->GetDesiredState().ambientColor, TColor(0.0f, 0.0f, 1.0f, 1.0f));
}

// Chain: default ink, blue ink, then toon shading. Each inking effect adds one outline strip in
// its colour, and the mesh itself is drawn once, toon-shaded.
TEST_F(Effect3dTest, AnInkedToonMeshIsShadedOnceAndOutlinedOnce) {
  TInkingEffectHandle ink = TInkingEffect::Create();
  TInkingEffectHandle blueInk = TInkingEffect::Create();
  blueInk->SetInkColor(TColor(0.0f, 0.0f, 1.0f, 1.0f));
  TToonShadingEffectHandle toon = TToonShadingEffect::Create();
  ink->SetNext(blueInk);
  blueInk->SetNext(toon);

  TLitVertex mesh[3];
  MakeStraddlingTriangle(mesh);
  ASSERT_TRUE(mRenderer->BeginDraw());
  ASSERT_TRUE(mRenderer->Begin3d());
  // Calls recorded while opening the pass are cleared so only this mesh's draws are examined.
  mImpl->ClearCalls();
  mRenderer->SetEffect(ink);
  mRenderer->DrawVertices(kTriangleList, TVertexArray::FromLitVertices(mesh, 3));
  mRenderer->End3d();
  mRenderer->EndDraw(1);

  // Sprite-vertex draws are the outline strips; any other kind is the shaded mesh.
  std::vector<const TRecordedDraw*> strips, shaded;
  for (const TRecordedDraw& draw : mImpl->GetDraws()) {
    (draw.kind == kSpriteVertexKind ? strips : shaded).push_back(&draw);
  }
  ASSERT_EQ(shaded.size(), 1u);
  EXPECT_EQ(shaded[0]->kind, kLitVertexKind);
  EXPECT_EQ(shaded[0]->vertexCount, 3);
  EXPECT_EQ(shaded[0]->state.shadingMode, kShadingToon);
  ASSERT_EQ(strips.size(), 2u);
  // The first strip carries the default ink's colour and the second the blue ink's, in chain
  // order.
  const uint32_t colors[2] = {0xFF000000u, 0xFF0000FFu};
  for (int i = 0; i < 2; ++i) {
    // The straddling triangle gives one outline segment, drawn as a six-vertex quad.
    EXPECT_EQ(strips[size_t(i)]->vertexCount, 6);
    EXPECT_EQ(strips[size_t(i)]->Vertex<TSpriteVertex>(0).color, colors[i]);
    // Strips draw flat and unculled, with the ink colour as the emissive material.
    EXPECT_EQ(strips[size_t(i)]->state.shadingMode, kShadingFlat);
    EXPECT_EQ(strips[size_t(i)]->state.cullMode, kEffectCullNone);
    EXPECT_EQ(strips[size_t(i)]->state.material.emissive, i == 0 ? TColor(0, 0, 0, 1) : TColor(0, 0, 1, 1));
  }
}

// Colour vertices carry no normals, so the inking effect adds no strip and the mesh still goes on
// to the toon effect.
TEST_F(Effect3dTest, InkingOutlinesOnlyMeshesWithNormals) {
  TInkingEffectHandle ink = TInkingEffect::Create();
  ink->SetNext(TToonShadingEffect::Create());
  TColorVertex mesh[3] = {};
  ASSERT_TRUE(mRenderer->BeginDraw());
  ASSERT_TRUE(mRenderer->Begin3d());
  mImpl->ClearCalls();
  mRenderer->SetEffect(ink);
  for (int i = 0; i < 2; ++i) mRenderer->DrawVertices(kTriangleList, TVertexArray::FromColorVertices(mesh, 3));
  mRenderer->End3d();
  mRenderer->EndDraw(1);
  for (const TRecordedDraw& draw : mImpl->GetDraws()) EXPECT_NE(draw.kind, kSpriteVertexKind);
  EXPECT_FALSE(mImpl->GetDraws().empty()) << "the toon pass still draws the mesh";
  const std::string log = TakeLog();
  size_t lines = 0;
  // Counts how often the inking draw is named in the log; over two draws it appears once.
  for (size_t at = log.find("TInkingEffect::Draw"); at != std::string::npos; at = log.find("TInkingEffect::Draw", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 1u);
}

// SetEffectChainLight walks the chain from the given effect, through the plain effect, and sets
// the light in slot 1 on both lit effects.
TEST(Effect3dLightTest, AChainsLitEffectsAllGetTheLight) {
  TInkingEffectHandle ink = TInkingEffect::Create();
  TEffectHandle plain = TEffect::Create();
  TToonShadingEffectHandle toon = TToonShadingEffect::Create();
  ink->SetNext(plain);
  plain->SetNext(toon);
  TLight light;
  light.enabled = true;
  light.direction = TVec3(0.0f, -1.0f, 0.0f);
  SetEffectChainLight(ink, 1, light);
  EXPECT_TRUE(ink->GetLight(1).enabled);
  EXPECT_EQ(toon->GetLight(1).direction, light.direction);
  // Only slot 1 was set, so slot 0 stays disabled.
  EXPECT_FALSE(toon->GetLight(0).enabled);
  SetEffectChainLight(nullptr, 0, light);  // no effect: nothing to light
}

// Build returns strip vertices for the outline, writing their count into the last argument: width
// 3 pixels, red, identity matrices, a 100 by 100 viewport.
TEST(SilhouetteTest, StripsFollowTheOutlineAtTheirWidth) {
  const TRect viewport(0, 0, 100, 100);
  TSilhouette silhouette(3.0f, TColor(1.0f, 0.0f, 0.0f, 1.0f), TMat4::Identity, TMat4::Identity, viewport);
  int32_t count = -1;

  TLitVertex facing[3];
  MakeStraddlingTriangle(facing);
  for (TLitVertex& v : facing) v.normal = TVec3(0.0f, 0.0f, -1.0f);
  // All three normals face the eye, so facing never changes across the triangle.
  silhouette.Build(facing, 3, nullptr, 0, count);
  EXPECT_EQ(count, 0) << "a triangle facing the eye has no outline";
  // No vertices gives a count of 0, overwriting the starting -1.
  silhouette.Build(nullptr, 0, nullptr, 0, count);
  EXPECT_EQ(count, 0);

  TLitVertex mesh[3];
  MakeStraddlingTriangle(mesh);
  const TSpriteVertex* strip = silhouette.Build(mesh, 3, nullptr, 0, count);
  ASSERT_EQ(count, 6);
  // The crossing points lie level with each other: the quad reaches 1.5
  // pixels above and below their line.
  std::set<float> ys;
  for (int i = 0; i < 6; ++i) {
    ys.insert(strip[i].position.y);
    EXPECT_EQ(strip[i].color, 0xFFFF0000u);
  }
  // Two heights, the strip's top and bottom edges, 3 apart: the full width.
  ASSERT_EQ(ys.size(), 2u);
  EXPECT_NEAR(*ys.rbegin() - *ys.begin(), 3.0f, 1e-4f);
  // These vertex pairs coincide because each corner is shared by the quad's two triangles.
  EXPECT_EQ(strip[2].position.x, strip[3].position.x);
  EXPECT_EQ(strip[0].position.x, strip[5].position.x);

  // Turned: the same width across a diagonal segment; the index triple
  // gives the same triangle, a dangling index pair adds nothing.
  TLitVertex turned[3];
  MakeStraddlingTriangle(turned);
  // Moving corner 1 down to y -0.6 tilts the segment, so the crossings are no longer level.
  turned[1].position.y = -0.6f;
  // Indices 0, 1, 2 form the triangle; the trailing 0, 1 pair is not a full triple.
  const uint16_t indices[5] = {0, 1, 2, 0, 1};
  strip = silhouette.Build(turned, 3, indices, 5, count);
  ASSERT_EQ(count, 6);
  // From vertex 0 to 1 measures the strip's width in screen x and y; a nonzero x shows the offset
  // follows the tilted segment instead of staying vertical.
  const TVec3 across = strip[1].position - strip[0].position;
  EXPECT_NEAR(std::sqrt(across.x * across.x + across.y * across.y), 3.0f, 1e-3f);
  EXPECT_NE(across.x, 0.0f);
}

TEST(Effect3dMessageTest, SettingsTravelThroughTheModelFile) {
  TAssetManager assets;
  auto colors = std::make_shared<TFakeTexture>(4, 4);
  auto ramp = std::make_shared<TFakeTexture>(4, 1);
  colors->fake.fileName = "toon/colors.png";
  ramp->fake.fileName = "toon/ramp.png";
  // Each texture is registered under the same name as its file name, so the rebuilt effect can
  // resolve it to the same handle.
  assets.AddAsset("toon/colors.png", colors);
  assets.AddAsset("toon/ramp.png", ramp);
  TMaterial material;
  material.diffuse = TColor(1.0f, 0.0f, 0.0f, 1.0f);
  material.power = 4.0f;

  TInkingEffectHandle ink = TInkingEffect::Create();
  ink->SetInkColor(TColor(0.0f, 1.0f, 0.0f, 1.0f));
  ink->SetInkWidth(2.5f);
  ink->SetShadeMode(kShadingFlat);
  TToonShadingEffectHandle toon = TToonShadingEffect::Create();
  toon->SetTexture(colors);
  toon->SetRampTexture(ramp);
  toon->SetMaterial(material);
  toon->SetUseOwnAmbient(true);
  ink->SetNext(toon);
  TlProtoBuf::Effect message;
  ink->WriteMessage(&message);

  // KindCast yields null when the rebuilt effect is of another kind, hence the null checks that
  // follow.
  TEffectHandle back = CreateEffectFromMessage("m", message);
  std::shared_ptr<TInkingEffect> inkBack = KindCast<TInkingEffect>(back);
  ASSERT_NE(inkBack, nullptr);
  EXPECT_EQ(inkBack->GetInkColor(), TColor(0.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_EQ(inkBack->GetInkWidth(), 2.5f);
  EXPECT_EQ(inkBack->GetShadeMode(), kShadingFlat);
  std::shared_ptr<TToonShadingEffect> toonBack = KindCast<TToonShadingEffect>(inkBack->GetNext());
  ASSERT_NE(toonBack, nullptr);
  EXPECT_EQ(toonBack->GetTexture(), TTextureHandle(colors));
  EXPECT_EQ(toonBack->GetRampTexture(), TTextureHandle(ramp));
  EXPECT_TRUE(MaterialsEqual(toonBack->GetMaterial(), material));
  EXPECT_TRUE(toonBack->GetUseOwnAmbient());

  // A plain 3D effect: an unset shading mode reads back as -1.
  TlProtoBuf::Effect lit;
  // Only use_ambient is set in this message.
  lit.mutable_effect3d()->set_use_ambient(true);
  T3dEffectHandle litBack = KindCast<T3dEffect>(CreateEffectFromMessage("m", lit));
  ASSERT_NE(litBack, nullptr);
  EXPECT_STREQ(litBack->GetClassName(), "T3dEffect");
  EXPECT_EQ(litBack->GetShadeMode(), -1);
  EXPECT_TRUE(litBack->GetUseOwnAmbient());

  // Clones carry lights and textures.
  toon->SetLight(2, MakeLight(0.5f, true));
  // Clone returns a base handle; the cast confirms a toon effect with slot 2's light and the ramp
  // texture carried over.
  std::shared_ptr<TToonShadingEffect> clone = KindCast<TToonShadingEffect>(toon->Clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetLight(2), toon->GetLight(2));
  EXPECT_EQ(clone->GetRampTexture(), TTextureHandle(ramp));
}

}  // namespace
}  // namespace TL50
