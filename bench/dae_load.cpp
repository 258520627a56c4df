// Loading a COLLADA file from a memory file into a container, against
// assimp's plain import of the same bytes (no post-processing) and against
// TinyXML's bare parse of them, the floor under a reader that walks the
// parsed document (the reader's own share is the container's load less the
// bare parse). Two files: one the project did not write (a public test file
// of another exporter: 592 KB, 6,900 triangles, a skin of six joints named
// by node id; tests/core/model/fixtures/collada) and the walking
// character's benchmark copy that model_writer writes (about 2.5 MB, 21
// bones, about 12,000 vertices). Beside them, generated rigs of many joints
// whose skin names its joints by their nodes' ids against a twin naming
// them by their bones' names. Each iteration loads a fresh container on the
// benchmark's thread (made directly, so that the loader thread does not
// take the load); the "bytes" counter gives the file's size.
//
// assimp is linked into this benchmark (and one test) only.
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <assimp/Importer.hpp>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/model_bench_character.h"
#include "core/asset/asset_manager.h"
#include "core/model/container_factory.h"
#include "core/model/dae_file.h"
#include "tests/core/model/dae_test_documents.h"

namespace {

using namespace TL50;

// The file's bytes: "exporter" is the public file, "character" model_writer's.
std::string ReadDaeBenchFile(const std::string& which) {
  if (which == "character") return ReadBenchModelFile("character_large.dae");
  std::ifstream in(std::string(TRELLIS_COLLADA_FIXTURE_DIR) + "/cts_skin_search_id_first.dae", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Loads the bytes into a fresh container each iteration.
void LoadEachIteration(benchmark::State& state, const std::string& bytes) {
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

void BM_DaeContainerLoad(benchmark::State& state, const std::string& which) {
  const std::string bytes = ReadDaeBenchFile(which);
  if (bytes.empty()) {
    state.SkipWithError("no file to load");
    return;
  }
  LoadEachIteration(state, bytes);
}
BENCHMARK_CAPTURE(BM_DaeContainerLoad, exporter, std::string("exporter"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DaeContainerLoad, character, std::string("character"))->Unit(benchmark::kMillisecond);

// A rig of the given number of joints, every one a child of its root node,
// over one triangle held by the first joint; the skin names the joints by
// their nodes' ids (an "IDREF_array") or by the bones' names (a
// "Name_array"). Both make the same skin and skeleton.
std::string JointsDocument(int32_t joints, bool byNodeId) {
  using namespace dae_test;
  std::string names;
  std::string nodes;
  std::vector<float> inverseBinds;
  inverseBinds.reserve(size_t(joints) * kIdentity.size());
  for (int32_t i = 0; i < joints; ++i) {
    const std::string number = std::to_string(i);
    names += (i == 0 ? "" : " ") + (byNodeId ? "rig_joint" + number : "Joint" + number);
    nodes += "<node id=\"rig_joint" + number + "\" sid=\"Joint" + number + "\"/>";
    inverseBinds.insert(inverseBinds.end(), kIdentity.begin(), kIdentity.end());
  }
  const char* array = byNodeId ? "IDREF_array" : "Name_array";
  const std::string count = std::to_string(joints);
  const std::string controller =
      "<library_controllers><controller id=\"c\"><skin source=\"#g\"><source id=\"c-j\"><" + std::string(array) +
      " id=\"c-j-a\" count=\"" + count + "\">" + names + "</" + array +
      "><technique_common><accessor source=\"#c-j-a\" count=\"" + count +
      "\"><param name=\"JOINT\" type=\"name\"/></accessor></technique_common></source>" +
      FloatSource("c-b", inverseBinds, {"TRANSFORM"}, "float4x4") + FloatSource("c-w", {1}, {"WEIGHT"}) +
      "<joints><input semantic=\"JOINT\" source=\"#c-j\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#c-b\"/>"
      "</joints><vertex_weights count=\"3\"><input semantic=\"JOINT\" source=\"#c-j\" offset=\"0\"/>"
      "<input semantic=\"WEIGHT\" source=\"#c-w\" offset=\"1\"/><vcount>1 1 1</vcount><v>0 0 0 0 0 0</v>"
      "</vertex_weights></skin></controller></library_controllers>";
  return Document(Geometries(TriangleGeometry("g")) + controller +
                  "<library_visual_scenes><visual_scene id=\"s\"><node id=\"rig\" sid=\"Root\">" + nodes +
                  "</node><node id=\"skinned\"><instance_controller url=\"#c\"><skeleton>#rig</skeleton>"
                  "</instance_controller></node></visual_scene></library_visual_scenes>"
                  "<scene><instance_visual_scene url=\"#s\"/></scene>");
}

void BM_DaeJointsLoad(benchmark::State& state, bool byNodeId) {
  LoadEachIteration(state, JointsDocument(int32_t(state.range(0)), byNodeId));
}
BENCHMARK_CAPTURE(BM_DaeJointsLoad, by_node_id, true)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DaeJointsLoad, by_name, false)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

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
