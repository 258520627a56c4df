// The rasteriser's screen path: spans become a line list of screen vertices
// for the renderer, carrying the same pixels the memory path blends.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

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

namespace TL50 {
namespace {

// A texture whose pixels lock as memory words.
class TMemoryTexture : public TFakeTexture {
 public:
  TMemoryTexture(int32_t width, int32_t height)
      : TFakeTexture(width, height), words(size_t(width) * size_t(height), 0xDEADBEEFu) {}
  bool Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) override {
    if (locked) return false;
    locked = true;
    lockMode = mode;
    *pixels = words.data();
    *pitch = fake.width;
    return true;
  }
  void Unlock() override { locked = false; }
  bool IsLocked() override { return locked; }

  std::vector<uint32_t> words;
  bool locked = false;
  int32_t lockMode = -1;
};

// A target texture gets the pixels the memory path draws, is unlocked after
// the run and the screen invalidated; a texture that cannot be locked gets
// nothing, and nothing meant for it reaches the screen.
TEST_F(RendererTest, RunsIntoTargetTexturesBlendIntoTheirPixels) {
  const TOutline glyph = TOutline().Layer().Fill(1).Move(0, 0).Curve(160, -120, 200, 80).Line(40, 130).Line(0, 0).End();
  THvMiniVecDraw raster(false);
  raster.SetScale(128.0f, 128.0f);
  raster.SetColour(1, TColor(0.0f, 0.5f, 1.0f, 1.0f), 1.0f);
  TCanvas expected(64, 48);
  raster.BeginRun(5.5f, 20.25f, expected.Pixels());
  raster.DrawGlyph(glyph.bytes.data(), 0, 0);
  raster.EndRun();

  int invalidated = 0;
  THvMiniVecDraw::SetWindowHooks(TTextWindowHooks{[&invalidated] { ++invalidated; }, nullptr});
  auto texture = std::make_shared<TMemoryTexture>(64, 48);
  raster.SetClearOnLock(true);
  raster.BeginRun(5.5f, 20.25f, texture);
  EXPECT_TRUE(texture->IsLocked());
  EXPECT_EQ(texture->lockMode, kLockWriteOnly);  // the rasteriser clears it
  raster.DrawGlyph(glyph.bytes.data(), 0, 0);
  raster.EndRun();
  EXPECT_FALSE(texture->IsLocked());
  EXPECT_EQ(invalidated, 1);
  TCanvas drawn(64, 48);
  for (int32_t y = 0; y < 48; ++y) std::memcpy(drawn.At(0, y), &texture->words[size_t(y) * 64], 64 * 4);
  // Blended over transparent black: colour, the alpha kept at 0.
  EXPECT_NE(expected.Bytes(), TCanvas(64, 48).Bytes());
  EXPECT_EQ(drawn.Bytes(), expected.Bytes());

  auto locked = std::make_shared<TFakeTexture>(64, 48);  // its Lock always fails
  ASSERT_TRUE(mRenderer->BeginDraw());
  ASSERT_TRUE(mRenderer->Begin2d());
  raster.BeginRun(5.5f, 20.25f, locked);
  raster.DrawGlyph(glyph.bytes.data(), 0, 0);
  raster.EndRun();
  mRenderer->End2d();
  mRenderer->EndDraw(1);
  EXPECT_TRUE(mImpl->GetDraws().empty());
  THvMiniVecDraw::SetWindowHooks(TTextWindowHooks());
}

}  // namespace
}  // namespace TL50
