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

// FreeType loading and rendering printable ASCII from the TrueType file.
class TFreeTypePass {
 public:
  TFreeTypePass() {
    FT_Init_FreeType(&mLibrary);
    if (FT_New_Face(mLibrary, TRELLIS_BENCH_TTF, 0, &mFace) == 0) {
      FT_Set_Pixel_Sizes(mFace, 0, kPixelsPerEm);
    } else {
      mFace = nullptr;
    }
  }
  ~TFreeTypePass() {
    if (mFace != nullptr) FT_Done_Face(mFace);
    FT_Done_FreeType(mLibrary);
  }
  bool IsReady() const { return mFace != nullptr; }
  // Returns the glyphs rendered.
  int64_t Run() {
    for (uint32_t code = 0x20; code <= 0x7E; ++code) {
      FT_Load_Char(mFace, code, FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
      benchmark::DoNotOptimize(mFace->glyph->bitmap.buffer);
    }
    return 0x7E - 0x20 + 1;
  }

 private:
  FT_Library mLibrary = nullptr;
  FT_Face mFace = nullptr;
};

// Our rasteriser drawing the converted font's printable ASCII into memory.
class TRasterPass {
 public:
  TRasterPass() : mFont(LoadFont()), mRaster(false), mPixels(kCanvas * kCanvas * 4) {
    mRaster.SetColour(1, TColor(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);
    mRaster.SetScale(kPixelsPerEm / 4.0f, kPixelsPerEm / 4.0f);
    for (uint32_t code = 0x20; code <= 0x7E; ++code) mOutlines.push_back(mFont->GetOutline(mFont->FindGlyph(code)));
  }
  ~TRasterPass() { mRaster.EndRun(); }
  // Returns the glyphs drawn; uncached, each is rasterised afresh.
  int64_t Run(bool cached) {
    if (!cached) mRaster.ClearSpanCache();
    const TGlyphPixels target{mPixels.data(), kCanvas, kCanvas, kCanvas * 4};
    for (const uint8_t* outline : mOutlines) {
      mRaster.BeginRun(8.0f, 40.0f, target);
      mRaster.DrawGlyph(outline, 0, 0);
      mRaster.Flush();
    }
    return int64_t(mOutlines.size());
  }
  int64_t GetRasteriseCount() const { return mRaster.GetRasteriseCount(); }

 private:
  std::unique_ptr<TVectorFont> mFont;
  THvMiniVecDraw mRaster;
  std::vector<uint8_t> mPixels;
  std::vector<const uint8_t*> mOutlines;
};

void BM_FreeTypeLoadAndRender(benchmark::State& state) {
  TFreeTypePass freeType;
  if (!freeType.IsReady()) {
    state.SkipWithError("no TrueType font");
    return;
  }
  int64_t glyphs = 0;
  for (auto _ : state) glyphs += freeType.Run();
  state.counters["glyphs"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FreeTypeLoadAndRender);

void DrawAscii(benchmark::State& state, bool cached) {
  TRasterPass ours;
  int64_t glyphs = 0;
  for (auto _ : state) glyphs += ours.Run(cached);
  state.counters["glyphs"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
  state.counters["rasterised"] = double(ours.GetRasteriseCount());
}

void BM_RasteriseUncached(benchmark::State& state) { DrawAscii(state, false); }
BENCHMARK(BM_RasteriseUncached);

void BM_ReplayCached(benchmark::State& state) { DrawAscii(state, true); }
BENCHMARK(BM_ReplayCached);

void BM_AgainstFreeType(benchmark::State& state) {
  TFreeTypePass freeType;
  if (!freeType.IsReady()) {
    state.SkipWithError("no TrueType font");
    return;
  }
  TRasterPass ours;
  using TClock = std::chrono::steady_clock;
  TClock::duration freeTypeTime{}, uncachedTime{}, cachedTime{};
  for (auto _ : state) {
    const TClock::time_point start = TClock::now();
    freeType.Run();
    const TClock::time_point afterFreeType = TClock::now();
    ours.Run(false);
    const TClock::time_point afterUncached = TClock::now();
    ours.Run(true);
    const TClock::time_point end = TClock::now();
    freeTypeTime += afterFreeType - start;
    uncachedTime += afterUncached - afterFreeType;
    cachedTime += end - afterUncached;
  }
  state.counters["uncached_ratio"] = double(uncachedTime.count()) / double(freeTypeTime.count());
  state.counters["cached_ratio"] = double(cachedTime.count()) / double(freeTypeTime.count());
}
BENCHMARK(BM_AgainstFreeType);

}  // namespace
