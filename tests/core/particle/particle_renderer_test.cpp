// The 2D particle renderer on the recording renderer.
#include "core/particle/renderer_2d/particle_renderer_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/effect/effect_2d.h"
#include "core/settings/global_settings.h"
#include "tests/core/render/render_test_support.h"

namespace TL50 {
namespace {

// Counts the renderer draws (before the draw cache merges them).
class TCountingRenderer : public T2dParticleRenderer {
 public:
  // One entry per DrawQuads call, in call order, holding that call's quad count; tests compare it
  // whole or sum it, and clear it themselves between frames.
  std::vector<int32_t> draws;  // quads per draw

 protected:
  // Records the count and then forwards to the base, so the device still gets the quads and the
  // recorded draws match those of an uncounted renderer.
  void DrawQuads(int32_t quadCount) override {
    draws.push_back(quadCount);
    T2dParticleRenderer::DrawQuads(quadCount);
  }
};

// An animation of two frames cut from a 64 x 16 image: frame 0 is 16 x 16
// at (0, 0) with its registration point at (8, 8), frame 1 is 32 x 16 at
// (16, 0) with (10, 8).
class TTwoFrameSheet : public TAnimatedTexture {
 public:
  TTwoFrameSheet() : TAnimatedTexture("sheet.xml") {
    SetLoadState(kAssetLoaded);
    auto image = std::make_shared<TFakeTexture>(64, 16);
    TAnimationFrame first;
    first.w = 16;
    first.h = 16;
    first.regx = 8;
    first.regy = 8;
    // Copying the first frame keeps y 0, height 16 and regy 8; only x, width and regx change for
    // the second.
    TAnimationFrame second = first;
    second.x = 16;
    second.w = 32;
    second.regx = 10;
    // Frames and frame textures are matched by index. TRect here runs left, top, right, bottom, so
    // 16 to 48 is frame 1's 32 pixels, which gives u 0.25 to 0.75 of the 64-pixel image.
    GetData().frames = {first, second};
    GetData().frameTextures = {CreateProxyTexture("sheet.xml[0]", TRect(0, 0, 16, 16), image, false),
                               CreateProxyTexture("sheet.xml[1]", TRect(16, 0, 48, 16), image, false)};
  }
};

class ParticleRendererTest : public RendererTest {
 protected:
  // n records of the renderer's ten attributes, all live.
  void MakeParticles(int32_t n) {
    // Ten floats a record, as the tests use them: position at 0 and 1, up at 2 and 3, scale at 4,
    // colour at 5 to 8, frame at 9. mStorage must not be resized while the collection points into
    // it.
    mStorage.assign(size_t(n) * 10, 0.0f);
    mCollection.Allocate(n, 10, mStorage.data());
    for (int32_t i = 0; i < n; ++i) {
      // The free list hands records out last first, so particle i lands in storage record n - 1 -
      // i and gets x = n - 1 - i.
      float* record = mCollection.GetFreeList().Front();
      mCollection.GetFreeList().PopFront();
      const float defaults[10] = {float(i % 640), 100, 0, -1, 1, 1, 1, 1, 1, 0};
      std::copy(defaults, defaults + 10, record);
      // Pushing to the front leaves the newest particle, Record(0), first on the live list, which
      // is the order the renderer draws in.
      mCollection.GetLiveList().PushFront(record);
      // Brings the live count up to date after each move, as the collection test does.
      mCollection.CountLive();
    }
  }
  // Indexes storage order, the reverse of creation order.
  float* Record(int32_t i) { return mStorage.data() + size_t(i) * 10; }

  // Draws inside a frame and 2D block; the device draws that came out.
  const std::vector<TRecordedDraw>& DrawFrame(T2dParticleRenderer& renderer, float opacity = 1.0f,
                                              TVec3 offset = TVec3()) {
    EXPECT_TRUE(mRenderer->BeginDraw());
    EXPECT_TRUE(mRenderer->Begin2d());
    // The capacity passed is the collection's; a capacity of 0 draws nothing.
    renderer.Draw(&offset, opacity, &mCollection.GetLiveList(), mCollection.GetCapacity());
    mRenderer->End2d();
    mRenderer->EndDraw(1);
    // A reference into the recording's list, which ClearCalls empties.
    return mImpl->GetDraws();
  }

