// Engine string speed: walking characters by index, cached lengths, and
// formatting compared with snprintf into a std::string.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "core/base/tstring.h"
#include "core/base/typed_format.h"

namespace {

using TL50::TString;

// About `bytes` bytes of text mixing 1-, 2-, 3- and 4-byte characters.
TString MakeUtf8Text(size_t bytes) {
  // Each pass appends the whole piece, so the text stops at the first whole piece at or past
  // `bytes` and overruns it by less than one piece.
  static const char kPiece[] = "word \xC3\xA9t\xC3\xA9 \xE2\x82\xAC 12 \xF0\x9F\x98\x80 ";
  std::string text;
  while (text.size() < bytes) text += kPiece;
  return TString(text.c_str());
}

// Sums every character code read through CharAt by index and returns the sum so the walk cannot be
// dropped; if CharAt's cost grew with the index, ten times the text would cost about a hundred
// times as much to walk.
uint64_t WalkAll(const TString& text) {
  uint64_t sum = 0;
  // Length is taken once, before the loop, so the loop times CharAt alone.
  const int32_t length = text.Length();
  for (int32_t i = 0; i < length; ++i) sum += text.CharAt(i);
  return sum;
}

void BM_WalkByIndex(benchmark::State& state) {
  // The argument is in kilobytes: Arg(10) asks for at least 10240 bytes.
  const TString text = MakeUtf8Text(static_cast<size_t>(state.range(0)) * 1024);
  for (auto _ : state) benchmark::DoNotOptimize(WalkAll(text));
  state.counters["chars"] = text.Length();
  // Characters walked over all iterations, divided by the elapsed time and then inverted, give the
  // time spent per character.
  state.counters["ns_per_char"] = benchmark::Counter(
      static_cast<double>(text.Length()) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkByIndex)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Times both walks side by side; a linear walk gives a ratio near 10.
void BM_WalkRatio100KbOver10Kb(benchmark::State& state) {
  const TString small = MakeUtf8Text(10 * 1024);
  const TString large = MakeUtf8Text(100 * 1024);
  using Clock = std::chrono::steady_clock;
  // Both totals run over all iterations; 2 ms of small walks against 20 ms of large ones gives a
  // ratio of 10.
  Clock::duration smallTime{}, largeTime{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(WalkAll(small));
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(WalkAll(large));
    auto t2 = Clock::now();
    smallTime += t1 - t0;
    largeTime += t2 - t1;
  }
  state.counters["ratio"] =
      static_cast<double>(largeTime.count()) / static_cast<double>(smallTime.count());
}
BENCHMARK(BM_WalkRatio100KbOver10Kb)->Unit(benchmark::kMillisecond);

void BM_LengthAfterFirstCall(benchmark::State& state) {
  const TString text = MakeUtf8Text(static_cast<size_t>(state.range(0)) * 1024);
  // The first call is made before timing, so the loop measures only later calls; comparing the 1
  // KB and 100 KB arguments shows whether those depend on the text's length.
  text.Length();
  for (auto _ : state) benchmark::DoNotOptimize(text.Length());
}
BENCHMARK(BM_LengthAfterFirstCall)->Arg(1)->Arg(100);

// Shared by every formatting benchmark; with the arguments used below it prints Loaded
// textures/hall.png in 42 ms (97%), with %% giving a literal percent sign.
const char kLineFormat[] = "Loaded %s in %d ms (%d%%)";

void BM_SnprintfStdString(benchmark::State& state) {
  for (auto _ : state) {
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, kLineFormat, "textures/hall.png", 42, 97);
    // n is the formatted length without the terminator and fits the 256-byte buffer; copying into
    // a string makes snprintf pay for an owned result, as the TString formatters also return one.
    std::string line(buffer, static_cast<size_t>(n));
    benchmark::DoNotOptimize(line.data());
  }
}
BENCHMARK(BM_SnprintfStdString);

void BM_TStringFormat(benchmark::State& state) {
  for (auto _ : state) {
    TString line = TString::Format(kLineFormat, "textures/hall.png", 42, 97);
    benchmark::DoNotOptimize(line.CStr());
  }
}
BENCHMARK(BM_TStringFormat);

void BM_TypedFormat(benchmark::State& state) {
  // Made once outside the loop, so TypedFormat receives a TString argument where TString::Format
  // is given a C string.
  const TString name("textures/hall.png");
  for (auto _ : state) {
    TString line = TL50::TypedFormat(kLineFormat, name, 42, 97);
    benchmark::DoNotOptimize(line.CStr());
  }
}
BENCHMARK(BM_TypedFormat);

// Each formatter's time over snprintf's, measured side by side (goal: below 2).
void BM_FormatRatiosOverSnprintf(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const TString name("textures/hall.png");
  Clock::duration plain{}, format{}, typed{};
  constexpr int kRounds = 200;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
      char buffer[256];
      // The round number as the last argument gives each of the 200 rounds a different line.
      const int n = std::snprintf(buffer, sizeof buffer, kLineFormat, "textures/hall.png", 42, i);
      std::string line(buffer, static_cast<size_t>(n));
      benchmark::DoNotOptimize(line.data());
    }
    auto t1 = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
      TString line = TString::Format(kLineFormat, "textures/hall.png", 42, i);
      benchmark::DoNotOptimize(line.CStr());
    }
    auto t2 = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
      TString line = TL50::TypedFormat(kLineFormat, name, 42, i);
      benchmark::DoNotOptimize(line.CStr());
    }
    auto t3 = Clock::now();
    plain += t1 - t0;
    format += t2 - t1;
    typed += t3 - t2;
  }
  state.counters["format_ratio"] =
      static_cast<double>(format.count()) / static_cast<double>(plain.count());
  state.counters["typed_ratio"] =
      static_cast<double>(typed.count()) / static_cast<double>(plain.count());
}
BENCHMARK(BM_FormatRatiosOverSnprintf)->Unit(benchmark::kMicrosecond);

}  // namespace
