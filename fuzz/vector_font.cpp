// Bytes as a vector font file: the font is checked as it is made, then some
// of its glyphs are drawn plain, bold, turned and italic, and large into
// pixels in memory. Seeds: the demo tree's fonts (copied into the corpus at
// build time) and fuzz/corpus/vector_font/four_glyphs.mvec, the records and
// outlines of 'W', 'g', 'o' and U+00C7 (two fill layers) cut from the
// default font.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/text/mini_vec_draw.h"
#include "core/text/vector_font.h"

namespace {

constexpr int32_t kWidth = 256;
constexpr int32_t kHeight = 160;
// Glyphs drawn per input, spread over the font's table.
constexpr int32_t kGlyphsPerInput = 6;

struct TStyle {
  float scale;
  float stroke;
  float cosine;
  float sine;
  bool italic;
};

const TStyle kStyles[] = {
    {3.0f, 0.0f, 1.0f, 0.0f, false},         // plain, about 12 pixels to the em
    {3.0f, 1.5f, 1.0f, 0.0f, false},         // bold
    {6.0f, 2.5f, 0.8660254f, 0.5f, true},    // turned by 30 degrees, italic, outlined
    {12.0f, 0.0f, 1.0f, 0.0f, false},        // large, about 48 pixels to the em
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TL50::THvMiniVecDraw* raster = new TL50::THvMiniVecDraw(false);
  static std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);

  auto image = std::make_unique<uint8_t[]>(size);
  if (size > 0) std::memcpy(image.get(), data, size);
  TL50::TVectorFont font(std::move(image), size, "fuzz.mvec");
  const int32_t count = font.GetGlyphCount();
  if (count == 0) return 0;

  std::memset(pixels.data(), 0, pixels.size());
  const TL50::TGlyphPixels target{pixels.data(), kWidth, kHeight, kWidth * 4};
  raster->SetColour(1, TL50::TColor(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);
  raster->SetColour(255, TL50::TColor(0.0f, 0.0f, 1.0f, 1.0f), 1.0f);
  const int32_t step = count > kGlyphsPerInput ? count / kGlyphsPerInput : 1;
  for (int32_t i = 0; i < count; i += step) {
    for (const TStyle& style : kStyles) {
      raster->SetScale(style.scale, style.scale * font.GetFitFactor(i));
      raster->SetStrokeWidths(style.stroke, 0.0f);
      raster->SetRotation(style.cosine, style.sine);
      raster->SetItalic(style.italic);
      raster->BeginRun(40.25f, 100.5f, target);
      raster->DrawGlyph(font.GetOutline(i), 0, 0);
      raster->DrawGlyph(font.GetOutline(i), int32_t(font.GetAdvance(i) * style.scale), 1);
      raster->EndRun();
    }
  }
  font.FindGlyph(data[size / 2]);
  return 0;
}
