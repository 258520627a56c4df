// Text layout against a minimal yardstick in the same run: 2,000 characters
// of plain prose laid out in DejaVu Sans (the built-in font) at font size 16,
// wrapped at 400 pixels.
//   BM_LayoutPlain: TTextGraphic lays the prose out (the box width switches
//     between 400 and 401 pixels so every iteration lays out afresh).
//   BM_LayoutMarkup: the same prose with a bold, italic, coloured font or
//     link tag every few words.
//   BM_FreeTypeGreedyWrap: FreeType's unhinted advances of the same
//     characters, at the glyph size the layout draws, summed by a greedy
//     word wrap.
//   BM_AgainstFreeType: plain layout, layout with markup and the yardstick
//     back to back in every iteration, so a busy machine slows them alike;
//     its counters are the two ratios (goal for plain prose: at most 3x).
//   BM_LayoutUnclosedTags: a text of the given size whose words each hold a
//     "<" that no ">" ever closes (a broken or hostile text), laid out once
//     per iteration; it must grow in proportion to the size.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "core/text/font_cache.h"
#include "core/text/text_graphic.h"
#include "core/text/vector_font.h"

namespace {

using namespace TL50;

constexpr int kFontSize = 16;
constexpr int kWrapWidth = 400;
constexpr size_t kCharacters = 2000;

const char* const kWords[] = {"Lanterns", "glow", "over", "the", "quiet", "village,", "where", "hidden",
                              "things", "wait", "in", "old", "cellars", "and", "dusty", "attics;",
                              "a", "patient", "eye", "finds", "them", "all", "before", "dawn."};

// Prose of about kCharacters characters; every fifth word tagged when asked.
std::string Prose(bool markup) {
  static const char* const kOpen[] = {"<b>", "<i>", "<font color=\"#8B4513\">", "<a id=\"w\">"};
  static const char* const kClose[] = {"</b>", "</i>", "</font>", "</a>"};
  std::string text;
  size_t characters = 0;
  for (size_t i = 0; characters < kCharacters; ++i) {
    const std::string word = kWords[i % (sizeof(kWords) / sizeof(kWords[0]))];
    if (!text.empty()) text += ' ';
    if (markup && i % 5 == 4) {
      text += kOpen[(i / 5) % 4] + word + kClose[(i / 5) % 4];
    } else {
      text += word;
    }
    characters += word.size() + 1;
  }
  return text;
}

// The layout's glyph scale: a font size fills 80% of the font's extent
// (its top over 'W' and bottom under the descenders), and the font keeps
// 16 units to the em.
float LayoutPixelsPerEm() {
  TVectorFont* font = TFontCache::GetInstance().GetFont(TFontCache::kBuiltInName);
  const float extent = font != nullptr ? font->GetTop() + font->GetBottom() : 0.0f;
  return extent > 0.0f ? 0.8f * float(kFontSize) * 16.0f / extent : float(kFontSize);
}

class TLayoutPass {
 public:
  explicit TLayoutPass(bool markup)
      : mGraphic(TTextGraphic::Create(TString(Prose(markup).c_str()), kWrapWidth, 100000, 0, TString(),
                                      kFontSize, TColor(0.0f, 0.0f, 0.0f, 1.0f))) {}
  // Returns the lines laid out.
  int64_t Run() {
    mWide = !mWide;
    mGraphic->SetSize(kWrapWidth + (mWide ? 1 : 0), 100000);
    return mGraphic->GetLineCount();
  }

