// Loading a COLLADA file from a memory file into a container, against
// assimp's plain import of the same bytes (no post-processing) and against
// TinyXML's bare parse of them, the floor under a reader that walks the
// parsed document (the reader's own share is the container's load less the
// bare parse). Two files: one the project did not write (a public test file
// of another exporter: 592 KB, 6,900 triangles, a skin of six joints named
// by node id; tests/core/model/fixtures/collada) and the walking
// character's benchmark copy that model_writer writes (about 2.5 MB, 21
// bones, about 12,000 vertices). Each iteration loads a fresh container on
// the benchmark's thread (made directly, so that the loader thread does not
// take the load); the "bytes" counter gives the file's size.
//
// assimp is linked into this benchmark (and one test) only.
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <assimp/Importer.hpp>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/model_bench_character.h"
#include "core/asset/asset_manager.h"
#include "core/model/container_factory.h"
#include "core/model/dae_file.h"

namespace {

using namespace TL50;

// The file's bytes: "exporter" is the public file, "character" model_writer's.
std::string ReadDaeBenchFile(const std::string& which) {
  if (which == "character") return ReadBenchModelFile("character_large.dae");
  std::ifstream in(std::string(TRELLIS_COLLADA_FIXTURE_DIR) + "/cts_skin_search_id_first.dae", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_DaeContainerLoad(benchmark::State& state, const std::string& which) {
  const std::string bytes = ReadDaeBenchFile(which);
  if (bytes.empty()) {
    state.SkipWithError("no file to load");
    return;
  }
  TAssetManager assets;
  RegisterModelAssetKinds();
  RegisterMemoryFile("models/bench.dae", bytes.data(), uint32_t(bytes.size()));
  for (auto _ : state) {
    auto file = std::make_shared<TDaeFile>("models/bench.dae");
    if (!file->Load()) state.SkipWithError("the file did not load");
    state.PauseTiming();
    file.reset();
    assets.ReleaseAll();
    state.ResumeTiming();
  }
  RegisterMemoryFile("models/bench.dae", nullptr, 0);
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK_CAPTURE(BM_DaeContainerLoad, exporter, std::string("exporter"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DaeContainerLoad, character, std::string("character"))->Unit(benchmark::kMillisecond);

void BM_AssimpLoad(benchmark::State& state, const std::string& which) {
  const std::string bytes = ReadDaeBenchFile(which);
  if (bytes.empty()) {
    state.SkipWithError("no file to load");
    return;
  }
  for (auto _ : state) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, "dae");
    if (scene == nullptr) state.SkipWithError("assimp did not load the file");
    benchmark::DoNotOptimize(scene);
  }
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK_CAPTURE(BM_AssimpLoad, exporter, std::string("exporter"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AssimpLoad, character, std::string("character"))->Unit(benchmark::kMillisecond);

void BM_TinyXmlParse(benchmark::State& state, const std::string& which) {
  const std::string bytes = ReadDaeBenchFile(which);
  if (bytes.empty()) {
    state.SkipWithError("no file to load");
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
BENCHMARK_CAPTURE(BM_TinyXmlParse, exporter, std::string("exporter"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TinyXmlParse, character, std::string("character"))->Unit(benchmark::kMillisecond);

}  // namespace
