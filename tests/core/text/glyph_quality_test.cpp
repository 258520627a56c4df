// The rasteriser measured against FreeType: every glyph of the converted
// fonts at 12, 24 and 48 pixels per em, drawn into memory in replace mode,
// against FreeType's unhinted anti-aliased render of the same glyph from the
// TrueType file at the same size and sub-pixel origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "core/text/mini_vec_draw.h"
#include "core/text/vector_font.h"
#include "tests/core/text/text_test_support.h"

namespace TL50 {
namespace {

struct TFontPair {
  const char* mvec;
  const char* ttf;
};

const TFontPair kFonts[] = {{"default.mvec", "DejaVuSans.ttf"},
                            {"century", "DejaVuSerif.ttf"},
                            {"lithos.mvec", "DejaVuSans-Bold.ttf"}};
const int kSizes[] = {12, 24, 48};

struct TGlyphScore {
  std::string font;
  uint32_t code = 0;
  int size = 0;
  double meanDifference = 0;  // over the union box, in 1/255
};

class GlyphQualityTest : public TextLogTest {
 protected:
  void SetUp() override {
    TextLogTest::SetUp();
    ASSERT_EQ(FT_Init_FreeType(&mLibrary), 0);
  }
  void TearDown() override {
    FT_Done_FreeType(mLibrary);
    TextLogTest::TearDown();
  }

