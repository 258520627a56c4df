/*
 * Keeps a name-to-weak-handle cache behind one process-wide lock and owns a background loader that
 * is made on first use. RestoreAll and ReleaseAll collect strong handles while walking the cache,
 * then call each live asset. QueueLoad, HoldAsset and ReleaseHeldAssets create the loader when it
 * is missing, while RunMainThreadUploads acts only once a loader exists. The first manager
 * constructed is published for GetAssetManager, and only its own destructor unpublishes it.
 */
#include "core/asset/asset_manager.h"

#include <vector>

#include "core/asset/loader.h"
#include "core/base/mutex.h"

namespace TL50 {

namespace {

// Made on first use and kept for the life of the process, so that a second
// manager shares it and the loader thread never sees it go.
TMutex& CacheMutex() {
  static TMutex* mutex = new TMutex();
  return *mutex;
}

std::atomic<TAssetManager*> gAssetManager{nullptr};

}  // namespace

TAssetManager::TAssetManager() {
  // Makes sure the shared lock exists before this manager can be published.
  CacheMutex();
  TAssetManager* none = nullptr;
  // Succeeds only while no manager is published, so a second manager leaves the first one in
  // place.
  gAssetManager.compare_exchange_strong(none, this);
}

TAssetManager::~TAssetManager() {
  ReleaseAll();
  // The pointer is nulled before the delete, so later GetLoader and RunMainThreadUploads calls see
  // no loader.
  delete mLoader.exchange(nullptr);
  TAssetManager* self = this;
  gAssetManager.compare_exchange_strong(self, nullptr);
}

TAssetManager* GetAssetManager() { return gAssetManager.load(); }

TAssetHandle TAssetManager::FindAsset(const TString& name) {
  TMutexLock lock(CacheMutex());
  auto it = mCache.find(name);
  // An entry whose asset has gone stays in the cache and yields an empty handle here.
  return it == mCache.end() ? TAssetHandle() : it->second.lock();
}

void TAssetManager::AddAsset(const TString& name, const TAssetHandle& asset, bool shortNames) {
  TMutexLock lock(CacheMutex());
  mCache[name] = asset;
  if (!shortNames) return;
  const int32_t optionStart = name.FindChar('?');
  // Example: "ui/panel.png?slow" is also cached as "ui/panel.png" and, below, as "ui/panel".
  TString shortName = optionStart < 0 ? name : name.Substring(0, optionStart);
  mCache[shortName] = asset;
  if (shortName.IsEmpty() || shortName.CharAt(-1) == ']') return;
  const int32_t dot = shortName.FindChar('.', kFindReverse);
  // The cut is at the last '.', so "a.b.png" becomes "a.b".
  if (dot >= 0) mCache[shortName.Substring(0, dot)] = asset;
}

void TAssetManager::RemoveAsset(const TString& name) {
  TMutexLock lock(CacheMutex());
  mCache.erase(name);
}

void TAssetManager::RestoreAll() {
  std::vector<TAssetHandle> live;
  {
    TMutexLock lock(CacheMutex());
    for (const auto& entry : mCache) {
      if (TAssetHandle asset = entry.second.lock()) live.push_back(std::move(asset));
    }
  }
  // An asset cached under several names appears once per name, so it is restored that many times.
  for (const TAssetHandle& asset : live) asset->Restore();
}

void TAssetManager::ReleaseAll() {
  // Handles made during the walk are dropped after the lock is given back,
  // so no asset is destroyed while the cache is locked.
  std::vector<TAssetHandle> live;
  TMutexLock lock(CacheMutex());
  for (auto it = mCache.begin(); it != mCache.end();) {
    // The iterator is advanced before a possible erase, because a map erase invalidates only the
    // erased node.
    auto current = it++;
    if (TAssetHandle asset = current->second.lock()) {
      live.push_back(std::move(asset));
    } else {
      mCache.erase(current);
    }
  }
  for (const TAssetHandle& asset : live) asset->Release();
}

TLoader& TAssetManager::EnsureLoader() {
  if (TLoader* loader = mLoader.load()) return *loader;
  std::lock_guard<std::mutex> creation(mLoaderCreation);
  // Checked again under the creation mutex, so two first callers make only one loader.
  if (mLoader.load() == nullptr) mLoader.store(new TLoader());
  return *mLoader.load();
}

void TAssetManager::QueueLoad(const TAssetHandle& asset, bool wait) { EnsureLoader().Request(asset, wait); }

void TAssetManager::HoldAsset(const TAssetHandle& asset) {
  if (asset) EnsureLoader().Hold(asset);
}

void TAssetManager::ReleaseHeldAssets() {
  TLoader& loader = EnsureLoader();
  loader.ReleaseHeld();
  loader.RunMainThreadUploads();
}

void TAssetManager::RunMainThreadUploads() {
  TLoader* loader = mLoader.load();
  if (!loader) return;
  loader->ReleaseHeld();
  loader->RunMainThreadUploads();
}

}  // namespace TL50
