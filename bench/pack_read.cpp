// Reading a 64 MB pack: every entry through TFile in 64 KB reads, against
// plain memcpy of the same bytes from the same mapping. The first figure
// should stay at 80% or more of the second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file/asset_map.h"
#include "core/file/pack_mount.h"
#include "core/file/pack_writer.h"
#include "core/file/tfile.h"

namespace {

// Builds one 64 MB pack in a temporary folder and times reading all of its entries two ways. The
// first way opens each entry by name through TFile. The second copies the same bytes straight out
// of the pack's mapping. TBenchPack writes and mounts the pack, then records where each entry lies
// in the mapping. Pack() builds it on first use, so both benchmarks share it.
constexpr size_t kPackBytes = 64u << 20;
constexpr size_t kChunk = 64u << 10;

struct TEntryPlace {
  TL50::TString name;
  const uint8_t* data;
  size_t size;
};

// A temporary assets folder holding one pack of entries from 4 KB to 1 MB,
// mounted into the asset map; removed at exit.
class TBenchPack {
 public:
  TBenchPack() {
    char pattern[] = "/tmp/trellis_pack_bench.XXXXXX";
    root = mkdtemp(pattern);
    std::filesystem::create_directories(root + "/assets");
    std::vector<TL50::TPackSource> sources;
    size_t total = 0;
    const size_t sizes[] = {4u << 10, 64u << 10, 200u << 10, 1u << 20};
    // Entry sizes cycle through 4 KB, 64 KB, 200 KB and 1 MB. The last entry is cut down so the
    // total is exactly 64 MB, and each entry is filled with a single letter.
    for (int i = 0; total < kPackBytes; ++i) {
      size_t size = std::min(sizes[i % 4], kPackBytes - total);
      std::string bytes(size, static_cast<char>('a' + i % 26));
      sources.push_back({"data/entry" + std::to_string(i) + ".bin", "", bytes});
      total += size;
    }
    std::string error;
    if (!TL50::WritePackFile(root + "/assets/bench.hvp", sources, &error)) abort();
    // The working folder moves to root before BuildAssetMap, so the map is built with root as the
    // working folder, where assets/bench.hvp was just written.
    std::filesystem::current_path(root);
    TL50::BuildAssetMap();

    TL50::TString name;
    while (TL50::GetNextAssetName("data/", &name, false)) {
      TL50::TString locator = TL50::ResolvePath(name, true);
      const char* text = locator.CStr();
      const uint8_t* view = nullptr;
      size_t viewSize = 0;
      // The locator's number after its first character selects the mounted pack. The numbers after
      // ':' and ',' are taken as the entry's offset in that pack's view and its size.
      TL50::LookUpMountedPack(static_cast<uint32_t>(atoi(text + 1)), &view, &viewSize);
      entries.push_back({name, view + atol(strchr(text, ':') + 1), static_cast<size_t>(atol(strchr(text, ',') + 1))});
    }
    for (const TEntryPlace& entry : entries) totalBytes += entry.size;
  }
  ~TBenchPack() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  std::string root;
  std::vector<TEntryPlace> entries;
  size_t totalBytes = 0;
};

// As a function-local static, the pack is built on first call and its folder is removed by the
// destructor at program exit.
TBenchPack& Pack() {
  static TBenchPack pack;
  return pack;
}

void BM_PackReadThroughFile(benchmark::State& state) {
  TBenchPack& pack = Pack();
  std::vector<uint8_t> buffer(kChunk);
  for (auto _ : state) {
    for (const TEntryPlace& entry : pack.entries) {
      TL50::TFile file;
      if (!file.Open(entry.name, TL50::kFileModeRead)) state.SkipWithError("open failed");
      while (file.Read(buffer.data(), kChunk) > 0) benchmark::DoNotOptimize(buffer.data());
    }
  }
  // Each iteration reads every entry once, so the byte rate counts 64 MB per iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pack.totalBytes));
  state.counters["entries"] = static_cast<double>(pack.entries.size());
}
BENCHMARK(BM_PackReadThroughFile)->Unit(benchmark::kMillisecond);

void BM_PackMemcpyFromMapping(benchmark::State& state) {
  TBenchPack& pack = Pack();
  std::vector<uint8_t> buffer(kChunk);
  for (auto _ : state) {
    for (const TEntryPlace& entry : pack.entries) {
      // Copies go in 64 KB chunks with a shorter last chunk: a 200 KB entry copies 64, 64, 64 and
      // then 8 KB.
      for (size_t done = 0; done < entry.size; done += kChunk) {
        memcpy(buffer.data(), entry.data + done, std::min(kChunk, entry.size - done));
        benchmark::DoNotOptimize(buffer.data());
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pack.totalBytes));
  state.counters["entries"] = static_cast<double>(pack.entries.size());
}
BENCHMARK(BM_PackMemcpyFromMapping)->Unit(benchmark::kMillisecond);

}  // namespace
