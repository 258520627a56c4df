// Posing and skinning 50 walking characters a frame (model_writer's large
// copy: about 4,000 vertices and 21 bones each, every character at its own
// phase of the walk): the engine's ApplyAnimations, UpdateWorldMatrices and
// Skin of each mesh, against a raw loop of ours doing the same per-vertex
// arithmetic on the same vertices with the joint matrices computed
// beforehand. The "per_frame" counter is the cost of one frame of all 50.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/model_bench_character.h"
#include "core/asset/asset_manager.h"
#include "core/asset/kind_cast.h"
#include "core/base/hv_link_list.h"
#include "core/model/container_factory.h"
#include "core/model/skin_mesh.h"

namespace {

using namespace TL50;

constexpr int kCharacters = 50;

struct TCharacterCrowd {
  TCharacterCrowd() {
    bytes = ReadBenchModelFile("character_large.p3d");
    RegisterMemoryFile("models/crowd.p3d", bytes.data(), uint32_t(bytes.size()));
    RegisterModelAssetKinds();
    file = GetContainerFile("models/crowd.p3d", true);
    if (!file || file->GetLoadState() != kAssetLoaded) return;
    auto walker = std::static_pointer_cast<TSkinnedModel>(file->FindModel("Walker"));
    TAnimationHandle walk = file->FindAnimation("Walk");
    for (int c = 0; c < kCharacters; ++c) {
      models.push_back(std::make_shared<TSkinnedModel>("walker", walker->GetSkeleton(), walker->GetMeshList(),
                                                       TMat4::Identity));
      auto instance = std::make_shared<TAnimationInstance>(walk, clock);
      // Each at its own phase of the 1.5 s walk.
      instance->SetTime(1.5f * float(c) / float(kCharacters));
      instances.emplace_back();
      instances.back().PushBack(instance);
    }
    const THvList<TMeshHandle>& meshes = file->GetMeshes();
    for (auto it = meshes.Begin(), end = meshes.End(); !it->Equals(*end); it->Next()) {
      skins.push_back(KindCast<TSkinMesh>(it->Get()));
    }
    clock->Resume();
  }
  ~TCharacterCrowd() { RegisterMemoryFile("models/crowd.p3d", nullptr, 0); }

  bool IsReady() const { return models.size() == size_t(kCharacters) && skins.size() == 2; }

  TAssetManager assets;
  std::string bytes;
  TContainerFileHandle file;
  TClockHandle clock = TClock::Create();
  std::vector<std::shared_ptr<TSkinnedModel>> models;
  std::vector<THvLinkList<TAnimationInstanceHandle>> instances;
  std::vector<TSkinMeshHandle> skins;
};

void PerFrame(benchmark::State& state) {
  state.counters["per_frame"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EnginePoseAndSkin(benchmark::State& state) {
  TCharacterCrowd crowd;
  if (!crowd.IsReady()) {
    state.SkipWithError("no character (model_writer's large copy)");
    return;
  }
  for (auto _ : state) {
    for (int c = 0; c < kCharacters; ++c) {
      TSkeleton& skeleton = *crowd.models[size_t(c)]->GetSkeleton();
      skeleton.ApplyAnimations(crowd.instances[size_t(c)]);
      skeleton.UpdateWorldMatrices();
      for (const TSkinMeshHandle& skin : crowd.skins) skin->Skin(skeleton);
    }
  }
  PerFrame(state);
}
BENCHMARK(BM_EnginePoseAndSkin)->Unit(benchmark::kMillisecond);

// The same weighted blend of joint matrices over the same vertices, with
// every character's skinning and normal matrices worked out beforehand.
struct TRawJoint {
  TMat4 skinning;
  TMat4 normal;
};

inline TVec3 Column(const TMat4& m, const TVec3& p) {
  return TVec3(m[0].x * p.x + m[0].y * p.y + m[0].z * p.z + m[0].w,
               m[1].x * p.x + m[1].y * p.y + m[1].z * p.z + m[1].w,
               m[2].x * p.x + m[2].y * p.y + m[2].z * p.z + m[2].w);
}

void BM_RawSkinLoop(benchmark::State& state) {
  TCharacterCrowd crowd;
  if (!crowd.IsReady()) {
    state.SkipWithError("no character (model_writer's large copy)");
    return;
  }
  // Per character and skin: its joints' matrices, posed as the engine would.
  std::vector<std::vector<std::vector<TRawJoint>>> joints(static_cast<size_t>(kCharacters));
  for (int c = 0; c < kCharacters; ++c) {
    TSkeleton& skeleton = *crowd.models[size_t(c)]->GetSkeleton();
    skeleton.ApplyAnimations(crowd.instances[size_t(c)]);
    skeleton.UpdateWorldMatrices();
    for (const TSkinMeshHandle& skin : crowd.skins) {
      skin->Skin(skeleton);
      std::vector<TRawJoint> matrices;
      for (const TJointRecord& joint : skin->GetJoints()) matrices.push_back({joint.skinning, joint.normal});
      joints[size_t(c)].push_back(std::move(matrices));
    }
  }
  std::vector<std::vector<TLitVertex>> out;
  for (const TSkinMeshHandle& skin : crowd.skins) out.emplace_back(size_t(skin->GetVertexCount()));
  for (auto _ : state) {
    for (int c = 0; c < kCharacters; ++c) {
      for (size_t s = 0; s < crowd.skins.size(); ++s) {
        const TSkinMesh& skin = *crowd.skins[s];
        const TLitVertex* source = skin.GetSource()->GetLitVertexData();
        const TVertexInfluence* influences = skin.GetInfluences().data();
        const TRawJoint* matrices = joints[size_t(c)][s].data();
        TLitVertex* target = out[s].data();
        const int32_t count = skin.GetVertexCount();
        for (int32_t v = 0; v < count; ++v) {
          TVec3 position;
          TVec3 normal;
          for (int i = 0; i < 4 && influences[v].weights[i] != 0.0f; ++i) {
            const TRawJoint& joint = matrices[influences[v].joints[i]];
            position += Column(joint.skinning, source[v].position) * influences[v].weights[i];
            TVec3 moved = Column(joint.normal, source[v].normal);
            normal += moved.Normalize() * influences[v].weights[i];
          }
          target[v].position = position;
          target[v].normal = normal.Normalize();
        }
        benchmark::DoNotOptimize(target);
      }
    }
    benchmark::ClobberMemory();
  }
  PerFrame(state);
}
BENCHMARK(BM_RawSkinLoop)->Unit(benchmark::kMillisecond);

}  // namespace
