// The rasteriser's screen path: spans become a line list of screen vertices
// for the renderer, carrying the same pixels the memory path blends.
#include <gtest/gtest.h>

#include "core/effect/effect_2d.h"
#include "core/text/mini_vec_draw.h"
#include "tests/core/render/render_test_support.h"
#include "tests/core/text/text_test_support.h"

namespace TL50 {
namespace {

TEST_F(RendererTest, GlyphSpansReachTheRendererAsLinesOverTheSamePixels) {
  const TOutline glyph =
      TOutline().Layer().Fill(1).Move(0, 0).Curve(160, -120, 200, 80).Line(40, 130).Line(0, 0).End();
  THvMiniVecDraw raster(false);
  raster.SetScale(128.0f, 128.0f);
  raster.SetColour(1, TColor(1.0f, 0.5f, 0.0f, 1.0f), 1.0f);
  raster.SetReplaceMode(true);

  TCanvas expected(160, 64);
  raster.BeginRun(30.5f, 20.25f, expected.Pixels());
  raster.DrawGlyph(glyph.bytes.data(), 0, 0);
  raster.DrawGlyph(glyph.bytes.data(), 200, 40);
  raster.EndRun();

  mRenderer->GetDefaultEffect()->SetTexture(std::make_shared<TFakeTexture>(8, 8));
  ASSERT_TRUE(mRenderer->BeginDraw());
  ASSERT_TRUE(mRenderer->Begin2d());
  raster.BeginRun(30.5f, 20.25f, TTextureHandle());
  raster.DrawGlyph(glyph.bytes.data(), 0, 0);
  raster.DrawGlyph(glyph.bytes.data(), 200, 40);
  raster.EndRun();
  mRenderer->End2d();
  ASSERT_TRUE(mRenderer->EndDraw(1));

  // Uncalibrated lines start and end a quarter pixel into their pixels.
  TCanvas drawn(160, 64);
  int32_t vertices = 0;
  for (const TRecordedDraw& draw : mImpl->GetDraws()) {
    EXPECT_EQ(draw.primitiveType, kLineList);
    EXPECT_EQ(draw.kind, kScreenVertexKind);
    EXPECT_EQ(draw.state.texture, nullptr);
    for (int32_t i = 0; i + 1 < draw.vertexCount; i += 2) {
      const TScreenVertex a = draw.Vertex<TScreenVertex>(i);
      const TScreenVertex b = draw.Vertex<TScreenVertex>(i + 1);
      EXPECT_EQ(a.position.z, 0.1f);
      EXPECT_EQ(a.rhw, 0.5f);
      EXPECT_EQ(a.position.y, b.position.y);
      EXPECT_EQ(a.color, b.color);
      const int row = int(a.position.y - 0.25f);
      ASSERT_TRUE(row >= 0 && row < drawn.Height() && b.position.x < float(drawn.Width()));
      for (int x = int(a.position.x - 0.25f); x < int(b.position.x - 0.25f); ++x) {
        const uint8_t* c = reinterpret_cast<const uint8_t*>(&a.color);
        std::copy(c, c + 4, drawn.At(x, row));
      }
    }
    vertices += draw.vertexCount;
  }
  EXPECT_GT(vertices, 256);  // more than one batch
  EXPECT_GT(expected.TotalAlpha(), 0);
  EXPECT_EQ(drawn.Bytes(), expected.Bytes());
}

}  // namespace
}  // namespace TL50
