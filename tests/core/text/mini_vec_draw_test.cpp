#include "core/text/mini_vec_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>

#include "tests/core/text/text_test_support.h"

namespace TL50 {
namespace {

// At a scale of 128 an outline's stored values are quarter pixels.
constexpr float kQuarters = 128.0f;

// The alpha of coverage level k for an opaque colour.
int LevelAlpha(int k) { return std::min(16 * (k + 1), 256) * 255 / 256; }

class MiniVecDrawTest : public TextLogTest {
 protected:
  void SetUp() override {
    TextLogTest::SetUp();
    raster = std::make_unique<THvMiniVecDraw>(false);
    raster->SetScale(kQuarters, kQuarters);
    raster->SetColour(1, TColor(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);
    raster->SetReplaceMode(true);
  }

  // Draws the outline with its origin at pixel (x, y) of the canvas.
  void DrawInPlace(TCanvas& canvas, const TOutline& outline, float x, float y) {
    raster->BeginRun(x, y, canvas.Pixels());
    raster->DrawGlyph(outline.bytes.data(), 0, 0);
    raster->EndRun();
  }
  // The same with a copy kept for the test's life: the span cache knows
  // outlines by address, which a later temporary could reuse.
  void Draw(TCanvas& canvas, const TOutline& outline, float x, float y) {
    kept.push_back(outline);
    DrawInPlace(canvas, kept.back(), x, y);
  }

  std::unique_ptr<THvMiniVecDraw> raster;
  std::deque<TOutline> kept;
};

TOutline Square(int x0, int y0, int x1, int y1) { return TOutline().Layer().Fill(1).Rect(x0, y0, x1, y1).End(); }

TEST_F(MiniVecDrawTest, CoverageLevelsCountQuarterCellsOfFourSubScanlines) {
  TCanvas canvas(24, 24);
  // A 4 x 4 pixel square: sub-scanlines 1..16 below its top edge.
  Draw(canvas, Square(0, 0, 16, 16), 8.0f, 8.0f);
  EXPECT_EQ(canvas.Alpha(9, 9), LevelAlpha(15));  // full pixel: level 15, alpha m
  EXPECT_EQ(canvas.Alpha(9, 8), LevelAlpha(11));  // three sub-scanlines
  EXPECT_EQ(canvas.Alpha(9, 12), LevelAlpha(3));  // the sixteenth
  EXPECT_EQ(canvas.Alpha(12, 9), 0);              // the run ends before quarter 16
  EXPECT_EQ(canvas.Alpha(7, 9), 0);

  TCanvas half(24, 24);
  Draw(half, Square(0, 0, 2, 16), 8.0f, 8.0f);
  EXPECT_EQ(half.Alpha(8, 9), LevelAlpha(7));  // half a pixel: level 7, alpha m / 2
  EXPECT_EQ(half.Alpha(8, 9), 127);
  EXPECT_EQ(half.Alpha(9, 9), 0);
}

TEST_F(MiniVecDrawTest, RunPositionsTruncateToPixelsAndKeepSignedQuarters) {
  // BeginRun at x = -0.3: base pixel 0, sub-pixel -1; a left edge at
  // quarter 8 lands on quarter 7, one quarter into pixel 1.
  TCanvas canvas(16, 16);
  Draw(canvas, Square(8, 0, 24, 16), -0.3f, 2.0f);
  EXPECT_EQ(canvas.Alpha(1, 4), LevelAlpha(3));
  EXPECT_EQ(canvas.Alpha(2, 4), LevelAlpha(15));
  EXPECT_EQ(canvas.Alpha(0, 4), 0);

  // A positive fraction: 9.75 starts three quarters into pixel 9.
  TCanvas right(24, 16);
  Draw(right, Square(0, 0, 16, 16), 9.75f, 2.0f);
  EXPECT_EQ(right.Alpha(9, 4), LevelAlpha(3));
  EXPECT_EQ(right.Alpha(10, 4), LevelAlpha(15));
  EXPECT_EQ(right.Alpha(13, 4), LevelAlpha(11));
}

TEST_F(MiniVecDrawTest, GlyphsDrawnAgainTheSameWayAreReplayed) {
  const TOutline glyph = TOutline().Layer().Fill(1).Move(0, 0).Curve(40, -30, 50, 20).Line(10, 33).Line(0, 0).End();
  TCanvas first(32, 32);
  TCanvas second(32, 32);
  DrawInPlace(first, glyph, 8.0f, 10.0f);
  DrawInPlace(second, glyph, 8.0f, 10.0f);
  EXPECT_EQ(raster->GetRasteriseCount(), 1);
  EXPECT_GT(first.Alpha(9, 11), 0);
  EXPECT_EQ(first.Bytes(), second.Bytes());

  // The same phase elsewhere is replayed too; a new phase or scale is not.
  TCanvas moved(32, 32);
  DrawInPlace(moved, glyph, 9.0f, 11.0f);
  EXPECT_EQ(raster->GetRasteriseCount(), 1);
  EXPECT_EQ(moved.Argb(20, 14), first.Argb(19, 13));
  DrawInPlace(moved, glyph, 8.25f, 10.0f);
  EXPECT_EQ(raster->GetRasteriseCount(), 2);
  DrawInPlace(moved, glyph, 8.0f, 10.5f);
  EXPECT_EQ(raster->GetRasteriseCount(), 3);
  raster->SetScale(kQuarters * 2, kQuarters);
  DrawInPlace(moved, glyph, 8.0f, 10.0f);
  EXPECT_EQ(raster->GetRasteriseCount(), 4);

  // Colour is not part of the key: a replay takes the current colour.
  raster->SetScale(kQuarters, kQuarters);
  raster->SetColour(1, TColor(1.0f, 0.0f, 0.0f, 1.0f), 1.0f);
  TCanvas red(32, 32);
  DrawInPlace(red, glyph, 8.0f, 10.0f);
  EXPECT_EQ(raster->GetRasteriseCount(), 4);
  EXPECT_EQ(red.Argb(9, 11) & 0x00FFFFFFu, first.Argb(9, 11) & 0x00FF0000u);

  // A freed font's outlines are forgotten at the next run.
  THvMiniVecDraw::NoteOutlinesFreed();
  DrawInPlace(red, glyph, 8.0f, 10.0f);
  EXPECT_EQ(raster->GetRasteriseCount(), 5);
}

TEST_F(MiniVecDrawTest, StrokesShowOutsideTheFillAndCapsGrowWithWidth) {
  raster->SetColour(1, TColor(1.0f, 0.0f, 0.0f, 1.0f), 1.0f);
  raster->SetColour(255, TColor(0.0f, 0.0f, 1.0f, 1.0f), 1.0f);
  raster->SetStrokeWidths(2.0f, 0.0f);
  TCanvas canvas(32, 32);
  // An 8 x 8 pixel square at (12, 12) with a 2-pixel stroke around it.
  Draw(canvas, Square(0, 0, 32, 32), 12.0f, 12.0f);
  EXPECT_EQ(canvas.Argb(16, 16), 0xFFFF0000u);  // the fill hides the stroke under it
  EXPECT_EQ(canvas.Argb(16, 11), 0xFF0000FFu);  // the stroke outside
  EXPECT_EQ(canvas.Argb(11, 16), 0xFF0000FFu);
  EXPECT_EQ(canvas.Argb(21, 16), 0xFF0000FFu);
  EXPECT_EQ(canvas.Argb(16, 8), 0u);            // past the stroke's width
  EXPECT_EQ(canvas.Argb(23, 16), 0u);

  struct Cap {
    float width;
    int32_t points;
  };
  for (const Cap& c : {Cap{1, 3}, Cap{2, 3}, Cap{3, 5}, Cap{4, 5}, Cap{5, 7}}) {
    EXPECT_EQ(StrokeCapPoints(c.width), c.points) << c.width;
  }
}

TEST_F(MiniVecDrawTest, LayersJoinAsAUnionAndFillEvenOddWithin) {
  TCanvas oneLayer(32, 32);
  Draw(oneLayer, TOutline().Layer().Fill(1).Rect(0, 0, 32, 32).Rect(16, 16, 48, 48).End(), 4.0f, 4.0f);
  EXPECT_EQ(oneLayer.Alpha(10, 10), 0);  // the overlap is a hole
  EXPECT_EQ(oneLayer.Alpha(6, 6), 255);
  TCanvas twoLayers(32, 32);
  Draw(twoLayers, TOutline().Layer().Fill(1).Rect(0, 0, 32, 32).Layer().Fill(1).Rect(16, 16, 48, 48).End(), 4.0f, 4.0f);
  EXPECT_EQ(twoLayers.Alpha(10, 10), 255);
  EXPECT_EQ(twoLayers.Alpha(6, 6), 255);
  EXPECT_EQ(twoLayers.Alpha(14, 14), 255);

  // Layers past the last slot share it, rather than write past the slots.
  TOutline many;
  for (int i = 0; i < 12; ++i) many.Layer().Fill(1).Rect(4 * i, 0, 4 * i + 16, 16);
  TCanvas crowded(32, 32);
  Draw(crowded, many.End(), 4.0f, 4.0f);
  EXPECT_EQ(crowded.Alpha(5, 5), 255);
}

TEST_F(MiniVecDrawTest, TargetBlendModes) {
  TCanvas canvas(16, 16);
  canvas.Fill(0x80C81020u);
  raster->SetReplaceMode(false);
  raster->SetAccumulateMode(true);
  raster->SetColour(1, TColor(0.0f, 1.0f, 0.0f, 1.0f), 128.5f / 255.0f);
  Draw(canvas, Square(0, 0, 16, 16), 4.0f, 4.0f);
  // 128 + 128 = 255; channels weighted by the two alphas.
  EXPECT_EQ(canvas.Argb(5, 5), 0xFF648710u);

  raster->SetAccumulateMode(false);
  TCanvas over(16, 16);
  over.Fill(0x40000000u);
  raster->SetColour(1, TColor(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);
  Draw(over, Square(0, 0, 16, 16), 4.0f, 4.0f);
  EXPECT_EQ(over.Argb(5, 5), 0x40FFFFFFu);  // destination alpha kept
  EXPECT_EQ(over.Argb(5, 4), 0x40BFBFBFu);  // three quarters over black

  raster->SetReplaceMode(true);
  raster->SetColour(1, TColor(0.0f, 1.0f, 0.0f, 1.0f), 0.5f);
  Draw(over, Square(0, 0, 16, 16), 4.0f, 4.0f);
  EXPECT_EQ(over.Argb(5, 5), 0x7F00FF00u);
  raster->SetColour(1, TColor(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);

  // A span may reach the target's last column and row.
  TCanvas edge(8, 8);
  Draw(edge, Square(0, -4, 64, 64), 4.0f, 4.0f);
  EXPECT_EQ(edge.Alpha(7, 7), 255);
}

TEST_F(MiniVecDrawTest, EdgeStorageGrowsAndTheGlyphStartsAgain) {
  TOutline grid = TOutline().Layer().Fill(1);
  for (int row = 0; row < 20; ++row) {
    for (int column = 0; column < 20; ++column) grid.Rect(column * 32, row * 32, column * 32 + 16, row * 32 + 16);
  }
  TCanvas canvas(170, 170);
  Draw(canvas, grid.End(), 2.0f, 2.0f);
  int full = 0;
  for (int y = 0; y < 170; ++y) {
    for (int x = 0; x < 170; ++x) full += canvas.Alpha(x, y) == 255 ? 1 : 0;
  }
  // 400 squares (800 edges crossing sub-scanlines) of 4 x 4 pixels, each
  // with three full rows of four.
  EXPECT_EQ(full, 400 * 12);
}

TEST_F(MiniVecDrawTest, BadTransformsAndHugeGlyphsStayInBounds) {
  const TOutline square = Square(0, 0, 64, 64);
  struct Case {
    float scaleX, scaleY, cosine, sine, stroke;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case nothing[] = {{0, kQuarters, 1, 0, 0},   {kQuarters, 0, 1, 0, 0}, {inf, kQuarters, 1, 0, 0},
                          {nan, kQuarters, 1, 0, 0}, {kQuarters, kQuarters, nan, 0, 0},
                          {0, kQuarters, 1, 0, 3},   {kQuarters, kQuarters, 1, 0, inf}};
  for (const Case& c : nothing) {
    raster->SetScale(c.scaleX, c.scaleY);
    raster->SetRotation(c.cosine, c.sine);
    raster->SetStrokeWidths(c.stroke, 0.0f);
    TCanvas canvas(32, 32);
    Draw(canvas, square, 8.0f, 8.0f);
    EXPECT_EQ(canvas.TotalAlpha(), 0) << c.scaleX << " " << c.scaleY << " " << c.stroke;
  }
  EXPECT_EQ(raster->GetRasteriseCount(), 0);
  raster->SetStrokeWidths(0.0f, 0.0f);
  raster->SetRotation(1.0f, 0.0f);

  // Far wider than the 3200-pixel coverage row (and far out to its left):
  // clipped, not written past it.
  raster->SetScale(kQuarters, kQuarters);
  TCanvas wide(64, 16);
  Draw(wide, Square(-32000, 0, 32000, 16), 32.0f, 4.0f);
  EXPECT_EQ(wide.Alpha(1, 5), 255);
  EXPECT_EQ(wide.Alpha(62, 5), 255);
  raster->SetScale(kQuarters * 4, kQuarters);
  Draw(wide, Square(-32000, 0, 32000, 16), 32.0f, 4.0f);
  EXPECT_EQ(wide.Alpha(62, 5), 255);

  // An underline of 8000 quarters turned by 90 degrees reaches far past the
  // scan buckets the glyph's height asks for.
  raster->SetScale(8000.0f, 1.0f);
  raster->SetRotation(0.0f, 1.0f);
  TCanvas tall(16, 2100);
  Draw(tall, TOutline().Fill(1).Rect(0, 1024, 128, 1408).End(), 8.0f, 10.0f);
  for (int y : {20, 1000, 2000}) EXPECT_EQ(tall.Alpha(5, y), LevelAlpha(11)) << y;
  EXPECT_EQ(tall.Alpha(6, 1000), 0);
}

TEST_F(MiniVecDrawTest, AByteThatIsNoOpcodeEndsTheGlyph) {
  TOutline outline = TOutline().Layer().Fill(1).Rect(0, 0, 16, 16).Byte(0x42).Rect(32, 0, 48, 16).End();
  TCanvas canvas(32, 16);
  Draw(canvas, outline, 4.0f, 4.0f);
  EXPECT_EQ(canvas.Alpha(5, 5), 255);
  EXPECT_EQ(canvas.Alpha(13, 5), 0);
}

}  // namespace
}  // namespace TL50
