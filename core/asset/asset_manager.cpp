#include "core/asset/asset_manager.h"

#include <atomic>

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
  CacheMutex();
  TAssetManager* none = nullptr;
  gAssetManager.compare_exchange_strong(none, this);
}

TAssetManager::~TAssetManager() {
  TAssetManager* self = this;
  gAssetManager.compare_exchange_strong(self, nullptr);
}

TAssetManager* GetAssetManager() { return gAssetManager.load(); }

TAssetHandle TAssetManager::FindAsset(const TString& name) {
  TMutexLock lock(CacheMutex());
  auto it = mCache.find(name);
  return it == mCache.end() ? TAssetHandle() : it->second.lock();
}

void TAssetManager::AddAsset(const TString& name, const TAssetHandle& asset, bool shortNames) {
  TMutexLock lock(CacheMutex());
  mCache[name] = asset;
  if (!shortNames) return;
  const int32_t optionStart = name.FindChar('?');
  TString shortName = optionStart < 0 ? name : name.Substring(0, optionStart);
  mCache[shortName] = asset;
  if (shortName.IsEmpty() || shortName.CharAt(-1) == ']') return;
  const int32_t dot = shortName.FindChar('.', kFindReverse);
  if (dot >= 0) mCache[shortName.Substring(0, dot)] = asset;
}

void TAssetManager::RemoveAsset(const TString& name) {
  TMutexLock lock(CacheMutex());
  mCache.erase(name);
}

}  // namespace TL50
