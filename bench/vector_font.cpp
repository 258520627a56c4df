// The glyph rasteriser against FreeType on the same glyphs: printable ASCII
// of DejaVu Sans at 24 pixels per em, into 8-bit pixels in memory.
//   BM_FreeTypeLoadAndRender: FreeType loads and renders each glyph (unhinted,
//     anti-aliased) from the TrueType file.
//   BM_RasteriseUncached: our converted font, each glyph rasterised (the span
//     cache emptied first) and blended into a memory target; goal at most 2x
//     FreeType's time.
//   BM_ReplayCached: the same glyphs replayed from the span cache; goal at
//     most 0.5x FreeType's time.
//   BM_AgainstFreeType: the three passes back to back in every iteration, so
//     a busy machine slows them alike; its counters are the two ratios.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "core/text/mini_vec_draw.h"
#include "core/text/vector_font.h"

namespace {

using namespace TL50;

constexpr int kPixelsPerEm = 24;
constexpr int kCanvas = 64;

std::unique_ptr<TVectorFont> LoadFont() {
  std::ifstream in(TRELLIS_BENCH_FONT, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto image = std::make_unique<uint8_t[]>(bytes.size());
  std::memcpy(image.get(), bytes.data(), bytes.size());
  return std::make_unique<TVectorFont>(std::move(image), bytes.size(), TRELLIS_BENCH_FONT);
}

void BM_FreeTypeLoadAndRender(benchmark::State& state) {
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face;
  if (FT_New_Face(library, TRELLIS_BENCH_TTF, 0, &face) != 0) {
    state.SkipWithError("no TrueType font");
    return;
  }
  FT_Set_Pixel_Sizes(face, 0, kPixelsPerEm);
  int64_t glyphs = 0;
  for (auto _ : state) {
    for (uint32_t code = 0x20; code <= 0x7E; ++code) {
      FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
      ++glyphs;
    }
  }
  state.counters["glyphs"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeLoadAndRender);

void DrawAscii(benchmark::State& state, bool cached) {
  auto font = LoadFont();
  THvMiniVecDraw raster(false);
  raster.SetColour(1, TColor(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);
  raster.SetScale(kPixelsPerEm / 4.0f, kPixelsPerEm / 4.0f);
  std::vector<uint8_t> pixels(kCanvas * kCanvas * 4);
  const TGlyphPixels target{pixels.data(), kCanvas, kCanvas, kCanvas * 4};
  std::vector<const uint8_t*> outlines;
  for (uint32_t code = 0x20; code <= 0x7E; ++code) outlines.push_back(font->GetOutline(font->FindGlyph(code)));
  int64_t glyphs = 0;
  for (auto _ : state) {
    if (!cached) raster.ClearSpanCache();
    for (const uint8_t* outline : outlines) {
      raster.BeginRun(8.0f, 40.0f, target);
      raster.DrawGlyph(outline, 0, 0);
      raster.Flush();
      ++glyphs;
    }
  }
  raster.EndRun();
  state.counters["glyphs"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
  state.counters["rasterised"] = double(raster.GetRasteriseCount());
}

void BM_RasteriseUncached(benchmark::State& state) { DrawAscii(state, false); }
BENCHMARK(BM_RasteriseUncached);

void BM_ReplayCached(benchmark::State& state) { DrawAscii(state, true); }
BENCHMARK(BM_ReplayCached);

class TFreeTypePass {
 public:
  TFreeTypePass() {
    FT_Init_FreeType(&mLibrary);
    if (FT_New_Face(mLibrary, TRELLIS_BENCH_TTF, 0, &mFace) == 0) FT_Set_Pixel_Sizes(mFace, 0, kPixelsPerEm);
  }
  ~TFreeTypePass() {
    if (mFace != nullptr) FT_Done_Face(mFace);
    FT_Done_FreeType(mLibrary);
  }
  bool IsReady() const { return mFace != nullptr; }
  void Run() {
    for (uint32_t code = 0x20; code <= 0x7E; ++code) {
      FT_Load_Char(mFace, code, FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
      benchmark::DoNotOptimize(mFace->glyph->bitmap.buffer);
    }
  }

 private:
  FT_Library mLibrary = nullptr;
  FT_Face mFace = nullptr;
};

void BM_AgainstFreeType(benchmark::State& state) {
  TFreeTypePass freeType;
  if (!freeType.IsReady()) {
    state.SkipWithError("no TrueType font");
    return;
  }
  auto font = LoadFont();
  THvMiniVecDraw raster(false);
  raster.SetColour(1, TColor(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);
  raster.SetScale(kPixelsPerEm / 4.0f, kPixelsPerEm / 4.0f);
  std::vector<uint8_t> pixels(kCanvas * kCanvas * 4);
  const TGlyphPixels target{pixels.data(), kCanvas, kCanvas, kCanvas * 4};
  std::vector<const uint8_t*> outlines;
  for (uint32_t code = 0x20; code <= 0x7E; ++code) outlines.push_back(font->GetOutline(font->FindGlyph(code)));
  auto ours = [&] {
    for (const uint8_t* outline : outlines) {
      raster.BeginRun(8.0f, 40.0f, target);
      raster.DrawGlyph(outline, 0, 0);
      raster.Flush();
    }
  };
  using TClock = std::chrono::steady_clock;
  TClock::duration freeTypeTime{}, uncachedTime{}, cachedTime{};
  for (auto _ : state) {
    const TClock::time_point start = TClock::now();
    freeType.Run();
    const TClock::time_point afterFreeType = TClock::now();
    raster.ClearSpanCache();
    ours();
    const TClock::time_point afterUncached = TClock::now();
    ours();
    const TClock::time_point end = TClock::now();
    freeTypeTime += afterFreeType - start;
    uncachedTime += afterUncached - afterFreeType;
    cachedTime += end - afterUncached;
  }
  raster.EndRun();
  state.counters["uncached_ratio"] = double(uncachedTime.count()) / double(freeTypeTime.count());
  state.counters["cached_ratio"] = double(cachedTime.count()) / double(freeTypeTime.count());
}
BENCHMARK(BM_AgainstFreeType);

}  // namespace
