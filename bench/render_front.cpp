// The renderer front and its draw cache on a recording implementation (no
// device): 10,000 textured sprite quads from one texture and one effect in
// one frame. Reports the device draw calls per frame (goal: at most 3) and
// the CPU time per quad (goal: under 100 ns).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/effect/effect_2d.h"
#include "core/render/recording/recording_renderer_impl.h"
#include "core/render/renderer.h"
#include "tests/core/texture/fake_texture.h"

namespace {

using namespace TL50;

constexpr int kQuads = 10000;

std::vector<TSpriteVertex> MakeQuads() {
  std::vector<TSpriteVertex> vertices(size_t(kQuads) * 4);
  for (int i = 0; i < kQuads; ++i) {
    const float x = float(i % 100) * 8.0f;
    const float y = float(i / 100) * 8.0f;
    const TVec2 corners[4] = {TVec2(x, y), TVec2(x + 8, y), TVec2(x + 8, y + 8), TVec2(x, y + 8)};
    const TVec2 uv[2] = {TVec2(0, 0), TVec2(1, 1)};
    TSpriteVertex* quad = &vertices[size_t(i) * 4];
    for (int k = 0; k < 4; ++k) {
      quad[k].position = TVec3(corners[k], 0.1f);
      quad[k].color = 0xFFFFFFFFu;
      quad[k].texCoord = TVec2(k == 0 || k == 3 ? uv[0].x : uv[1].x, k < 2 ? uv[0].y : uv[1].y);
    }
  }
  return vertices;
}

void BM_TenThousandQuadsInOneFrame(benchmark::State& state) {
  TRecordingRendererImpl* impl = nullptr;
  TRenderer::DestroyInstance();
  TRenderer::SetImplFactory([&impl] {
    auto made = std::make_unique<TRecordingRendererImpl>(false);
    impl = made.get();
    return made;
  });
  TRenderer* renderer = TRenderer::GetInstance();
  renderer->SetOption("initcache", "1");
  renderer->SetViewport(TRect(0, 0, 800, 800));
  auto texture = std::make_shared<TFakeTexture>(64, 64);
  std::vector<TSpriteVertex> vertices = MakeQuads();

  int64_t frames = 0;
  for (auto _ : state) {
    renderer->BeginDraw();
    renderer->Begin2d();
    renderer->GetDefaultEffect()->SetTexture(texture);
    for (int i = 0; i < kQuads; ++i) {
      renderer->DrawVertices(kTriangleFan,
                             TVertexArray::FromSpriteVertices(&vertices[size_t(i) * 4], 4));
    }
    renderer->End2d();
    renderer->EndDraw(1);
    ++frames;
  }
  const double drawCallsPerFrame = double(impl->GetDrawCallCount()) / double(frames);
  state.counters["draw_calls_per_frame"] = drawCallsPerFrame;
  // Seconds per quad, shown with an SI prefix (n = nanoseconds).
  state.counters["time_per_quad"] = benchmark::Counter(
      double(frames) * kQuads, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

  TRenderer::DestroyInstance();
  TRenderer::SetImplFactory(nullptr);
}
BENCHMARK(BM_TenThousandQuadsInOneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