  std::vector<float> mStorage;
  TParticleCollection mCollection;
};

TEST_F(ParticleRendererTest, QuadsFollowPositionUpScaleAndTextureSize) {
  TCountingRenderer renderer;
  // At scale 1 and an up of length 1, the quad takes the texture's 16 x 8 frame size.
  renderer.SetTexture(std::make_shared<TFakeTexture>(16, 8));
  EXPECT_EQ(renderer.GetFrameSize(), TVec2(16, 8));
  MakeParticles(1);
  struct Case {
    const char* name;
    float up[2];
    float scale;
    float corners[4][2];
  };
  // Centre is (90 + 10, 100 - 50) = (100, 50), less half a pixel. Upright: x 99.5 ± 8 and y 49.5 ±
  // 4. Up (1, 0) turns the quad so the 8-pixel side lies along x: 99.5 ± 4, 49.5 ± 8. An up of
  // length 2 doubles both sides, as scale 2 would; scale 0.5 halves them to ± 4 and ± 2. Corners
  // run top-left, top-right, bottom-left, bottom-right.
  const Case cases[] = {
      {"upright", {0, -1}, 1, {{91.5f, 45.5f}, {107.5f, 45.5f}, {91.5f, 53.5f}, {107.5f, 53.5f}}},
      {"a quarter turn", {1, 0}, 1, {{103.5f, 41.5f}, {103.5f, 57.5f}, {95.5f, 41.5f}, {95.5f, 57.5f}}},
      {"up of length 2", {0, -2}, 1, {{83.5f, 41.5f}, {115.5f, 41.5f}, {83.5f, 57.5f}, {115.5f, 57.5f}}},
      {"scale 0.5", {0, -1}, 0.5f, {{95.5f, 47.5f}, {103.5f, 47.5f}, {95.5f, 51.5f}, {103.5f, 51.5f}}},
  };
  for (const Case& c : cases) {
    mImpl->ClearCalls();
    float* record = Record(0);
    record[0] = 90;  // drawn at offset (10, -50)
    record[1] = 100;
    record[2] = c.up[0];
    record[3] = c.up[1];
    record[4] = c.scale;
    const auto& draws = DrawFrame(renderer, 1.0f, TVec3(10, -50, 0));
    ASSERT_EQ(draws.size(), 1u) << c.name;
    ASSERT_EQ(draws[0].vertexCount, 4) << c.name;
    // Two triangles that share the edge from corner 1 to corner 2.
    EXPECT_EQ(draws[0].indices, (std::vector<uint16_t>{0, 1, 2, 1, 3, 2})) << c.name;
    for (int k = 0; k < 4; ++k) {
      const TSpriteVertex v = draws[0].Vertex<TSpriteVertex>(k);
      EXPECT_FLOAT_EQ(v.position.x, c.corners[k][0]) << c.name << " corner " << k;
      EXPECT_FLOAT_EQ(v.position.y, c.corners[k][1]) << c.name << " corner " << k;
      EXPECT_EQ(v.texCoord, TVec2(k % 2, k / 2)) << c.name << " corner " << k;
    }
  }
}

TEST_F(ParticleRendererTest, ColoursAreClampedAndScaledByOpacity) {
  T2dParticleRenderer renderer;
  renderer.SetTexture(std::make_shared<TFakeTexture>(4, 4));
  MakeParticles(3);
  const float colours[3][4] = {{1, 0.5f, 0, 0.8f},
                               {1.5f, -0.25f, std::numeric_limits<float>::quiet_NaN(), 2},
                               {0.2f, 0.2f, 0.2f, -1}};
  for (int i = 0; i < 3; ++i) std::copy(colours[i], colours[i] + 4, Record(i) + 5);
  const auto& draws = DrawFrame(renderer, 0.5f);
  ASSERT_EQ(draws.size(), 1u);
  // Colours are packed alpha first, and only alpha takes the opacity. Particle 0: alpha 0.8 × 0.5
  // = 0.4 → 0x66, red 1 → 0xFF, green 0.5 → 0x7F. Particle 1: 1.5 clamps to 0xFF, −0.25 and NaN go
  // to 0, and alpha 2 clamps to 1 before the opacity, giving 0x7F. Particle 2: 0.2 → 0x33, alpha
  // −1 → 0.
  const uint32_t expected[3] = {0x66FF7F00u, 0x7FFF0000u, 0x00333333u};
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(draws[0].Vertex<TSpriteVertex>(4 * i + k).color, expected[i]) << i;
  }
}

TEST_F(ParticleRendererTest, BlendModeIsHandedToTheEffectAndResetAfterwards) {
  T2dParticleRenderer renderer;
  renderer.SetTexture(std::make_shared<TFakeTexture>(4, 4));
  // The first value is cut to an integer: 2.9 gives mode 2.
  const float additive[4] = {2.9f, 0, 0, 0};
  renderer.SetOption("blendmode", additive);
  EXPECT_EQ(renderer.GetBlendMode(), 2);
  const float other[4] = {4, 0, 0, 0};
  // Neither the differently capitalised name nor the unknown "sparkle" moves the mode off 2.
  renderer.SetOption("BlendMode", other);
  renderer.SetOption("sparkle", other);
  EXPECT_EQ(renderer.GetBlendMode(), 2);
  MakeParticles(2);
  const auto& draws = DrawFrame(renderer);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].state.blendMode, 2);
  // The draw carried mode 2, yet afterwards the default effect is back at mode 0 while still
  // holding the renderer's texture.
  EXPECT_EQ(mRenderer->GetDefaultEffect()->GetBlendMode(), 0);
  EXPECT_EQ(mRenderer->GetDefaultEffect()->GetTexture(), renderer.GetTexture());
}

