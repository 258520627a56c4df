// What the model-file fuzz targets share: their set-up, the run of one
// input as a model file through the container factory (posed, skinned and
// drawn on the recording renderer, every object written back into a
// message), and writing effects back.
#pragma once

#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <thread>

#include "core/asset/asset_manager.h"
#include "core/asset/kind_cast.h"
#include "core/base/hv_link_list.h"
#include "core/effect/effect.h"
#include "core/file/asset_map.h"
#include "core/model/container_factory.h"
#include "core/model/proto/effect.pb.h"
#include "core/model/proto/p3dfile.pb.h"
#include "core/model/skin_mesh.h"
#include "core/render/renderer.h"

namespace TL50 {

// Files with missing required fields are refused with a log line of the
// message library's own, thousands of times a second: it is silenced.
inline void SetUpModelFuzzing() { google::protobuf::SetLogHandler(nullptr); }

// The effect written back into a message; its size, so that nothing of it
// is optimised away.
inline size_t WriteEffectBack(const TEffect& effect) {
  TlProtoBuf::Effect written;
  effect.WriteMessage(&written);
  return written.ByteSizeLong();
}

namespace model_fuzz {

// Animations blended into each pose: enough to blend, few enough to stay
// fast on files of many animations.
constexpr int kMostInstances = 4;

inline volatile size_t gSink;

template <class THandle, class TEach>
void ForEach(const THvList<THandle>& list, TEach each) {
  for (auto it = list.Begin(), end = list.End(); !it->Equals(*end); it->Next()) each(it->Get());
}

// Poses every model at three times of its file's animations, skinning and
// drawing it.
inline void PoseAndDraw(TContainerFile& file) {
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

inline void WriteBack(TContainerFile& file) {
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

}  // namespace model_fuzz

// Reads the bytes as the model file of that name through the container
// factory, then poses, draws and writes back what it made; afterwards all
// of it is gone again (else the fuzzer looks for leaks after every input).
inline void FuzzModelFile(const char* name, const uint8_t* data, size_t size) {
  TAssetManager* assets = GetAssetManager();
  RegisterMemoryFile(name, data, uint32_t(size));
  {
    TContainerFileHandle file = GetContainerFile(name, false);
    if (file) {
      // Read here, not waited for: the loader's run of the same load only
      // answers this outcome.
      file->Load();
      model_fuzz::PoseAndDraw(*file);
      model_fuzz::WriteBack(*file);
      // The loader's turn with the container ends here too.
      while (file.use_count() > 1) {
        assets->ReleaseHeldAssets();
        std::this_thread::yield();
      }
    }
  }
  RegisterMemoryFile(name, nullptr, 0);
  // The next input makes a container of its own, and the names this one
  // registered go.
  assets->RemoveAsset(name);
  assets->ReleaseHeldAssets();
  assets->ReleaseAll();
}

}  // namespace TL50
