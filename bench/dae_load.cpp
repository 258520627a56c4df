// Loading the walking character's COLLADA copy (model_writer's benchmark
// copy, about 2.5 MB) from a memory file, against assimp's load of the same
// bytes with the same de-duplication of vertices and limit of four weights,
// and against TinyXML's bare parse of them, the floor under a reader that
// walks the parsed document. The reader's own share is the container's
// load less the bare parse. Each iteration loads a fresh container on the
// benchmark's thread (made directly, so that the loader thread does not
// take the load); the "bytes" counter gives the file's size.
//
// assimp is linked into this benchmark (and one test) only.
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <assimp/Importer.hpp>

#include "bench/model_bench_character.h"
#include "core/asset/asset_manager.h"
#include "core/model/container_factory.h"
#include "core/model/dae_file.h"

namespace {

using namespace TL50;

constexpr char kFile[] = "character_large.dae";

void BM_DaeContainerLoad(benchmark::State& state) {
  const std::string bytes = ReadBenchModelFile(kFile);
  if (bytes.empty()) {
    state.SkipWithError("no character (model_writer's benchmark copy)");
    return;
  }
  TAssetManager assets;
  RegisterModelAssetKinds();
  RegisterMemoryFile("models/character.dae", bytes.data(), uint32_t(bytes.size()));
  for (auto _ : state) {
    auto file = std::make_shared<TDaeFile>("models/character.dae");
    if (!file->Load()) state.SkipWithError("the file did not load");
    state.PauseTiming();
    file.reset();
    assets.ReleaseAll();
    state.ResumeTiming();
  }
  RegisterMemoryFile("models/character.dae", nullptr, 0);
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_DaeContainerLoad)->Unit(benchmark::kMillisecond);

void BM_AssimpLoad(benchmark::State& state) {
  const std::string bytes = ReadBenchModelFile(kFile);
  if (bytes.empty()) {
    state.SkipWithError("no character (model_writer's benchmark copy)");
    return;
  }
  for (auto _ : state) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(),
                                                       aiProcess_JoinIdenticalVertices | aiProcess_LimitBoneWeights,
                                                       "dae");
    if (scene == nullptr) state.SkipWithError("assimp did not load the file");
    benchmark::DoNotOptimize(scene);
  }
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_AssimpLoad)->Unit(benchmark::kMillisecond);

void BM_TinyXmlParse(benchmark::State& state) {
  const std::string bytes = ReadBenchModelFile(kFile);
  if (bytes.empty()) {
    state.SkipWithError("no character (model_writer's benchmark copy)");
    return;
  }
  for (auto _ : state) {
    TiXmlDocument document;
    document.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error()) state.SkipWithError("the file did not parse");
    benchmark::DoNotOptimize(document.RootElement());
  }
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_TinyXmlParse)->Unit(benchmark::kMillisecond);

}  // namespace
