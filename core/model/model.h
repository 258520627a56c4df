// Models: what the engine draws as one 3D object. A model is a list of mesh
// entries (a mesh, the effect that draws it, the skeleton node it hangs
// from), a transform and, for an animated model, a skeleton.
//
// Every model a file makes is a TSkinnedModel; one without a skeleton draws
// as a TModelImpl. A skinned model owns its own copy of the skeleton it is
// given, so posing one model never poses another.
//
// Threads: built on the thread that loads the file (normally the loader) and
// complete from construction (load state 1); drawn on the main thread inside
// the renderer's 3D block, where drawing a skinned model poses its skeleton
// and skins its meshes.
#pragma once

#include <memory>

#include "core/anim/animation.h"
#include "core/asset/asset.h"
#include "core/base/hv_link_list.h"
#include "core/base/matrix.h"
#include "core/base/tstring.h"
#include "core/effect/effect.h"
#include "core/model/mesh.h"
#include "core/model/skeleton.h"

namespace TlProtoBuf {
class Model;
}  // namespace TlProtoBuf

namespace TL50 {

class TModel : public TAsset {
 public:
  // One mesh entry. Made from a mesh alone: no node, no effect, flag set.
  struct TModelMeshData {
    TMeshHandle mesh;
    TString nodeName;
    TEffectHandle effect;
    bool flag = true;

    TModelMeshData() = default;
    explicit TModelMeshData(TMeshHandle fromMesh) : mesh(std::move(fromMesh)) {}
  };

  // Entry lists sort by mesh name (the list template asks for an order).
  struct TMeshDataOrder {
    bool operator()(const TModelMeshData& a, const TModelMeshData& b) const;
  };
  using TMeshList = THvLinkList<TModelMeshData, TMeshDataOrder>;
  using TInstanceList = THvList<TAnimationInstanceHandle>;

  explicit TModel(TString name) : mName(std::move(name)) {}

  static const void* GetClassId();
  const char* GetClassName() const override { return "TModel"; }
  // Its own and TAsset's ids, else the inner asset's test.
  bool IsKindOf(const void* classId) const override;
  // Its own and TAsset's ids only.
  bool IsA(const void* classId) const override;
  ~TModel() override;

  virtual TAssetHandle GetInner() const { return TAssetHandle(); }
  virtual TMat4 GetTransform() = 0;
  // Draws the entries (the model's own list or any other) with the world
  // matrix, posed by the instances when the model has a skeleton.
  virtual void Draw(const THvList<TModelMeshData>& entries, const TInstanceList& instances, const TMat4& world) = 0;
  // The identity, whatever is asked.
  virtual TMat4 GetBoneMatrix(int32_t bone, int32_t space);
  virtual const THvList<TModelMeshData>& GetMeshList() = 0;
  // The first entry whose mesh has the name, or null.
  virtual TModelMeshData* FindMeshData(const TString& meshName) = 0;
  virtual void WriteMessage(TlProtoBuf::Model* message) = 0;

  const TString& GetName() const { return mName; }

 private:
  TString mName;
};

using TModelHandle = std::shared_ptr<TModel>;

class TModelImpl : public TModel {
 public:
  // Appends the entries in order.
  TModelImpl(TString name, const THvList<TModelMeshData>& entries, const TMat4& transform);
  ~TModelImpl() override;

  static const void* GetClassId();
  const char* GetClassName() const override { return "TModelImpl"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TModel::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  bool Load() override { return GetLoadState() == kAssetLoaded; }

  TMat4 GetTransform() override;
  // Sets the world matrix (restored afterwards) and draws each entry's mesh
  // with its effect (none draws nothing); the instances are not used.
  void Draw(const THvList<TModelMeshData>& entries, const TInstanceList& instances, const TMat4& world) override;
  const THvList<TModelMeshData>& GetMeshList() override;
  TModelMeshData* FindMeshData(const TString& meshName) override;
  void WriteMessage(TlProtoBuf::Model* message) override;

 protected:
  void LoadIfNotLoaded();

 private:
  TMeshList mEntries;
  TMat4 mTransform;
};

class TSkinnedModel;
using TSkinnedModelHandle = std::shared_ptr<TSkinnedModel>;

class TSkinnedModel : public TModelImpl {
 public:
  // Keeps its own copy of the skeleton (none for an empty handle). Load
  // state 1.
  TSkinnedModel(TString name, const TSkeletonHandle& skeleton, const THvList<TModelMeshData>& entries,
                const TMat4& transform);
  ~TSkinnedModel() override;

  static const void* GetClassId();
  const char* GetClassName() const override { return "TSkinnedModel"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TModelImpl::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }

  // With a skeleton: poses it from the instances, updates its world matrices
  // and draws each entry through it (attached to its node, skinned);
  // without one, as TModelImpl.
  void Draw(const THvList<TModelMeshData>& entries, const TInstanceList& instances, const TMat4& world) override;
  TMat4 GetBoneMatrix(int32_t bone, int32_t space) override;
  void WriteMessage(TlProtoBuf::Model* message) override;

  // The model's own skeleton copy, or an empty handle.
  const TSkeletonHandle& GetSkeleton() const { return mSkeleton; }

 private:
  TSkeletonHandle mSkeleton;
};

// The skinned model of a model-file message, registered under the
// container's key; empty for a message without a skeleton. Its entries are
// the messages' meshes found under the container's keys (see
// ModelMeshListFromMessage).
TModelHandle CreateModelFromMessage(const TString& baseName, const TlProtoBuf::Model& message);
// One entry per mesh entry of the message whose mesh is cached under the
// container's key (others are left out); the effect from the entry's effect
// message, the flag from the message; node names are not read.
TModel::TMeshList ModelMeshListFromMessage(const TString& baseName, const TlProtoBuf::Model& message);

}  // namespace TL50
