// Model containers: the asset of one model file, owning every object the
// file defines (cameras, meshes and skinned meshes, models, skeletal
// animations) in four lists, and finding them by name.
//
// Each object but a camera is also entered into the asset cache under the
// container's base name + "<" + object name + ">" (model_object_key.h);
// the cache does not keep it alive, the container's lists do.
//
// A container loads once. A load asked for again (TAsset::RequestLoad lowers
// the state to 0, and the loader redoes a load that straddled a device reset)
// answers the first load's outcome and leaves the lists as they are.
//
// Threads: the load runs on the loader thread (or on the thread that calls
// Load); the lists are complete once the load state is 1 and never change
// afterwards, so any thread may read them then. A getter called in state 0
// waits for the load (TAsset::LoadNow).
#pragma once

#include <memory>
#include <mutex>

#include "core/anim/animation.h"
#include "core/asset/asset.h"
#include "core/base/hv_link_list.h"
#include "core/base/tstring.h"
#include "core/model/camera.h"
#include "core/model/mesh.h"
#include "core/model/model.h"

namespace TL50 {

using TCameraList = THvList<TCameraHandle>;
using TMeshHandleList = THvList<TMeshHandle>;
using TModelList = THvList<TModelHandle>;
using TAnimationList = THvList<TAnimationHandle>;

class TContainerFile : public TAsset {
 public:
  static const void* GetClassId();
  const char* GetClassName() const override { return "TContainerFile"; }
  bool IsKindOf(const void* classId) const override { return classId == GetClassId() || TAsset::IsKindOf(classId); }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TContainerFile() override;

  // The name the container was made for.
  virtual const TString& GetFileName() const = 0;
  // The lists, loaded first while the load state is 0.
  virtual const TCameraList& GetCameras() = 0;
  virtual const TMeshHandleList& GetMeshes() = 0;
  virtual const TModelList& GetModels() = 0;
  virtual const TAnimationList& GetAnimations() = 0;

  // The first object of that name in its list, or an empty handle.
  TCameraHandle FindCamera(const TString& name);
  TMeshHandle FindMesh(const TString& name);
  TModelHandle FindModel(const TString& name);
  TAnimationHandle FindAnimation(const TString& name);
  // The first object of that name among the cameras, meshes, models and
  // animations, in that order. One leading "<" is not part of the name (an
  // asset name's object part, "models/room.p3d<door", arrives so).
  TAssetHandle FindObject(const TString& name) override;
};

using TContainerFileHandle = std::shared_ptr<TContainerFile>;

class TContainerFileImpl : public TContainerFile {
 public:
  static const void* GetClassId();
  const char* GetClassName() const override { return "TContainerFileImpl"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TContainerFile::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TContainerFileImpl() override;

  // The name the container was made for.
  const TString& GetFileName() const override { return mFileName; }

  // Reads the file the first time only (ReadContents); every later call
  // answers the first outcome and leaves the lists alone. The load state is
  // 1 or 2 when it returns.
  bool Load() final;

  const TCameraList& GetCameras() override;
  const TMeshHandleList& GetMeshes() override;
  const TModelList& GetModels() override;
  const TAnimationList& GetAnimations() override;

  // The file name without its "?" options and "<" object part, then without
  // a final ".dae" and then a final ".p3d" (case-sensitive):
  // "models/hero.p3d?x" gives "models/hero".
  TString GetBaseName() const;
  // Enters every object of the lists into the asset cache under its key,
  // list by list (cameras, meshes, models, animations), front to back. For
  // file kinds that do not register objects as they make them.
  void RegisterContents();

 protected:
  explicit TContainerFileImpl(TString fileName) : mFileName(std::move(fileName)) {}

  // The file kind's reading: fills the lists (registering the objects as
  // the kind does); true when the file was read.
  virtual bool ReadContents() = 0;

  THvLinkList<TCameraHandle> mCameras;
  THvLinkList<TMeshHandle> mMeshes;
  THvLinkList<TModelHandle> mModels;
  THvLinkList<TAnimationHandle> mAnimations;

 private:
  void LoadIfNotLoaded();

  TString mFileName;
  enum class TOutcome { kNotRun, kLoaded, kFailed };
  std::mutex mLoadMutex;
  TOutcome mOutcome = TOutcome::kNotRun;
};

}  // namespace TL50
