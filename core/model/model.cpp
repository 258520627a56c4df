/*
 * Implements model type checks and drawing. Both Draw methods set the caller's world matrix
 * through a scope that restores the previous one on exit. They then walk the given entry list,
 * setting each entry's effect before drawing its mesh. TModelImpl accessors first load the asset
 * when it is still unloaded. A TSkinnedModel marks itself loaded when built, and if it holds a
 * skeleton it poses the skeleton from the animation instances before drawing through it.
 */
#include "core/model/model.h"

#include "core/render/renderer.h"

namespace TL50 {

namespace {

// Saves the renderer's world matrix, sets another and restores the saved one
// when it goes.
class TWorldMatrixScope {
 public:
  explicit TWorldMatrixScope(const TMat4& world) : mRenderer(TRenderer::GetInstance()) {
    mRenderer->GetWorldMatrix(mSaved);
    mRenderer->SetWorldMatrix(world);
  }
  ~TWorldMatrixScope() { mRenderer->SetWorldMatrix(mSaved); }
  TWorldMatrixScope(const TWorldMatrixScope&) = delete;
  TWorldMatrixScope& operator=(const TWorldMatrixScope&) = delete;

 private:
  TRenderer* mRenderer;
  TMat4 mSaved;
};

template <class TEach>
void ForEachEntry(const THvList<TModel::TModelMeshData>& entries, TEach each) {
  for (auto it = entries.Begin(), end = entries.End(); !it->Equals(*end); it->Next()) each(it->Get());
}

}  // namespace

bool TModel::TMeshDataOrder::operator()(const TModelMeshData& a, const TModelMeshData& b) const {
  // Entries without a mesh sort before those with one, and two without a mesh compare equal. For
  // example, (null, "Body") gives true, while (null, null) gives false both ways.
  if (!a.mesh || !b.mesh) return !a.mesh && b.mesh;
  return a.mesh->GetName() < b.mesh->GetName();
}

// The address of each class's own static GetClassId serves as that class's id, so ids are compared
// as pointers.
const void* TModel::GetClassId() { return reinterpret_cast<const void*>(&TModel::GetClassId); }

TModel::~TModel() = default;

bool TModel::IsKindOf(const void* classId) const {
  if (classId == GetClassId() || TAsset::IsKindOf(classId)) return true;
  const TAssetHandle inner = GetInner();
  // Falls back to the inner asset, so a model wrapping another asset also answers for that asset's
  // classes; IsA skips this step.
  return inner && inner->IsKindOf(classId);
}

bool TModel::IsA(const void* classId) const { return classId == GetClassId() || TAsset::IsKindOf(classId); }

TMat4 TModel::GetBoneMatrix(int32_t /*bone*/, int32_t /*space*/) { return TMat4::Identity; }

TModelImpl::TModelImpl(TString name, const THvList<TModelMeshData>& entries, const TMat4& transform)
    : TModel(std::move(name)), mTransform(transform) {
  mEntries.AppendList(entries);
}

TModelImpl::~TModelImpl() = default;

const void* TModelImpl::GetClassId() { return reinterpret_cast<const void*>(&TModelImpl::GetClassId); }

void TModelImpl::LoadIfNotLoaded() {
  // Only the not-loaded state triggers LoadNow. TSkinnedModel sets the loaded state in its
  // constructor, so for it this never loads.
  if (GetLoadState() == kAssetNotLoaded) LoadNow();
}

TMat4 TModelImpl::GetTransform() {
  LoadIfNotLoaded();
  return mTransform;
}

const THvList<TModel::TModelMeshData>& TModelImpl::GetMeshList() {
  LoadIfNotLoaded();
  return mEntries;
}

TModel::TModelMeshData* TModelImpl::FindMeshData(const TString& meshName) {
  LoadIfNotLoaded();
  for (auto it = mEntries.Begin(), end = mEntries.End(); !it->Equals(*end); it->Next()) {
    TModelMeshData& entry = it->Get();
    if (entry.mesh && entry.mesh->GetName() == meshName) return &entry;
  }
  return nullptr;
}

void TModelImpl::Draw(const THvList<TModelMeshData>& entries, const TInstanceList& /*instances*/,
                      const TMat4& world) {
  LoadIfNotLoaded();
  TRenderer* renderer = TRenderer::GetInstance();
  TWorldMatrixScope scope(world);
  ForEachEntry(entries, [renderer](const TModelMeshData& entry) {
    // The effect is set even when the entry has no mesh. The scope restores only the world matrix,
    // not the effect.
    renderer->SetEffect(entry.effect);
    if (entry.mesh) entry.mesh->Draw();
  });
}

const void* TSkinnedModel::GetClassId() { return reinterpret_cast<const void*>(&TSkinnedModel::GetClassId); }

TSkinnedModel::TSkinnedModel(TString name, const TSkeletonHandle& skeleton, const THvList<TModelMeshData>& entries,
                             const TMat4& transform)
    : TModelImpl(std::move(name), entries, transform),
      mSkeleton(skeleton ? std::make_shared<TSkeleton>(*skeleton) : TSkeletonHandle()) {
  SetLoadState(kAssetLoaded);
}

TSkinnedModel::~TSkinnedModel() = default;

void TSkinnedModel::Draw(const THvList<TModelMeshData>& entries, const TInstanceList& instances,
                         const TMat4& world) {
  LoadIfNotLoaded();
  if (!mSkeleton) {
    TModelImpl::Draw(entries, instances, world);
    return;
  }
  // Animations are applied before the world matrices are updated, so the meshes drawn below use
  // this call's pose.
  mSkeleton->ApplyAnimations(instances);
  mSkeleton->UpdateWorldMatrices();
  TRenderer* renderer = TRenderer::GetInstance();
  TWorldMatrixScope scope(world);
  ForEachEntry(entries, [this, renderer](const TModelMeshData& entry) {
    renderer->SetEffect(entry.effect);
    mSkeleton->DrawMesh(entry.mesh, entry.nodeName);
  });
}

TMat4 TSkinnedModel::GetBoneMatrix(int32_t /*bone*/, int32_t /*space*/) {
  LoadIfNotLoaded();
  return TMat4::Identity;
}

}  // namespace TL50
