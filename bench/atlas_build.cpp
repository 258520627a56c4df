// Texture atlases.
// - BM_PackFiveHundredRandomRectangles: the packer with the atlas's page
//   sizing on 500 rectangles of random sizes (4 to 128 pixels a side);
//   "page_fraction" is the image area over the page area of all pages.
// - BM_BuildAtlasOfFiveHundredImages: 500 small PNG images (8 to 64 pixels a
//   side) built into an atlas on the loader thread while the main thread
//   draws a frame every 2 ms, on a recording renderer and device.
//   "longest_wait_ms" is the longest a frame's BeginDraw waited for the
//   renderer mutex (held by the build's page locks and copies); goal 5 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/recording_render_scene.h"
#include "core/asset/asset_manager.h"
#include "core/atlas/atlas_packer.h"
#include "core/atlas/texture_atlas.h"
#include "core/file/folders.h"
#include "core/image/png_image.h"
#include "core/render/renderer.h"

namespace {

using namespace TL50;
using TClockType = std::chrono::steady_clock;

double Milliseconds(TClockType::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

void BM_PackFiveHundredRandomRectangles(benchmark::State& state) {
  double fraction = 0;
  int pages = 0;
  for (auto _ : state) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int32_t> side(4, 128);
    std::vector<std::unique_ptr<TImageInfo>> owned;
    std::vector<TImageInfo*> remaining;
    double imageArea = 0;
    for (int i = 0; i < 500; ++i) {
      owned.push_back(std::make_unique<TImageInfo>());
      owned.back()->placed.Set(0, 0, side(random), side(random));
      imageArea += double(owned.back()->placed.GetWidth()) * owned.back()->placed.GetHeight();
      remaining.push_back(owned.back().get());
    }
    double pageArea = 0;
    pages = 0;
    while (!remaining.empty()) {
      int32_t width = 0, height = 0;
      const int32_t placed = PackAtlasPage(remaining, 2048, width, height);
      if (placed <= 0) break;
      pageArea += double(width) * height;
      ++pages;
      remaining.erase(remaining.begin(), remaining.begin() + placed);
    }
    fraction = imageArea / pageArea;
  }
  state.counters["page_fraction"] = fraction;
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PackFiveHundredRandomRectangles)->Unit(benchmark::kMillisecond);

void BM_BuildAtlasOfFiveHundredImages(benchmark::State& state) {
  char pattern[] = "/tmp/trellis_atlas_bench.XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string folder = pattern;
  SetDataFolders(folder.c_str(), folder.c_str(), folder.c_str());
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> side(8, 64);
  std::vector<std::string> names;
  double imageArea = 0;
  for (int i = 0; i < 500; ++i) {
    const int32_t w = side(random);
    const int32_t h = side(random);
    imageArea += double(w) * h;
    std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0xFF000000u | uint32_t(i * 2654435761u >> 8));
    const std::string file = "image" + std::to_string(i) + ".png";
    names.push_back("::" + folder + "/" + file);
    SavePngFile(("user:" + file).c_str(), 1.0f, w, h, w * 4, pixels.data());
  }

  TRecordingRenderScene scene;
  TRenderer* renderer = scene.GetRenderer();

  double longestWait = 0;
  double buildMs = 0;
  double fraction = 0;
  int frames = 0;
  for (auto _ : state) {
    TAssetManager assets;
    assets.ReleaseHeldAssets();
    const TClockType::time_point start = TClockType::now();
    TTextureAtlasHandle atlas = TTextureAtlas::Create("bench");
    for (const std::string& name : names) atlas->AddAtlasImage(name.c_str());
    atlas->StartBuild(false);
    while (atlas->GetLoadState() == kAssetNotLoaded) {
      const TClockType::time_point before = TClockType::now();
      const bool began = renderer->BeginDraw();
      longestWait = std::max(longestWait, Milliseconds(TClockType::now() - before));
      if (began) {
        renderer->Begin2d();
        for (const TProxyTextureHandle& proxy : atlas->GetProxies()) proxy->DrawAt(10.0f, 10.0f, 1.0f, 0.1f, 0.0f, 0);
        renderer->End2d();
        renderer->EndDraw(1);
      }
      ++frames;
      assets.ReleaseHeldAssets();
      // A frame every 2 ms at most: the renderer mutex is free between
      // frames, as with a paced frame loop.
      std::this_thread::sleep_until(before + std::chrono::milliseconds(2));
    }
    buildMs = Milliseconds(TClockType::now() - start);
    double pageArea = 0;
    for (const TSurfaceTextureHandle& page : atlas->GetPages()) {
      pageArea += double(page->GetWidth()) * page->GetHeight();
    }
    fraction = pageArea > 0 ? imageArea / pageArea : 0;
  }
  state.counters["build_ms"] = buildMs;
  state.counters["page_fraction"] = fraction;
  state.counters["longest_wait_ms"] = longestWait;
  state.counters["frames"] = frames;
  SetDataFolders("", "", "");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BuildAtlasOfFiveHundredImages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
