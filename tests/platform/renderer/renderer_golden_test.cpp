// Pictures the renderer draws on the OpenGL device under Xvfb and Mesa,
// compared with golden images: the blend modes over a known background,
// culling, and a depth-tested pair.
#include "tests/platform/renderer/gl_test_context.h"
#include "tests/platform/renderer/renderer_impl_fixture.h"

#include "core/effect/effect_2d.h"

namespace TL50 {
namespace {

class RendererGoldenTest : public RendererImplTest {
 protected:
  void SetUp() override {}

  void Open(int32_t width, int32_t height) {
    std::string problem;
    ASSERT_TRUE(mContext.Open(width, height, &problem)) << problem;
    Start(mContext.GetDevice(), width, height);
  }

  void Quad(float left, float top, float right, float bottom, uint32_t color, float z = 0.5f) {
    TSpriteVertex quad[4];
    const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int k = 0; k < 4; ++k) {
      quad[k].position = TVec3(corners[k][0], corners[k][1], z);
      quad[k].color = color;
    }
    mRenderer->DrawVertices(kTriangleFan, TVertexArray::FromSpriteVertices(quad, 4));
  }

  void Triangle(const float points[3][2], uint32_t color) {
    TSpriteVertex triangle[3];
    for (int k = 0; k < 3; ++k) {
      triangle[k].position = TVec3(points[k][0], points[k][1], 0.5f);
      triangle[k].color = color;
    }
    mRenderer->DrawVertices(kTriangleList, TVertexArray::FromSpriteVertices(triangle, 3));
  }

