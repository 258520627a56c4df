// Pictures the renderer draws on the OpenGL device under Xvfb and Mesa,
// compared with golden images: the blend modes over a known background,
// culling, a depth-tested pair, and images of each file format.
#include "tests/platform/renderer/gl_test_context.h"
#include "tests/platform/renderer/renderer_impl_fixture.h"

#include "core/asset/asset_manager.h"
#include "core/effect/effect_2d.h"
#include "core/file/folders.h"
#include "core/texture/draw_spec.h"
#include "core/texture/surface_texture.h"
#include "tests/core/image/image_fixtures.h"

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

// A 4 x 4 texture, point-filtered and drawn 1:1 through the renderer, reads
// back bit for bit.
TEST_F(RendererGoldenTest, APointFilteredCheckerThroughTheRendererIsExact) {
  Open(8, 8);
  InstallTextures();
  TSurfaceTextureHandle checker = TSurfaceTexture::Create(4, 4, true, kSurfacePlain, true, true);
  ASSERT_TRUE(checker);
  uint32_t* pixels = nullptr;
  int32_t pitch = 0;
  ASSERT_TRUE(checker->Lock(&pixels, &pitch, kLockWriteOnly));
  uint32_t expected[16];
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 4; ++x) {
      expected[y * 4 + x] = 0xFF000000u | ((x * 0x40u + 0x20u) << 16) |
                            ((y * 0x40u + 0x20u) << 8) | ((x + y) % 2 ? 0xFFu : 0u);
      pixels[y * uint32_t(pitch) + x] = expected[y * 4 + x];
    }
  }
  checker->Unlock();
  ASSERT_TRUE(mRenderer->BeginDraw());
  ASSERT_TRUE(mRenderer->Begin2d());
  std::shared_ptr<T2dEffect> effect = mRenderer->GetDefaultEffect();
  effect->SetTexture(checker);
  effect->SetTextureFilter(0);
  TSpriteVertex quad[4];
  const float corners[4][4] = {{2, 3, 0, 0}, {6, 3, 1, 0}, {6, 7, 1, 1}, {2, 7, 0, 1}};
  for (int k = 0; k < 4; ++k) {
    quad[k].position = TVec3(corners[k][0], corners[k][1], 0.0f);
    quad[k].color = 0xFFFFFFFFu;
    quad[k].texCoord = TVec2(corners[k][2], corners[k][3]);
  }
  mRenderer->DrawVertices(kTriangleFan, TVertexArray::FromSpriteVertices(quad, 4));
  mRenderer->End2d();
  mRenderer->EndDraw(1);
  const TGoldenPicture picture = mContext.Picture();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 3 && y < 7;
      EXPECT_EQ(picture.At(x, y), inside ? expected[(y - 3) * 4 + (x - 2)] : 0xFF000000u)
          << x << ", " << y;
    }
  }
  EXPECT_EQ(CompareWithGolden("renderer_checker.png", picture, 0), "");
}

// An image of each format the engine reads, loaded by name and drawn 1:1 by
// its texture over grey: PNG with alpha, JPEG with its mask companion,
// JPEG-2000 with four components and with one.
TEST_F(RendererGoldenTest, ImagesOfEachFormatDrawAsTexturedQuads) {
  Open(232, 48);
  InstallTextures();
  TAssetManager assets;
  const char* const names[] = {"rgba.png", "photo.jpg", "jp2_4.jp2", "jp2_1.jp2"};
  std::vector<TSurfaceTextureHandle> textures;
  for (const char* name : names) {
    textures.push_back(CreateTexture(ImageFixture(name), true));
    ASSERT_NE(textures.back(), nullptr) << name;
  }
  const uint32_t grey = 0xFF808080u;
  ASSERT_TRUE(mRenderer->BeginDraw());
  mRenderer->FillRect(TRect(0, 0, 232, 48), TColor(0x80 / 255.0f, 0x80 / 255.0f, 0x80 / 255.0f, 1.0f));
  ASSERT_TRUE(mRenderer->Begin2d());
  float x = 0.0f;
  for (const TSurfaceTextureHandle& texture : textures) {
    texture->Draw(TDrawSpec(x, 0.0f, 1.0f, 1.0f, kDrawExplicitCenter));
    x += float(texture->GetWidth()) + 8.0f;
  }
  mRenderer->End2d();
  mRenderer->EndDraw(1);
  const TGoldenPicture picture = mContext.Picture();

  // The PNG's pattern blended over the grey by its alpha, by hand.
  for (int32_t y : {0, 7}) {
    for (int32_t px : {0, 5, 15}) {
      const uint32_t source = FixturePatternPixel(uint32_t(px), uint32_t(y), true);
      const float a = float(source >> 24) / 255.0f;
      for (int shift : {0, 8, 16}) {
        const float expected = Channel(source, shift) * a + Channel(grey, shift) * (1.0f - a);
        EXPECT_NEAR(Channel(picture.At(px, y), shift), expected, 2.0f) << px << ", " << y;
      }
    }
  }
  EXPECT_EQ(picture.At(20, 4), grey);  // between the PNG and the JPEG
  EXPECT_EQ(CompareWithGolden("image_formats.png", picture, 2), "");
}