TEST_F(ParticleRendererTest, NothingIsDrawnWithoutParticlesCapacityOrTexture) {
  TCountingRenderer renderer;
  MakeParticles(2);
  EXPECT_TRUE(DrawFrame(renderer).empty());  // no texture
  renderer.SetTexture(std::make_shared<TFakeTexture>(4, 4));
  TVec3 offset;
  // Zero capacity, with live particles and a texture.
  renderer.Draw(&offset, 1.0f, &mCollection.GetLiveList(), 0);
  TParticleCollection empty;
  // A positive capacity but an empty live list.
  renderer.Draw(&offset, 1.0f, &empty.GetLiveList(), 5);
  // The counter covers all three cases, including the untextured frame above.
  EXPECT_TRUE(renderer.draws.empty());
}

TEST_F(ParticleRendererTest, ManyParticlesAreDrawnInDrawsThatFitSixteenBitIndices) {
  TCountingRenderer renderer;
  renderer.SetTexture(std::make_shared<TFakeTexture>(4, 4));
  // 20000 quads at four vertices each make 80000, beyond 0xFFFF, so the renderer has to split
  // them.
  MakeParticles(20000);
  const auto& draws = DrawFrame(renderer);
  int32_t quads = 0;
  for (int32_t count : renderer.draws) {
    EXPECT_LE(count, T2dParticleRenderer::kMaxQuadsPerDraw);
    quads += count;
  }
  EXPECT_EQ(quads, 20000);
  EXPECT_EQ(renderer.draws.size(), 2u);
  int32_t drawnQuads = 0;
  // The draw cache may merge the renderer's draws, so quads are counted from the indices, six a
  // quad, and each index must fall inside its own draw's vertices.
  for (const TRecordedDraw& draw : draws) {
    EXPECT_LE(draw.vertexCount, 0xFFFF);
    for (uint16_t index : draw.indices) ASSERT_LT(index, draw.vertexCount);
    drawnQuads += int32_t(draw.indices.size()) / 6;
  }
  EXPECT_EQ(drawnQuads, 20000);
}

TEST_F(ParticleRendererTest, UnindexedModeWritesSixVerticesAQuad) {
  // The setting is read when the renderer is built: it is cleared straight after, yet this
  // renderer stays unindexed.
  SetGlobalSetting("brokenindexedverts", "1");
  T2dParticleRenderer renderer;
  SetGlobalSetting("brokenindexedverts", "");
  renderer.SetTexture(std::make_shared<TFakeTexture>(4, 4));
  MakeParticles(2);
  const auto& draws = DrawFrame(renderer);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_FALSE(draws[0].indexed);
  ASSERT_EQ(draws[0].vertexCount, 12);
  // The same corners in the same order as the indexed pattern 0, 1, 2, 1, 3, 2.
  const TVec2 expected[6] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(draws[0].Vertex<TSpriteVertex>(k).texCoord, expected[k]) << k;
}

}  // namespace
}  // namespace TL50

