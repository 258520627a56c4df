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
// The three looks, left to right, each with its light's colour.
struct TLook {
  const char* model;
  TColor light;
};
constexpr TLook kLooks[] = {{"Walker", TColor(1.0f, 0.95f, 0.85f, 1.0f)},
                            {"WalkerToon", TColor(0.85f, 0.95f, 1.0f, 1.0f)},
                            {"WalkerInked", TColor(1.0f, 0.9f, 1.0f, 1.0f)}};
// The corner of the window they walk in.
constexpr int32_t kViewWidth = 360;
constexpr int32_t kViewHeight = 240;

struct TWalker {
  TModelHandle model;
  THvLinkList<TAnimationInstanceHandle> instances;
  TAnimationInstanceHandle walk;
};

TContainerFileHandle gFile;
std::vector<TWalker> gWalkers;

// Gives each effect of the model its light (a model file's effects start
// with their lights off).
void Light(TModel& model, const TColor& colour, const TVec3& direction) {
  TLight light;
  light.direction = direction;
  light.diffuse = colour;
  light.enabled = true;
  const THvList<TModel::TModelMeshData>& entries = model.GetMeshList();
  for (auto it = entries.Begin(), end = entries.End(); !it->Equals(*end); it->Next()) {
    SetEffectChainLight(it->Get().effect, 0, light);
  }
}

// The walkers, once the file has loaded; false while it loads.
bool MakeWalkers() {
  if (!gWalkers.empty()) return true;
  if (!gFile || gFile->GetLoadState() != kAssetLoaded) return false;
  TAnimationHandle walk = gFile->FindAnimation("Walk");
  for (size_t i = 0; i < sizeof(kLooks) / sizeof(kLooks[0]); ++i) {
    TWalker walker;
    walker.model = gFile->FindModel(kLooks[i].model);
    if (!walker.model || !walk) {
      WriteLogLine(TString::Format("trellis-demo: %s has no %s walking", kModelFile, kLooks[i].model));
      continue;
    }
    TVec3 direction(0.4f - 0.4f * float(i), -0.6f, 0.7f);
    direction.Normalize();
    Light(*walker.model, kLooks[i].light, direction);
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
    // Pulled back a little from the file's camera, to see all three.
    TMat4 view = camera->GetMatrix().Inverse();
    view[3].z += 2.5f;
    renderer->SetViewMatrix(view);
    renderer->SetProjectionMatrix(Perspective(float(kViewWidth) / float(kViewHeight)));
    for (size_t i = 0; i < gWalkers.size(); ++i) {
      TMat4 world;
      world[3].x = 1.0f * (float(i) - 1.0f);  // side by side, across the camera's view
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
}

}  // namespace TrellisDemo