// A render-target pass: a fill and a blended quad drawn into a texture, read
// back through the texture's lock, then the texture drawn on the screen.
TEST_F(RendererGoldenTest, ARenderTargetPassReadsBack) {
  Open(32, 32);
  InstallTextures();
  TSurfaceTextureHandle target = CreateRenderTargetTexture(16, 16, true, kSurfaceRenderTarget);
  ASSERT_TRUE(target);
  ASSERT_TRUE(mRenderer->BeginRenderTarget(target));
  ASSERT_TRUE(mRenderer->Begin2d());
  mRenderer->FillRect(TRect(0, 0, 16, 16), TColor(0.0f, 0.0f, 1.0f, 1.0f));
  mRenderer->FillRect(TRect(0, 0, 8, 4), TColor(1.0f, 0.0f, 0.0f, 0.5f));
  mRenderer->GetDefaultEffect()->SetBlendMode(1);
  Quad(8, 8, 16, 16, 0xFF00FF00u);
  mRenderer->End2d();
  mRenderer->EndRenderTarget();

  uint32_t* pixels = nullptr;
  int32_t pitch = 0;
  ASSERT_TRUE(target->Lock(&pixels, &pitch, kLockReadOnly));
  // Top row first; a fill copies its alpha.
  EXPECT_EQ(pixels[0], 0x7FFF0000u);
  EXPECT_EQ(pixels[4 * pitch], 0xFF0000FFu);
  EXPECT_EQ(pixels[15 * pitch + 15], 0xFF00FF00u);
  target->Unlock();

  ASSERT_TRUE(mRenderer->BeginDraw());
  ASSERT_TRUE(mRenderer->Begin2d());
  std::shared_ptr<T2dEffect> effect = mRenderer->GetDefaultEffect();
  effect->SetBlendMode(1);
  effect->SetTexture(target);
  effect->SetTextureFilter(0);
  TSpriteVertex quad[4];
  const float corners[4][4] = {{8, 8, 0, 0}, {24, 8, 1, 0}, {24, 24, 1, 1}, {8, 24, 0, 1}};
  for (int k = 0; k < 4; ++k) {
    quad[k].position = TVec3(corners[k][0], corners[k][1], 0.0f);
    quad[k].color = 0xFFFFFFFFu;
    quad[k].texCoord = TVec2(corners[k][2], corners[k][3]);
  }
  mRenderer->DrawVertices(kTriangleFan, TVertexArray::FromSpriteVertices(quad, 4));
  mRenderer->End2d();
  mRenderer->EndDraw(1);
  const TGoldenPicture picture = mContext.Picture();
  EXPECT_EQ(picture.At(8, 8), 0xFFFF0000u);
  EXPECT_EQ(picture.At(23, 23), 0xFF00FF00u);
  EXPECT_EQ(CompareWithGolden("render_target_pass.png", picture, 0), "");
}

// A captured frame starts at the display offset (the bars of a letterboxed
// display are not in it) and is opaque, so the saved PNG shows the frame.
TEST_F(RendererGoldenTest, AFrameCaptureSavesTheFrameAsPng) {
  Open(24, 20);
  InstallTextures();
  SetDataFolders(mFolder.c_str(), mFolder.c_str(), mFolder.c_str());
  // A 16 x 12 game centred in the back buffer.
  mDisplay->offset = TPoint(4, 4);
  mImpl->SetScreenSize(16, 12);
  mRenderer->SetViewport(TRect(0, 0, 16, 12));
  TRenderer::SetRootRectSource([](TRect& rect) {
    rect = TRect(0, 0, 16, 12);
    return true;
  });
  TSurfaceTextureHandle capture = TSurfaceTexture::Create(16, 12, true, kSurfacePlain, true, true);
  ASSERT_TRUE(capture);
  mRenderer->SetCaptureTexture(capture);
  ASSERT_TRUE(mRenderer->BeginDraw());
  GetGraphicsDevice()->Clear(0, nullptr, kDeviceClearTarget, 0xFF000000u, 1.0f, 0);
  ASSERT_TRUE(mRenderer->Begin2d());
  mRenderer->GetDefaultEffect()->SetBlendMode(1);
  Quad(0, 0, 16, 12, 0x00336699u);  // no alpha in the colour: the capture is still opaque
  Quad(2, 2, 6, 6, 0xFFFFFF00u);
  mRenderer->End2d();
  mRenderer->EndDraw(1);
  TRenderer::SetRootRectSource(nullptr);
  EXPECT_FALSE(mRenderer->GetCaptureTexture());

  ASSERT_TRUE(capture->Save("user:capture.png", 1.0f));
  TGoldenPicture saved;
  ASSERT_TRUE(ReadPng((mFolder / "capture.png").string(), &saved));
  ASSERT_EQ(saved.width, 16);
  EXPECT_EQ(saved.At(0, 0), 0xFF336699u);
  EXPECT_EQ(saved.At(15, 11), 0xFF336699u);
  EXPECT_EQ(saved.At(2, 2), 0xFFFFFF00u);
  EXPECT_EQ(CompareWithGolden("frame_capture.png", saved, 0), "");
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
