// 50 walking characters (model_writer's large copy: about 4,000 vertices
// and 21 bones each, each at its own phase) posed, skinned and drawn lit
// every frame in the engine's frame loop, 1024 x 768, no vertical sync;
// items per second are frames per second. Needs a display: run under Xvfb.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_program.h"
#include "bench/model_bench_character.h"
#include "core/base/hv_link_list.h"
#include "core/effect/effect_3d.h"
#include "core/model/container_factory.h"
#include "core/render/renderer.h"
#include "core/settings/global_settings.h"
#include "platform/engine/platform.h"
#include "platform/main/engine_main.h"

namespace {

using namespace TL50;

// Poses, skins and draws 50 lit walking characters inside the engine's own frame loop, with each
// engine frame counted as one benchmark iteration. The benchmark function copies the character
// into the program's assets, points the globals at its state and crowd, and hands control to
// EngineMain. EngineMain then calls Init once, Update and Draw every frame, and Shutdown at the
// end. Update asks the benchmark whether to keep running and quits the platform when it says no.
// Afterwards gDone and gReady tell whether a full run happened.
constexpr int kColumns = 10;
constexpr int kRows = 5;
constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;

// The character as "models/character.p3d" with its pictures, in the
// program's assets.
void CopyCharacter(const TBenchProgram& program) {
  std::filesystem::create_directories(program.GetAssets() / "models");
  // Each pair maps a name in the model file folder (first) to its name under the program's
  // "models" folder (second).
  const std::pair<const char*, const char*> files[] = {{"character_large.p3d", "character.p3d"},
                                                       {"character_cloth.png", "character_cloth.png"},
                                                       {"character_skin.png", "character_skin.png"},
                                                       {"character_ramp.png", "character_ramp.png"}};
  for (const auto& file : files) {
    std::ofstream out(program.GetAssets() / "models" / file.second, std::ios::binary);
    out << ReadBenchModelFile(file.first);
  }
}

struct TCrowd {
  TContainerFileHandle file;
  std::vector<TModelHandle> models;
  std::vector<THvLinkList<TAnimationInstanceHandle>> instances;
};

// The engine callbacks take no context, so they share the run's state through these globals, which
// BM_FiftyCharactersLit sets before each EngineMain.
benchmark::State* gState = nullptr;
bool gDone = false;
bool gReady = false;
TCrowd* gCrowd = nullptr;

bool Init(const char*) {
  TPlatform::GetInstance()->SetDisplay(kWidth, kHeight, false, false, 0);
  gCrowd->file = GetContainerFile("models/character.p3d", true);
  // A failed load still returns true, so the loop runs with gReady false: Draw does nothing, and
  // the benchmark reports the skip afterwards.
  if (!gCrowd->file || gCrowd->file->GetLoadState() != kAssetLoaded) return true;
  auto walker = std::static_pointer_cast<TSkinnedModel>(gCrowd->file->FindModel("Walker"));
  TAnimationHandle walk = gCrowd->file->FindAnimation("Walk");
  TLight light;
  light.direction = TVec3(0.4f, -0.6f, 0.7f);
  light.direction.Normalize();
  light.enabled = true;
  const THvList<TModel::TModelMeshData>& entries = walker->GetMeshList();
  for (auto it = entries.Begin(), end = entries.End(); !it->Equals(*end); it->Next()) {
    // The light goes into slot 0 of the effect of each of the Walker's meshes, the mesh list all
    // 50 models are built from.
    SetEffectChainLight(it->Get().effect, 0, light);
  }
  for (int c = 0; c < kColumns * kRows; ++c) {
    gCrowd->models.push_back(
        std::make_shared<TSkinnedModel>("walker", walker->GetSkeleton(), entries, TMat4::Identity));
    auto instance = std::make_shared<TAnimationInstance>(walk, nullptr);
    // Phases are spread evenly over the 1.5 s walk, so character 25 starts at 0.75 s.
    instance->SetTime(1.5f * float(c) / float(kColumns * kRows));
    gCrowd->instances.emplace_back();
    gCrowd->instances.back().PushBack(instance);
  }
  gReady = true;
  return true;
}

bool Event(TInputEvent*) { return true; }

void Draw() {
  if (!gReady) return;
  TRenderer* renderer = TRenderer::GetInstance();
  if (!renderer->BeginDraw()) return;
  renderer->ClearDepth(1.0f);
  if (renderer->Begin3d()) {
    // Looking down the rows from above and in front.
    const float pitch = 0.35f;
    // This rotates about the x axis by the pitch and moves the scene 1.5 down and 12 ahead, with
    // the translation in the last row.
    const TMat4 view(1, 0, 0, 0, 0, std::cos(pitch), std::sin(pitch), 0, 0, -std::sin(pitch), std::cos(pitch), 0, 0,
                     -1.5f, 12.0f, 1);
    const float nearZ = 0.5f;
    const float farZ = 40.0f;
    // 1 / tan(22.5°) ≈ 2.414 gives a 45° vertical field of view. Multiplying x by height over
    // width (0.75) keeps the pixels square.
    const float scale = 1.0f / std::tan(22.5f * 3.14159265f / 180.0f);
    // Depth maps to 0 at nearZ and 1 at farZ, and w takes the view-space z.
    const TMat4 projection(scale * float(kHeight) / float(kWidth), 0, 0, 0, 0, scale, 0, 0, 0, 0,
                           farZ / (farZ - nearZ), 1, 0, 0, -nearZ * farZ / (farZ - nearZ), 0);
    renderer->SetViewMatrix(view);
    renderer->SetProjectionMatrix(projection);
    for (size_t c = 0; c < gCrowd->models.size(); ++c) {
      TMat4 world;
      // The x offset is centred on the ten columns: (0..9 − 4.5) × 1.1 spans −4.95 to 4.95. Rows
      // 0..4 step 1.4 away from the camera.
      world[3].x = 1.1f * (float(c % kColumns) - 4.5f);
      world[3].z = 1.4f * float(c / kColumns);
      gCrowd->models[c]->Draw(gCrowd->models[c]->GetMeshList(), gCrowd->instances[c], world);
    }
    renderer->End3d();
  }
  renderer->EndDraw(1);
}

void Update(float) {
  if (gDone) return;
  for (auto& instances : gCrowd->instances) {
    const TAnimationInstanceHandle& walk = instances.Front();
    // This wraps each walk's time back into its 1.5 s span, using fmod, so that it keeps looping.
    if (walk->GetTime() >= 1.5f) walk->SetTime(std::fmod(walk->GetTime(), 1.5f));
  }
  // Each Update is one benchmark iteration. When KeepRunning ends, Quit stops the engine loop and
  // gDone records that the run completed.
  if (!gState->KeepRunning()) {
    gDone = true;
    TPlatform::GetInstance()->Quit(0);
  }
}

void Shutdown() {
  // The crowd's handles are dropped here, inside the engine's shutdown, rather than when the crowd
  // goes out of scope after EngineMain.
  gCrowd->models.clear();
  gCrowd->instances.clear();
  gCrowd->file.reset();
}

void BM_FiftyCharactersLit(benchmark::State& state) {
  if (getenv("DISPLAY") == nullptr) {
    state.SkipWithError("needs a display (run under Xvfb)");
    return;
  }
  // The program is static so that repeated runs reuse one program, and its files are copied only
  // on the first.
  static TBenchProgram program("model_bench", "Model Bench");
  static bool copied = false;
  if (!copied) CopyCharacter(program);
  copied = true;
  program.WriteSettings();
  TCrowd crowd;
  gCrowd = &crowd;
  gState = &state;
  gDone = false;
  gReady = false;
  EngineMain("bench", Init, Event, Draw, Update, Shutdown, true);
  if (!gDone || !gReady) {
    state.SkipWithError("the scene did not run (is the character built?)");
    return;
  }
  // One item per frame makes items per second read as frames per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FiftyCharactersLit)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
