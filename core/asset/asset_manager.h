// The process-wide cache of assets handed out by name, the owner of the
// background loader, and the place that tells every live asset when the
// graphics device is lost or reset.
//
// The cache holds only weak references: an asset lives as long as some
// handle outside keeps it; its entry then yields an empty handle until it is
// overwritten or pruned by ReleaseAll. Every cache access takes one
// process-wide recursive lock, so any thread (the loader's included) may
// look names up and register assets.
//
// Main-thread duties, all on the main thread:
//   - ReleaseHeldAssets at start-up (which starts the loader thread) and at
//     the start of every input event: drops the loader's finished assets,
//     then runs RunMainThreadUploads;
//   - RunMainThreadUploads once per frame-move step: drops the loader's
//     finished assets and runs the device part (TAsset::FinishOnMainThread)
//     of every asset whose Load has ended, so loads finish and dropped
//     assets go while no input arrives (a cut-scene); a waiting
//     TAsset::LoadNow does both on every poll;
//   - ReleaseAll when the device is lost or destroyed, RestoreAll after a
//     reset; the loader itself is paused and resumed through TLoader.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "core/asset/asset.h"
#include "core/base/tstring.h"

namespace TL50 {

class TLoader;

class TAssetManagerBase {
 public:
  virtual void RestoreAll() = 0;
  virtual void ReleaseAll() = 0;
  virtual void QueueLoad(const TAssetHandle& asset, bool wait) = 0;
  virtual void HoldAsset(const TAssetHandle& asset) = 0;
  virtual ~TAssetManagerBase() = default;
};

class TAssetManager : public TAssetManagerBase {
 public:
  // The first manager made becomes the process's (GetAssetManager) until it
  // is destroyed.
  TAssetManager();
  // ReleaseAll, then deletes the loader (stopping its thread when the
  // engine has not already).
  ~TAssetManager() override;
  TAssetManager(const TAssetManager&) = delete;
  TAssetManager& operator=(const TAssetManager&) = delete;

  // The live asset cached under exactly that name, or an empty handle.
  TAssetHandle FindAsset(const TString& name);
  // cache[name] = asset. With shortNames also under the name without
  // options and, unless that ends in ']', without its extension.
  void AddAsset(const TString& name, const TAssetHandle& asset, bool shortNames = false);
  void RemoveAsset(const TString& name);

  // Loading by a bare name (asset_by_name.cpp): the cached asset of exactly
  // that name, else the file found by the extension search made into an
  // asset by the creator registered for its extension (asset_kinds.h) and
  // cached under the name and its short forms. A "<object" part answers
  // TAsset::FindObject of the container. With loadNow an asset in state 0
  // is loaded before the call returns. Empty when nothing could be loaded;
  // a name matching no file is logged unless quiet.
  TAssetHandle LoadAsset(const TString& name, bool loadNow, bool quiet);

  // Restore of every live asset in name order, outside the lock.
  void RestoreAll() override;
  // Release of every live asset in name order, under the lock; prunes the
  // entries whose asset has gone.
  void ReleaseAll() override;
  // TLoader::Request (the loader is made when there is none).
  void QueueLoad(const TAssetHandle& asset, bool wait) override;
  // TLoader::Hold; nothing for an empty handle.
  void HoldAsset(const TAssetHandle& asset) override;
  // Makes the loader (and starts its thread) when there is none, then
  // TLoader::ReleaseHeld and TLoader::RunMainThreadUploads.
  void ReleaseHeldAssets();
  // TLoader::ReleaseHeld and TLoader::RunMainThreadUploads, when there is a
  // loader (the frame step's share).
  void RunMainThreadUploads();

  // The loader, or null before the first ReleaseHeldAssets or QueueLoad.
  TLoader* GetLoader() const { return mLoader.load(); }

 private:
  TLoader& EnsureLoader();

  std::map<TString, TAssetWeakHandle> mCache;
  std::atomic<TLoader*> mLoader{nullptr};
  std::mutex mLoaderCreation;
};

// The process's asset manager; null before start-up and after shut-down.
TAssetManager* GetAssetManager();

}  // namespace TL50
