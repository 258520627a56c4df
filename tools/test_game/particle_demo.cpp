/*
 * Runs one Lua particle effect whose "dLocus" function reads the pointer position held in a shared
 * locus object. ParticleDemoStart builds the system, or reuses it after Init, and adds the locus
 * before Load, so the function is in place when the effect loads. ParticleDemoEvent moves the
 * locus or restarts the effect. ParticleDemoUpdate feeds the frame time into fixed steps, and
 * ParticleDemoDraw draws the system in a 2D scope inside a frame of its own; ParticleDemoStop
 * releases both objects.
 */
#include "tools/test_game/particle_demo.h"

#include <memory>

#include "core/base/debug_log.h"
#include "core/particle/lua_particle_system.h"
#include "core/render/renderer.h"

using namespace TL50;

namespace TrellisDemo {

namespace {

constexpr char kEffect[] = "fx/demo.lua";
constexpr uint32_t kStepMilliseconds = 12;
constexpr int32_t kMostStepsAFrame = 4;

// The effect's "dLocus": where the pointer is.
class TPointerLocus : public TParticleFunction {
 public:
  uint8_t GetResultDimension(int32_t, const uint8_t*) const override { return 2; }
  bool Evaluate(TParticleContext&, TParticleArgs& args) override { return args.PushResult(mPosition, 2); }
  void Set(float x, float y) {
    mPosition[0] = x;
    mPosition[1] = y;
  }

 private:
  // The locus sits here until the first move or click arrives.
  float mPosition[2] = {400, 300};
};

std::unique_ptr<TLuaParticleSystem> gSystem;
std::shared_ptr<TPointerLocus> gLocus;
float gPending = 0.0f;  // seconds not yet stepped

}  // namespace

void ParticleDemoStart() {
  if (!gLocus) gLocus = std::make_shared<TPointerLocus>();
  // A restart keeps the same system and locus objects and adds the locus again before reloading.
  if (gSystem) {
    gSystem->Init();
  } else {
    gSystem = std::make_unique<TLuaParticleSystem>();
  }
  gSystem->AddParticleFunction("dLocus", gLocus);
  if (!gSystem->Load(kEffect)) WriteLogLine(TString::Format("trellis-demo: the effect %s did not load", kEffect));
  gPending = 0.0f;
}

void ParticleDemoEvent(const TInputEvent& event) {
  if (!gLocus) return;
  if (event.kind == kInputMove || event.kind == kInputLeftDown) {
    gLocus->Set(float(event.point.x), float(event.point.y));
  } else if (event.kind == kInputKeyDown && (event.code == 'R' || event.code == 'r')) {
    ParticleDemoStart();
  }
}

void ParticleDemoUpdate(float elapsedSeconds) {
  if (!gSystem || gSystem->IsDone()) return;
  gPending += elapsedSeconds;
  // Every whole step is taken off the pending time, but at most four are run each frame, so after
  // a stall the effect drops time rather than catching up. For example, 0.1 s pending takes off
  // eight steps (0.096 s), runs four of them and leaves 0.004 s.
  for (int32_t steps = 0; gPending >= kStepMilliseconds / 1000.0f; ++steps) {
    gPending -= kStepMilliseconds / 1000.0f;
    if (steps < kMostStepsAFrame) gSystem->Update(kStepMilliseconds);
  }
}

void ParticleDemoDraw() {
  if (!gSystem || gSystem->IsDone()) return;
  TRenderer* renderer = TRenderer::GetInstance();
  if (!renderer->BeginDraw()) return;
  {
    T2dDrawScope scope;
    if (scope.IsBegun()) {
      const TVec3 offset(0, 0, 0);
      gSystem->Draw(&offset);
    }
  }
  renderer->EndDraw(1);
}

void ParticleDemoStop() {
  gSystem.reset();
  gLocus.reset();
}

}  // namespace TrellisDemo
