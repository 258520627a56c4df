// The engine's frame loop with a game that draws nothing: each iteration is
// one frame (event drain, frame move, frame render, present) in a 640 x 480
// window without vertical sync; items per second are frames per second.
// Needs a display: run under Xvfb.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/bench_program.h"
#include "platform/engine/platform.h"
#include "platform/main/engine_main.h"

namespace {

using namespace TL50;

benchmark::State* gState = nullptr;
bool gDone = false;

bool Init(const char*) {
  TPlatform::GetInstance()->SetDisplay(640, 480, false, false, 0);
  return true;
}
bool Event(TInputEvent*) { return true; }
void Draw() {}
void Update(float) {
  if (gDone) return;
  if (!gState->KeepRunning()) {
    gDone = true;
    TPlatform::GetInstance()->Quit(0);
  }
}
void Shutdown() {}

void BM_EmptyFrame(benchmark::State& state) {
  if (getenv("DISPLAY") == nullptr) {
    state.SkipWithError("needs a display (run under Xvfb)");
    return;
  }
  static TBenchProgram program("frame_bench", "Frame Bench");
  program.WriteSettings();
  gState = &state;
  gDone = false;
  EngineMain("bench", Init, Event, Draw, Update, Shutdown, true);
  if (!gDone) {
    state.SkipWithError("the frame loop did not run");
    return;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

}  // namespace
