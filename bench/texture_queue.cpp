// 200 textures (photographic 1024 x 768 PNG and JPEG files) queued at once
// load on the loader thread while the main thread keeps drawing frames of
// the textures loaded so far, on the OpenGL device in a window (run it under
// a display, e.g. Xvfb). Goal: no frame waits more than 5 ms on the loader;
// the longest wait is reported ("longest_wait_ms": the longest time a frame
// waited for the renderer mutex, which the loader's device work may hold,
// before its BeginDraw). Also reported: the longest whole frame
// ("longest_frame_ms", from taking the mutex to the presented picture),
// which includes the device's uploads of what loaded.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/quads/engine_window.h"
#include "core/asset/asset_manager.h"
#include "core/base/mutex.h"
#include "core/render/renderer.h"
#include "core/texture/surface_texture.h"

namespace {

using namespace TL50;
using TClockType = std::chrono::steady_clock;

constexpr int kTextures = 200;
constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;

double Milliseconds(TClockType::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

void BM_TwoHundredTexturesWhileDrawing(benchmark::State& state) {
  TrellisBench::TEngineBenchWindow window;
  if (!window.Open("texture queue", kWidth, kHeight)) {
    state.SkipWithError("no OpenGL 3.3 window (run under a display)");
    return;
  }
  TRenderer* renderer = window.renderer;

  TMutex& mutex = TRenderer::GetMutex();
  double longestWait = 0;
  double longestBegin = 0;
  double longestFrame = 0;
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
      // The wait on the loader: taking the renderer mutex, which BeginDraw
      // takes again (it is recursive) and EndDraw gives back.
      const TClockType::time_point frameStart = TClockType::now();
      TClockType::time_point start = frameStart;
      mutex.Lock();
      longestWait = std::max(longestWait, Milliseconds(TClockType::now() - start));
      start = TClockType::now();
      const bool began = renderer->BeginDraw();
      longestBegin = std::max(longestBegin, Milliseconds(TClockType::now() - start));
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
      mutex.Unlock();
      window.Present();
      longestFrame = std::max(longestFrame, Milliseconds(TClockType::now() - frameStart));
      ++frames;
      assets.ReleaseHeldAssets();
      if (loaded == kTextures) break;
    }
  }
  state.counters["longest_wait_ms"] = longestWait;
  // BeginDraw with the scene's own upload budget (the device's uploads of
  // what loaded), for comparison.
  state.counters["longest_begin_ms"] = longestBegin;
  state.counters["longest_frame_ms"] = longestFrame;
  state.counters["frames"] = frames;
}

BENCHMARK(BM_TwoHundredTexturesWhileDrawing)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