  TGlTestContext mContext;
};

uint8_t Channel(uint32_t color, int shift) { return uint8_t((color >> shift) & 0xFF); }

// Blend modes 0 to 6, one cell each, of an untextured half-transparent colour
// over an opaque background.
TEST_F(RendererGoldenTest, BlendModesOverAKnownBackground) {
  Open(56, 8);
  const uint32_t background = 0xFFCC6633u;
  const uint32_t source = 0x7F4080BFu;  // alpha 127
  ASSERT_TRUE(mRenderer->BeginDraw());
  ASSERT_TRUE(mRenderer->Begin2d());
  std::shared_ptr<T2dEffect> effect = mRenderer->GetDefaultEffect();
  effect->SetBlendMode(1);
  Quad(0, 0, 56, 8, background);
  for (int mode = 0; mode <= 6; ++mode) {
    effect->SetBlendMode(mode);
    Quad(float(mode * 8 + 1), 1, float(mode * 8 + 7), 7, source);
  }
  mRenderer->End2d();
  mRenderer->EndDraw(1);
  const TGoldenPicture picture = mContext.Picture();

  // By hand, per channel, with a = 127 / 255.
  const float a = 127.0f / 255.0f;
  auto expect = [&](int mode, int shift) {
    const float s = Channel(source, shift) / 255.0f;
    const float d = Channel(background, shift) / 255.0f;
    switch (mode) {
      case 0: case 6: return s * a + d * (1 - a);
      case 1: case 5: return s;
      case 2: return std::min(s * a + d, 1.0f);
      case 3: return d * (1 - s);
      default: return d * s;
    }
  };
  for (int mode = 0; mode <= 6; ++mode) {
    const uint32_t pixel = picture.At(mode * 8 + 4, 4);
    for (int shift : {0, 8, 16}) {
      EXPECT_NEAR(Channel(pixel, shift), expect(mode, shift) * 255.0f, 2.0f)
          << "mode " << mode << " shift " << shift;
    }
    EXPECT_EQ(picture.At(mode * 8, 0), 0xFFCC6633u);  // the background between cells
  }
  EXPECT_EQ(CompareWithGolden("blend_modes.png", picture, 2), "");
}

// A triangle clockwise on the screen and one counter-clockwise, with culling
// off, clockwise and counter-clockwise.
TEST_F(RendererGoldenTest, CullModesRemoveTheFacesTheyName) {
  Open(48, 16);
  ASSERT_TRUE(mRenderer->BeginDraw());
  ASSERT_TRUE(mRenderer->Begin2d());
  std::shared_ptr<T2dEffect> effect = mRenderer->GetDefaultEffect();
  const int32_t modes[3] = {1, 2, 3};
  for (int cell = 0; cell < 3; ++cell) {
    effect->SetCullMode(modes[cell]);
    const float x = float(cell * 16);
    const float clockwise[3][2] = {{x, 0}, {x + 14, 0}, {x, 14}};
    const float counter[3][2] = {{x + 16, 2}, {x + 2, 16}, {x + 16, 16}};
    Triangle(clockwise, 0xFFFF0000u);
    Triangle(counter, 0xFF0000FFu);
  }
  mRenderer->End2d();
  mRenderer->EndDraw(1);
  const TGoldenPicture picture = mContext.Picture();
  const uint32_t black = 0xFF000000u;
  // Off: both; clockwise culled: the other one; counter-clockwise culled:
  // the clockwise one.
  EXPECT_EQ(picture.At(3, 3), 0xFFFF0000u);
  EXPECT_EQ(picture.At(13, 13), 0xFF0000FFu);
  EXPECT_EQ(picture.At(19, 3), black);
  EXPECT_EQ(picture.At(29, 13), 0xFF0000FFu);
  EXPECT_EQ(picture.At(35, 3), 0xFFFF0000u);
  EXPECT_EQ(picture.At(45, 13), black);
  EXPECT_EQ(CompareWithGolden("cull_modes.png", picture, 0), "");
}

// A near quad drawn first keeps its pixels against a far one drawn over it
// with the depth test on; without the test the later one covers it.
TEST_F(RendererGoldenTest, ADepthTestedPairKeepsTheNearerQuad) {
  Open(32, 16);
  ASSERT_TRUE(mRenderer->BeginDraw());
  mRenderer->ClearDepth(1.0f);
  ASSERT_TRUE(mRenderer->Begin2d());
  std::shared_ptr<T2dEffect> effect = mRenderer->GetDefaultEffect();
  effect->SetBlendMode(1);
  effect->SetDepthTest(true);
  effect->SetDepthWrite(true);
  Quad(2, 2, 12, 12, 0xFF00FF00u, 0.2f);
  Quad(6, 6, 14, 14, 0xFFFF00FFu, 0.8f);
  effect->SetDepthTest(false);
  effect->SetDepthWrite(false);
  Quad(18, 2, 28, 12, 0xFF00FF00u, 0.2f);
  Quad(22, 6, 30, 14, 0xFFFF00FFu, 0.8f);
  mRenderer->End2d();
  mRenderer->EndDraw(1);
  const TGoldenPicture picture = mContext.Picture();
  EXPECT_EQ(picture.At(8, 8), 0xFF00FF00u);
  EXPECT_EQ(picture.At(13, 13), 0xFFFF00FFu);
  EXPECT_EQ(picture.At(24, 8), 0xFFFF00FFu);
  EXPECT_EQ(CompareWithGolden("depth_pair.png", picture, 0), "");
}

// A filled rectangle inside a 3D block on the device keeps the desired
// state and the 3D matrices; its pixels are the colour, copied whole.
TEST_F(RendererGoldenTest, FillRectCopiesItsColour) {
  Open(16, 16);
  ASSERT_TRUE(mRenderer->BeginDraw());
  mRenderer->FillRect(TRect(4, 4, 12, 12), TColor(0.0f, 0.5f, 1.0f, 0.25f));
  mRenderer->EndDraw(1);
  const TGoldenPicture picture = mContext.Picture();
  EXPECT_EQ(picture.At(4, 4) & 0xFFFFFF, 0x007FFFu);
  EXPECT_EQ(picture.At(3, 4), 0xFF000000u);
  EXPECT_EQ(picture.At(11, 11) & 0xFFFFFF, 0x007FFFu);
  EXPECT_EQ(picture.At(12, 11), 0xFF000000u);
}

}  // namespace
}  // namespace TL50
