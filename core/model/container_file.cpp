/*
 * Implements name lookups over a container's four object lists, the one-time load, and the base
 * name under which the objects are registered. TContainerFileImpl's getters first trigger the load
 * while the state is still 0. Load guards ReadContents with a mutex and a stored outcome.
 * RegisterContents passes each object to RegisterModelObject under GetBaseName.
 */
#include "core/model/container_file.h"

#include "core/model/model_object_key.h"

namespace TL50 {

namespace {

template <class THandle>
THandle FindByName(const THvList<THandle>& list, const TString& name) {
  // Walks from Begin until the iterator equals End, skips null handles and returns the first match
  // by name.
  for (auto it = list.Begin(), end = list.End(); !it->Equals(*end); it->Next()) {
    const THandle& object = it->Get();
    if (object && object->GetName() == name) return object;
  }
  return THandle();
}

template <class THandle>
void RegisterList(const TString& baseName, const THvList<THandle>& list) {
  for (auto it = list.Begin(), end = list.End(); !it->Equals(*end); it->Next()) {
    const THandle& object = it->Get();
    if (object) RegisterModelObject(baseName, object->GetName(), object);
  }
}

bool EndsWith(const TString& text, const char* ending) {
  const TString tail(ending);
  const int32_t length = text.ByteLength();
  const int32_t tailLength = tail.ByteLength();
  // Compares the last tailLength bytes as a new string; a text shorter than the ending never
  // matches.
  return length >= tailLength &&
         TString(text.CStr() + (length - tailLength), unsigned(tailLength)) == tail;
}

TString DropEnding(const TString& text, const char* ending) {
  // Expects the caller to have checked EndsWith; it cuts that many bytes off the end.
  return TString(text.CStr(), unsigned(text.ByteLength() - TString(ending).ByteLength()));
}

}  // namespace

const void* TContainerFile::GetClassId() { return reinterpret_cast<const void*>(&TContainerFile::GetClassId); }

TContainerFile::~TContainerFile() = default;

TCameraHandle TContainerFile::FindCamera(const TString& name) { return FindByName(GetCameras(), name); }

TMeshHandle TContainerFile::FindMesh(const TString& name) { return FindByName(GetMeshes(), name); }

TModelHandle TContainerFile::FindModel(const TString& name) { return FindByName(GetModels(), name); }

TAnimationHandle TContainerFile::FindAnimation(const TString& name) { return FindByName(GetAnimations(), name); }

TAssetHandle TContainerFile::FindObject(const TString& name) {
  // Only one leading "<" is removed: "<door" looks up "door".
  const TString bare = name.CharAt(0) == '<' ? name.Substring(1) : name;
  if (TAssetHandle camera = FindCamera(bare)) return camera;
  if (TAssetHandle mesh = FindMesh(bare)) return mesh;
  if (TAssetHandle model = FindModel(bare)) return model;
  return FindAnimation(bare);
}

const void* TContainerFileImpl::GetClassId() {
  return reinterpret_cast<const void*>(&TContainerFileImpl::GetClassId);
}

TContainerFileImpl::~TContainerFileImpl() = default;

bool TContainerFileImpl::Load() {
  std::lock_guard<std::mutex> lock(mLoadMutex);
  // The mutex makes concurrent loads wait. Only the first runs ReadContents; later calls reuse its
  // stored outcome.
  if (mOutcome == TOutcome::kNotRun) mOutcome = ReadContents() ? TOutcome::kLoaded : TOutcome::kFailed;
  const bool loaded = mOutcome == TOutcome::kLoaded;
  // The state is set on every call, so a reload request that lowered it to 0 is raised again to
  // the first outcome.
  SetLoadState(loaded ? kAssetLoaded : kAssetLoadFailed);
  return loaded;
}

void TContainerFileImpl::LoadIfNotLoaded() {
  // Only state 0 loads; a failed container (state 2) returns its lists as they stand.
  if (GetLoadState() == kAssetNotLoaded) LoadNow();
}

const TCameraList& TContainerFileImpl::GetCameras() {
  LoadIfNotLoaded();
  return mCameras;
}

const TMeshHandleList& TContainerFileImpl::GetMeshes() {
  LoadIfNotLoaded();
  return mMeshes;
}

const TModelList& TContainerFileImpl::GetModels() {
  LoadIfNotLoaded();
  return mModels;
}

const TAnimationList& TContainerFileImpl::GetAnimations() {
  LoadIfNotLoaded();
  return mAnimations;
}

TString TContainerFileImpl::GetBaseName() const {
  TString base = GetFileName();
  const int32_t options = base.FindChar('?');
  if (options >= 0) base = base.Substring(0, options);
  const int32_t object = base.FindChar('<');
  if (object >= 0) base = base.Substring(0, object);
  // "models/room.p3d<door?x" loses "?x", then "<door", then ".p3d", giving "models/room"; ".dae"
  // is checked first, so "a.p3d.dae" gives "a".
  if (EndsWith(base, ".dae")) base = DropEnding(base, ".dae");
  if (EndsWith(base, ".p3d")) base = DropEnding(base, ".p3d");
  return base;
}

void TContainerFileImpl::RegisterContents() {
  const TString base = GetBaseName();
  RegisterList(base, mCameras);
  RegisterList(base, mMeshes);
  RegisterList(base, mModels);
  RegisterList(base, mAnimations);
}

}  // namespace TL50