 private:
  std::shared_ptr<TTextGraphic> mGraphic;
  bool mWide = false;
};

// The yardstick: unhinted advances summed word by word, a line broken
// before the word that does not fit.
class TFreeTypeWrap {
 public:
  TFreeTypeWrap() : mText(Prose(false)) {
    FT_Init_FreeType(&mLibrary);
    if (FT_New_Face(mLibrary, TRELLIS_BENCH_TTF, 0, &mFace) == 0) {
      FT_Set_Char_Size(mFace, 0, FT_F26Dot6(std::lround(LayoutPixelsPerEm() * 64.0f)), 72, 72);
    } else {
      mFace = nullptr;
    }
  }
  ~TFreeTypeWrap() {
    if (mFace != nullptr) FT_Done_Face(mFace);
    FT_Done_FreeType(mLibrary);
  }
  bool IsReady() const { return mFace != nullptr; }
  int64_t Run() {
    const FT_Fixed limit = FT_Fixed(kWrapWidth) << 16;
    FT_Fixed line = 0, word = 0, space = 0;
    int64_t lines = 1;
    auto endWord = [&] {
      if (line == 0) {
        line = word;
      } else if (line + space + word > limit) {
        ++lines;
        line = word;
      } else {
        line += space + word;
      }
      word = 0;
    };
    for (char c : mText) {
      FT_Fixed advance = 0;
      FT_Get_Advance(mFace, FT_Get_Char_Index(mFace, FT_ULong(static_cast<unsigned char>(c))), FT_LOAD_NO_HINTING,
                     &advance);
      if (c == ' ') {
        endWord();
        space = advance;
      } else {
        word += advance;
      }
    }
    endWord();
    benchmark::DoNotOptimize(line);
    return lines;
  }

 private:
  std::string mText;
  FT_Library mLibrary = nullptr;
  FT_Face mFace = nullptr;
};

void RunLayout(benchmark::State& state, bool markup) {
  TLayoutPass pass(markup);
  int64_t lines = 0;
  for (auto _ : state) benchmark::DoNotOptimize(lines = pass.Run());
  state.counters["lines"] = double(lines);
  state.counters["chars_per_s"] = benchmark::Counter(double(state.iterations() * int64_t(kCharacters)),
                                                     benchmark::Counter::kIsRate);
}

void BM_LayoutPlain(benchmark::State& state) { RunLayout(state, false); }
BENCHMARK(BM_LayoutPlain);

void BM_LayoutMarkup(benchmark::State& state) { RunLayout(state, true); }
BENCHMARK(BM_LayoutMarkup);

void BM_FreeTypeGreedyWrap(benchmark::State& state) {
  TFreeTypeWrap wrap;
  if (!wrap.IsReady()) {
    state.SkipWithError("no TrueType font");
    return;
  }
  int64_t lines = 0;
  for (auto _ : state) benchmark::DoNotOptimize(lines = wrap.Run());
  state.counters["lines"] = double(lines);
}
BENCHMARK(BM_FreeTypeGreedyWrap);

void BM_AgainstFreeType(benchmark::State& state) {
  TFreeTypeWrap wrap;
  if (!wrap.IsReady()) {
    state.SkipWithError("no TrueType font");
    return;
  }
  TLayoutPass plain(false);
  TLayoutPass markup(true);
  using TClock = std::chrono::steady_clock;
  TClock::duration wrapTime{}, plainTime{}, markupTime{};
  for (auto _ : state) {
    const TClock::time_point start = TClock::now();
    benchmark::DoNotOptimize(wrap.Run());
    const TClock::time_point afterWrap = TClock::now();
    benchmark::DoNotOptimize(plain.Run());
    const TClock::time_point afterPlain = TClock::now();
    benchmark::DoNotOptimize(markup.Run());
    const TClock::time_point end = TClock::now();
    wrapTime += afterWrap - start;
    plainTime += afterPlain - afterWrap;
    markupTime += end - afterPlain;
  }
  state.counters["plain_ratio"] = double(plainTime.count()) / double(wrapTime.count());
  state.counters["markup_ratio"] = double(markupTime.count()) / double(wrapTime.count());
}
BENCHMARK(BM_AgainstFreeType);

void BM_LayoutUnclosedTags(benchmark::State& state) {
  const size_t size = size_t(state.range(0));
  std::string text;
  text.reserve(size + 8);
  while (text.size() < size) text += "ab<cd ";
  text.resize(size);
  const TString marked(text.c_str());
  int64_t lines = 0;
  for (auto _ : state) {
    auto graphic = TTextGraphic::Create(marked, kWrapWidth, 100000, 0, TString(), kFontSize,
                                        TColor(0.0f, 0.0f, 0.0f, 1.0f));
    benchmark::DoNotOptimize(lines = graphic->GetLineCount());
  }
  state.counters["lines"] = double(lines);
  state.counters["bytes_per_s"] =
      benchmark::Counter(double(state.iterations()) * double(size), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LayoutUnclosedTags)->Arg(80000)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
