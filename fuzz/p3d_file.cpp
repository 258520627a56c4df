// Reads arbitrary bytes as a ".p3d" model file through the container
// factory, then poses every model at three times of every animation, skins
// and draws it on the recording renderer, and writes every object back into
// a model-file message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "core/asset/asset_manager.h"
#include "core/asset/kind_cast.h"
#include "core/base/hv_link_list.h"
#include "core/file/asset_map.h"
#include "core/model/container_factory.h"
#include "core/model/proto/p3dfile.pb.h"
#include "core/model/skin_mesh.h"
#include "core/render/renderer.h"
#include "fuzz/model_fuzz.h"

namespace {

using namespace TL50;

constexpr char kFileName[] = "fuzz/model.p3d";
// Animations blended into each pose: enough to blend, few enough to stay
// fast on files of many animations.
constexpr int kMostInstances = 4;

volatile size_t gSink;

template <class THandle, class TEach>
void ForEach(const THvList<THandle>& list, TEach each) {
  for (auto it = list.Begin(), end = list.End(); !it->Equals(*end); it->Next()) each(it->Get());
}

void PoseAndDraw(TContainerFile& file) {
  TRenderer* renderer = TRenderer::GetInstance();
  if (!renderer->BeginDraw()) return;
  renderer->Begin3d();
  for (uint32_t milliseconds : {0u, 400u, 100000u}) {
    THvLinkList<TAnimationInstanceHandle> instances;
    ForEach(file.GetAnimations(), [&](const TAnimationHandle& animation) {
      if (instances.Size() >= kMostInstances) return;
      TClockHandle clock = TClock::Create();
      auto instance = std::make_shared<TAnimationInstance>(animation, clock);
      instance->SetBlendWeight(float(instances.Size() + 1));
      clock->SetTime(milliseconds);
      instances.PushBack(instance);
    });
    ForEach(file.GetModels(), [&](const TModelHandle& model) {
      model->Draw(model->GetMeshList(), instances, TMat4::Identity);
    });
  }
  renderer->End3d();
  renderer->EndDraw(1);
}

void WriteBack(TContainerFile& file) {
  TlProtoBuf::P3dFile written;
  ForEach(file.GetAnimations(), [&](const TAnimationHandle& a) { a->WriteMessage(written.add_animations()); });
  ForEach(file.GetCameras(), [&](const TCameraHandle& c) { c->WriteMessage(written.add_cameras()); });
  ForEach(file.GetMeshes(), [&](const TMeshHandle& mesh) {
    if (auto skin = KindCast<TSkinMesh>(mesh)) {
      skin->WriteSkinMessage(written.add_skins());
    } else {
      mesh->WriteMessage(written.add_meshes());
    }
  });
  ForEach(file.GetModels(), [&](const TModelHandle& m) { m->WriteMessage(written.add_models()); });
  gSink = written.SerializePartialAsString().size();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TAssetManager assets;
  RegisterModelAssetKinds();
  SetUpModelFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TAssetManager* assets = GetAssetManager();
  RegisterMemoryFile(kFileName, data, uint32_t(size));
  {
    TContainerFileHandle file = GetContainerFile(kFileName, false);
    if (file) {
      // Read here, not waited for: the loader's run of the same load only
      // answers this outcome.
      file->Load();
      PoseAndDraw(*file);
      WriteBack(*file);
      // The loader's turn with the container ends here too, so that all this
      // input made is gone when it returns (else the fuzzer looks for leaks
      // after every input).
      while (file.use_count() > 1) {
        assets->ReleaseHeldAssets();
        std::this_thread::yield();
      }
    }
  }
  RegisterMemoryFile(kFileName, nullptr, 0);
  // The next input makes a container of its own, and the names this one
  // registered go.
  assets->RemoveAsset(kFileName);
  assets->ReleaseHeldAssets();
  assets->ReleaseAll();
  return 0;
}