  // FreeType's render of the unscaled outline at s pixels per font unit,
  // origin at (x, y) pixels from the canvas's top-left corner.
  std::vector<uint8_t> RenderReference(FT_Face face, uint32_t code, double s, double x, double y,
                                       int width, int height) {
    std::vector<uint8_t> gray(size_t(width) * size_t(height), 0);
    if (FT_Load_Char(face, code, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
      ADD_FAILURE() << "FreeType cannot load " << code;
      return gray;
    }
    const FT_Outline& source = face->glyph->outline;
    if (source.n_points == 0) return gray;
    std::vector<FT_Vector> points(size_t(source.n_points));
    for (int p = 0; p < source.n_points; ++p) {
      points[size_t(p)].x = FT_Pos(std::lround((source.points[p].x * s + x) * 64.0));
      points[size_t(p)].y = FT_Pos(std::lround((source.points[p].y * s + (height - y)) * 64.0));
    }
    FT_Outline outline = source;
    outline.points = points.data();
    FT_Bitmap bitmap = {};
    bitmap.rows = unsigned(height);
    bitmap.width = unsigned(width);
    bitmap.pitch = width;
    bitmap.buffer = gray.data();
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    bitmap.num_grays = 256;
    EXPECT_EQ(FT_Outline_Get_Bitmap(mLibrary, &outline, &bitmap), 0);
    return gray;
  }

  // Every glyph of the three fonts at each size; the reference origin is
  // moved down by referenceShift pixels. Ink ratios per size in kSizes order.
  std::vector<TGlyphScore> Measure(double referenceShift, std::vector<double>* inkRatios) {
    std::vector<TGlyphScore> scores;
    for (int size : kSizes) {
      int64_t ourInk = 0;
      int64_t referenceInk = 0;
      for (const TFontPair& pair : kFonts) {
        const std::vector<uint8_t> image = ReadFileBytes(std::string(TRELLIS_TEST_FONT_DIR) + "/" + pair.mvec);
        auto font = MakeFont(image, pair.mvec);
        FT_Face face = nullptr;
        if (FT_New_Face(mLibrary, (std::string(TRELLIS_TEST_TTF_DIR) + "/" + pair.ttf).c_str(), 0, &face) != 0) {
          ADD_FAILURE() << pair.ttf;
          continue;
        }
        const double s = double(size) / double(face->units_per_EM);
        THvMiniVecDraw raster(false);
        raster.SetReplaceMode(true);
        raster.SetColour(1, TColor(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);
        // Quarter pixels per font unit (16 units to the em).
        raster.SetScale(float(size) / 4.0f, float(size) / 4.0f);
        for (int32_t i = 0; i < font->GetGlyphCount(); ++i) {
          const uint32_t code = mvec::ReadU32(image.data() + 12 + 18 * i);
          // The box in pixels, with room around it; the origin on a sub-pixel
          // phase of its own per glyph.
          const double left = font->GetLeft(i) * size / 16.0;
          const double right = font->GetRight(i) * size / 16.0;
          const int width = int(std::ceil(right - left)) + 10;
          const int height = 2 * size + 10;
          const double x = 5.0 - std::floor(left) + int(code % 4) / 4.0;
          const double y = 5.0 + std::ceil(1.2 * size) + int((code / 4) % 4) / 4.0;

          TCanvas ours(width, height);
          raster.BeginRun(float(x), float(y), ours.Pixels());
          raster.DrawGlyph(font->GetOutline(i), 0, 0);
          raster.EndRun();
          const std::vector<uint8_t> reference =
              RenderReference(face, code, s, x, y + referenceShift, width, height);

          int x0 = width, y0 = height, x1 = -1, y1 = -1;
          for (int py = 0; py < height; ++py) {
            for (int px = 0; px < width; ++px) {
              const int a = ours.Alpha(px, py);
              const int b = reference[size_t(py) * size_t(width) + size_t(px)];
              ourInk += a;
              referenceInk += b;
              if (a == 0 && b == 0) continue;
              x0 = std::min(x0, px);
              y0 = std::min(y0, py);
              x1 = std::max(x1, px);
              y1 = std::max(y1, py);
            }
          }
          if (x1 < 0) continue;  // a space: nothing drawn by either
          int64_t difference = 0;
          for (int py = y0; py <= y1; ++py) {
            for (int px = x0; px <= x1; ++px) {
              difference += std::abs(int(ours.Alpha(px, py)) -
                                     int(reference[size_t(py) * size_t(width) + size_t(px)]));
            }
          }
          scores.push_back(TGlyphScore{pair.mvec, code, size,
                                       double(difference) / double((x1 - x0 + 1) * (y1 - y0 + 1))});
        }
        FT_Done_Face(face);
      }
      inkRatios->push_back(double(ourInk) / double(referenceInk));
    }
    std::sort(scores.begin(), scores.end(),
              [](const TGlyphScore& a, const TGlyphScore& b) { return a.meanDifference > b.meanDifference; });
    return scores;
  }

  static double MeanAt(const std::vector<TGlyphScore>& scores, int size) {
    double sum = 0;
    int count = 0;
    for (const TGlyphScore& score : scores) {
      if (score.size != size) continue;
      sum += score.meanDifference;
      ++count;
    }
    return count > 0 ? sum / count : 0.0;
  }

  FT_Library mLibrary = nullptr;
};

// The rasteriser samples each quarter row at its top (an edge counts on the
// sub-scanlines ys with start < ys <= end), so its glyph origin lies an
// eighth of a pixel below FreeType's pixel grid: the reference is compared
// on that grid, and at the unmoved origin for the record.
TEST_F(GlyphQualityTest, ConvertedGlyphsMatchFreeTypeRenders) {
  std::vector<double> sameOriginInk;
  const std::vector<TGlyphScore> sameOrigin = Measure(0.0, &sameOriginInk);
  std::vector<double> inkRatios;
  const std::vector<TGlyphScore> scores = Measure(0.125, &inkRatios);
  ASSERT_EQ(scores.size(), 3u * (3 * 202 - 6));  // every glyph but the two spaces

  for (size_t k = 0; k < std::size(kSizes); ++k) {
    const int size = kSizes[k];
    printf("%2d px per em: mean difference %.2f / 255 (%.2f at the unmoved origin); ink %.4f of FreeType's\n",
           size, MeanAt(scores, size), MeanAt(sameOrigin, size), inkRatios[k]);
    EXPECT_LT(MeanAt(scores, size), 8.0) << size << " px per em";
    EXPECT_NEAR(inkRatios[k], 1.0, 0.03) << size << " px per em";
  }
  printf("worst glyphs:\n");
  for (size_t k = 0; k < 10; ++k) {
    printf("  %-12s U+%04X at %2d px: %.2f / 255\n", scores[k].font.c_str(), scores[k].code, scores[k].size,
           scores[k].meanDifference);
  }
  // Single glyphs: thin ones (quotes, dashes) are nearly all edge at 12
  // pixels; a wrong sign, scale, fill rule or run end costs far more.
  for (const TGlyphScore& score : scores) {
    EXPECT_LT(score.meanDifference, 32.0)
        << score.font << " U+" << std::hex << score.code << std::dec << " at " << score.size << " px";
  }
}

}  // namespace
}  // namespace TL50
