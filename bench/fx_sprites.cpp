// Effect sprites stepped by their shared task: 20 effects of 200 live
// particles each advanced by one 12 ms step per task run, against calling
// the same effects' particle systems' Update directly for the same steps.
// The "per_step" counter is the cost of one step of all 20.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/particle/particle_random.h"
#include "core/render/recording/recording_renderer_impl.h"
#include "core/render/renderer.h"
#include "core/task/task.h"
#include "game/hud/fx_sprite.h"
#include "game/hud/fx_sprite_anim_task.h"

namespace {

using namespace TL50;

constexpr int kEffects = 20;
constexpr char kEffect[] =
    "SetNumParticles(200)\n"
    "pPosition:Init(dLocus + f2dRadius(fRange(0, 40)))\n"
    "pPosition:Anim(pPosition + fTimeScale(Vec2(0, -20)))\n"
    "CreateParticles(200)\n"
    "function Update(s) end\n";

uint32_t gNow = 1000;
uint32_t Now() { return gNow; }

struct TEffects {
  TEffects() {
    SetTaskPlatformTimer(&Now);
    SeedParticleRandomForTests(7);
    TRenderer::SetImplFactory([] { return std::make_unique<TRecordingRendererImpl>(); });
    for (int i = 0; i < kEffects; ++i) {
      sprites.push_back(TFxSprite::Create(0, TString(""), nullptr));
      sprites.back()->LoadSpec(kEffect, nullptr, false);
      // Effects advance only once they have been drawn.
      sprites.back()->Draw(TDrawSpec(float(i * 10), 300.0f, 1.0f, 1.0f, 0), 0);
    }
  }
  ~TEffects() {
    sprites.clear();
    TFxSpriteAnimTask::DestroyUnlistedInstance();
    TRenderer::DestroyInstance();
    TRenderer::SetImplFactory(nullptr);
    SetTaskPlatformTimer(nullptr);
  }
  bool AllLive() {
    for (const auto& sprite : sprites) {
      if (sprite->GetParticleSystem().GetCollection().GetLiveCount() != 200) return false;
    }
    return true;
  }
  std::vector<TFxSpriteHandle> sprites;
};

void PerStep(benchmark::State& state) {
  state.counters["per_step"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SharedTask(benchmark::State& state) {
  TEffects effects;
  if (!effects.AllLive()) state.SkipWithError("the effects did not fill");
  TFxSpriteAnimTask* task = TFxSpriteAnimTask::GetInstance();
  for (auto _ : state) {
    gNow += 12;
    task->Animate();
  }
  PerStep(state);
}
BENCHMARK(BM_SharedTask)->Unit(benchmark::kMicrosecond);

void BM_DirectUpdate(benchmark::State& state) {
  TEffects effects;
  if (!effects.AllLive()) state.SkipWithError("the effects did not fill");
  for (auto _ : state) {
    for (const auto& sprite : effects.sprites) sprite->GetParticleSystem().Update(12);
  }
  PerStep(state);
}
BENCHMARK(BM_DirectUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
