#include "tools/test_game/model_demo.h"

#include <cmath>
#include <memory>
#include <vector>

#include "core/base/debug_log.h"
#include "core/base/hv_link_list.h"
#include "core/effect/effect_3d.h"
#include "core/model/camera.h"
#include "core/model/container_factory.h"
#include "core/render/renderer.h"

using namespace TL50;

namespace TrellisDemo {

namespace {

constexpr char kModelFile[] = "models/character.p3d";
constexpr char kDaeFile[] = "models/character.dae";
// The walkers, left to right, each with its light's colour: the binary
// file's three looks, then the COLLADA copy's one model (whose walk is
// "animation", as COLLADA animations are named).
struct TLook {
  bool collada;
  const char* model;
  const char* walk;
  TColor light;
};
constexpr TLook kLooks[] = {{false, "Walker", "Walk", TColor(1.0f, 0.95f, 0.85f, 1.0f)},
                            {false, "WalkerToon", "Walk", TColor(0.85f, 0.95f, 1.0f, 1.0f)},
                            {false, "WalkerInked", "Walk", TColor(1.0f, 0.9f, 1.0f, 1.0f)},
                            {true, "Walker", "animation", TColor(0.95f, 1.0f, 0.9f, 1.0f)}};
// The binary copy's lit effects carry this ambient light; the COLLADA
// copy's get it here.
constexpr TColor kAmbient(32.0f / 255.0f, 32.0f / 255.0f, 32.0f / 255.0f, 1.0f);
// The corner of the window they walk in.
constexpr int32_t kViewWidth = 360;
constexpr int32_t kViewHeight = 240;

struct TWalker {
  TModelHandle model;
  THvLinkList<TAnimationInstanceHandle> instances;
  TAnimationInstanceHandle walk;
};

TContainerFileHandle gFile;
TContainerFileHandle gDaeFile;
std::vector<TWalker> gWalkers;

// Gives each effect of the model its light (a model file's effects start
// with their lights off) and, with an ambient colour, its lit effects that
// ambient light.
void Light(TModel& model, const TColor& colour, const TVec3& direction, const TColor* ambient) {
  TLight light;
  light.direction = direction;
  light.diffuse = colour;
  light.enabled = true;
  const THvList<TModel::TModelMeshData>& entries = model.GetMeshList();
  for (auto it = entries.Begin(), end = entries.End(); !it->Equals(*end); it->Next()) {
    SetEffectChainLight(it->Get().effect, 0, light);
    auto lit = std::dynamic_pointer_cast<T3dEffect>(it->Get().effect);
    if (ambient != nullptr && lit) {
      lit->SetAmbientColor(*ambient);
      lit->SetUseOwnAmbient(true);
    }
  }
}

bool Loading(const TContainerFileHandle& file) { return file && file->GetLoadState() == kAssetNotLoaded; }

// The walkers, once the files have loaded; false while they load.
bool MakeWalkers() {
  if (!gWalkers.empty()) return true;
  if (!gFile || Loading(gFile) || Loading(gDaeFile)) return false;
  for (size_t i = 0; i < sizeof(kLooks) / sizeof(kLooks[0]); ++i) {
    const TContainerFileHandle& file = kLooks[i].collada ? gDaeFile : gFile;
    const char* fileName = kLooks[i].collada ? kDaeFile : kModelFile;
    TWalker walker;
    TAnimationHandle walk;
    if (file && file->GetLoadState() == kAssetLoaded) {
      walker.model = file->FindModel(kLooks[i].model);
      walk = file->FindAnimation(kLooks[i].walk);
    }
    if (!walker.model || !walk) {
      WriteLogLine(TString::Format("trellis-demo: %s has no %s walking", fileName, kLooks[i].model));
      continue;
    }
    TVec3 direction(0.4f - 0.3f * float(i), -0.6f, 0.7f);
    direction.Normalize();
    Light(*walker.model, kLooks[i].light, direction, kLooks[i].collada ? &kAmbient : nullptr);
    walker.walk = std::make_shared<TAnimationInstance>(walk, nullptr);
    walker.walk->SetTime(0.5f * float(i));
    walker.instances.PushBack(walker.walk);
    gWalkers.push_back(std::move(walker));
  }
  return true;
}

// A left-handed perspective of 40 degrees vertically.
TMat4 Perspective(float aspect) {
  const float nearZ = 0.5f;
  const float farZ = 30.0f;
  const float scale = 1.0f / std::tan(20.0f * 3.14159265f / 180.0f);
  return TMat4(scale / aspect, 0, 0, 0, 0, scale, 0, 0, 0, 0, farZ / (farZ - nearZ), 1, 0, 0,
               -nearZ * farZ / (farZ - nearZ), 0);
}

}  // namespace

void ModelDemoStart() {
  gFile = GetContainerFile(kModelFile, false);
  if (!gFile) WriteLogLine(TString::Format("trellis-demo: no model file %s", kModelFile));
  gDaeFile = GetContainerFile(kDaeFile, false);
  if (!gDaeFile) WriteLogLine(TString::Format("trellis-demo: no model file %s", kDaeFile));
}

void ModelDemoUpdate(float /*elapsedSeconds*/) {
  // The walk loops.
  for (TWalker& walker : gWalkers) {
    const float duration = walker.walk->GetAnimation()->GetDuration();
    if (duration > 0.0f && walker.walk->GetTime() >= duration) {
      walker.walk->SetTime(std::fmod(walker.walk->GetTime(), duration));
    }
  }
}

void ModelDemoDraw(int32_t width, int32_t height) {
  if (!MakeWalkers() || gWalkers.empty()) return;
  TCameraHandle camera = gFile->FindCamera("Front");
  if (!camera) return;
  TRenderer* renderer = TRenderer::GetInstance();
  if (!renderer->BeginDraw()) return;
  const TRect corner(width - kViewWidth, height - kViewHeight, width, height);
  renderer->PushViewport(corner);
  renderer->ClearDepth(1.0f);
  if (renderer->Begin3d()) {
    // Pulled back from the file's camera, to see all four.
    TMat4 view = camera->GetMatrix().Inverse();
    view[3].z += 3.5f;
    renderer->SetViewMatrix(view);
    renderer->SetProjectionMatrix(Perspective(float(kViewWidth) / float(kViewHeight)));
    for (size_t i = 0; i < gWalkers.size(); ++i) {
      TMat4 world;
      world[3].x = 1.0f * (float(i) - 1.5f);  // side by side, across the camera's view
      gWalkers[i].model->Draw(gWalkers[i].model->GetMeshList(), gWalkers[i].instances, world);
    }
    renderer->End3d();
  }
  renderer->PopViewport();
  renderer->EndDraw(1);
}

void ModelDemoStop() {
  gWalkers.clear();
  gFile.reset();
  gDaeFile.reset();
}

}  // namespace TrellisDemo
