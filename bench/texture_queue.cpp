// 200 textures (photographic 1024 x 768 PNG and JPEG files) queued at once
// load on the loader thread while the main thread keeps drawing frames of
// the textures loaded so far, on a recording renderer and device. Goal: no
// frame waits more than 5 ms on the loader; the longest wait is reported
// ("longest_wait_ms": the longest time a frame's BeginDraw, which takes the
// renderer mutex the loader's uploads hold, kept the main thread).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/recording_render_scene.h"
#include "core/asset/asset_manager.h"
#include "core/render/renderer.h"
#include "core/texture/surface_texture.h"

namespace {

using namespace TL50;
using TClockType = std::chrono::steady_clock;

constexpr int kTextures = 200;

double Milliseconds(TClockType::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

void BM_TwoHundredTexturesWhileDrawing(benchmark::State& state) {
  TRecordingRenderScene scene;
  TRenderer* renderer = scene.GetRenderer();

  double longestWait = 0;
  int frames = 0;
  for (auto _ : state) {
    TAssetManager assets;
    assets.ReleaseHeldAssets();
    std::vector<TSurfaceTextureHandle> textures;
    for (int i = 0; i < kTextures; ++i) {
      const std::string file = std::string(TRELLIS_BENCH_IMAGE_DIR) + "/photo" + std::to_string(i % 4) +
                               (i % 2 == 0 ? ".png" : ".jpg") + "?copy" + std::to_string(i);
      textures.push_back(CreateTexture(TString("::").Concat(file.c_str()), false));
    }
    for (;;) {
      const TClockType::time_point start = TClockType::now();
      const bool began = renderer->BeginDraw();
      longestWait = std::max(longestWait, Milliseconds(TClockType::now() - start));
      int loaded = 0;
      if (began) {
        renderer->Begin2d();
        for (const TSurfaceTextureHandle& texture : textures) {
          if (texture->GetLoadState() == kAssetNotLoaded) continue;
          ++loaded;
          texture->DrawAt(float(loaded % 32) * 32.0f, float(loaded / 32) * 32.0f, 1.0f, 0.03f, 0.0f, 0);
        }
        renderer->End2d();
        renderer->EndDraw(1);
      }
      ++frames;
      assets.ReleaseHeldAssets();
      if (loaded == kTextures) break;
    }
  }
  state.counters["longest_wait_ms"] = longestWait;
  state.counters["frames"] = frames;
}

BENCHMARK(BM_TwoHundredTexturesWhileDrawing)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