namespace TL50 {
namespace {

TEST_F(ParticleRendererTest, AnimatedTexturesShowEachParticlesFrame) {
  TCountingRenderer renderer;
  auto sheet = std::make_shared<TTwoFrameSheet>();
  renderer.SetTexture(sheet);
  MakeParticles(4);
  // Drawn most recent first: records 0, 1, 2, 3, at x = 3, 2, 1, 0.
  const float frames[4] = {0, 1, 0, 1.7f};
  for (int i = 0; i < 4; ++i) Record(i)[9] = frames[i];
  const auto& draws = DrawFrame(renderer);
  // Neighbouring frames alternate 0, 1, 0, 1, so no two neighbours share a draw.
  EXPECT_EQ(renderer.draws, (std::vector<int32_t>{1, 1, 1, 1}));

  std::vector<TSpriteVertex> vertices;
  for (const TRecordedDraw& draw : draws) {
    for (int32_t v = 0; v < draw.vertexCount; ++v) vertices.push_back(draw.Vertex<TSpriteVertex>(v));
  }
  // Four quads of four indexed vertices each.
  ASSERT_EQ(vertices.size(), 16u);
  // Frame 0 sits on the particle; frame 1 (twice as wide, registration point
  // 2 pixels further right) is moved so the registration points agree.
  struct Expected {
    float left, top, right, bottom, u0, u1;
  };
  // Left is x − regx − 0.5 and top is 100 − 8 − 0.5. Record 1 (x 2, frame 1): 2 − 10 − 0.5 = −8.5,
  // and −8.5 + 32 = 23.5. Record 3 uses frame 1 for 1.7: 0 − 10 − 0.5 = −10.5.
  const Expected expected[4] = {
      {-5.5f, 91.5f, 10.5f, 107.5f, 0.0f, 0.25f},  // record 0, frame 0
      {-8.5f, 91.5f, 23.5f, 107.5f, 0.25f, 0.75f}, // record 1, frame 1
      {-7.5f, 91.5f, 8.5f, 107.5f, 0.0f, 0.25f},   // record 2, frame 0
      {-10.5f, 91.5f, 21.5f, 107.5f, 0.25f, 0.75f}, // record 3, frame 1.7
  };
  for (int q = 0; q < 4; ++q) {
    // The first and last vertex of a quad are its top-left and bottom-right corners.
    const TSpriteVertex& first = vertices[size_t(q) * 4];
    const TSpriteVertex& last = vertices[size_t(q) * 4 + 3];
    EXPECT_FLOAT_EQ(first.position.x, expected[q].left) << q;
    EXPECT_FLOAT_EQ(first.position.y, expected[q].top) << q;
    EXPECT_FLOAT_EQ(last.position.x, expected[q].right) << q;
    EXPECT_FLOAT_EQ(last.position.y, expected[q].bottom) << q;
    EXPECT_FLOAT_EQ(first.position.z, 1.0f) << q;
    EXPECT_FLOAT_EQ(first.texCoord.x, expected[q].u0) << q;
    EXPECT_FLOAT_EQ(last.texCoord.x, expected[q].u1) << q;
  }

  // Neighbours showing one frame share a draw; what is no frame number
  // shows no frame and draws nothing visible.
  for (int i = 0; i < 4; ++i) Record(i)[9] = i < 2 ? std::numeric_limits<float>::quiet_NaN() : 1.0f;
  // Clears both the renderer's counts and the device record, so only this frame is compared.
  renderer.draws.clear();
  mImpl->ClearCalls();
  DrawFrame(renderer);
  // Records 0 and 1 (NaN) share one draw, and records 2 and 3 (frame 1) share the other.
  EXPECT_EQ(renderer.draws, (std::vector<int32_t>{2, 2}));
  // After this frame the sheet is left at frame 1.
  EXPECT_EQ(sheet->GetCurrentFrameIndex(), 1);
}

}  // namespace
}  // namespace TL50
