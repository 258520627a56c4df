// Loading the walking character's model file (model_writer's large copy)
// from a memory file, against the message library's bare parse of the same
// bytes. Each iteration loads a fresh container on the benchmark's thread
// (made directly, so that the loader thread does not take the load); the
// "bytes" counter gives the file's size.
#include <benchmark/benchmark.h>

#include "bench/model_bench_character.h"
#include "core/asset/asset_manager.h"
#include "core/model/container_factory.h"
#include "core/model/p3d_file.h"
#include "core/model/message_parse.h"
#include "core/model/proto/p3dfile.pb.h"

namespace {

using namespace TL50;

void BM_ContainerLoad(benchmark::State& state) {
  const std::string bytes = ReadBenchModelFile("character_large.p3d");
  if (bytes.empty()) {
    state.SkipWithError("no character (model_writer's large copy)");
    return;
  }
  TAssetManager assets;
  RegisterModelAssetKinds();
  RegisterMemoryFile("models/character.p3d", bytes.data(), uint32_t(bytes.size()));
  for (auto _ : state) {
    auto file = std::make_shared<TP3dFile>("models/character.p3d");
    if (!file->Load()) state.SkipWithError("the file did not load");
    state.PauseTiming();
    file.reset();
    state.ResumeTiming();
  }
  RegisterMemoryFile("models/character.p3d", nullptr, 0);
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ContainerLoad)->Unit(benchmark::kMillisecond);

void BM_BareParse(benchmark::State& state) {
  const std::string bytes = ReadBenchModelFile("character_large.p3d");
  if (bytes.empty()) {
    state.SkipWithError("no character (model_writer's large copy)");
    return;
  }
  for (auto _ : state) {
    TlProtoBuf::P3dFile file;
    if (!file.ParseFromArray(bytes.data(), int(bytes.size()))) state.SkipWithError("the file did not parse");
    benchmark::DoNotOptimize(file);
  }
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);

}  // namespace
