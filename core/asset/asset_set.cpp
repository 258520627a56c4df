/*
 * Maps names, with every backslash turned into a forward slash, to strong handles, and loads
 * through the process manager when AddAsset gets an empty handle. Lookups normalise names the same
 * way, so "ui\a.wav" and "ui/a.wav" reach the same entry.
 */
#include "core/asset/asset_set.h"

#include "core/asset/asset_manager.h"
#include "core/base/debug_log.h"
#include "core/base/typed_format.h"

namespace TL50 {

namespace {

TString WithForwardSlashes(const TString& name) {
  TString result = name;
  result.Replace("\\", "/", kFindAll);
  return result;
}

}  // namespace

void TAssetMap::AddAsset(const TString& name, const TAssetHandle& asset, bool quiet) {
  const TString key = WithForwardSlashes(name);
  if (asset) {
    mEntries[key] = asset;
    return;
  }
  TAssetManager* manager = GetAssetManager();
  // With no manager, the name is handled like one that failed to load.
  TAssetHandle loaded = manager ? manager->LoadAsset(key, false, false) : TAssetHandle();
  if (loaded) {
    mEntries[key] = loaded;
  } else if (!quiet) {
    WriteLogLine(TypedFormat("TAssetMap::AddAsset: Error loading %s", key));
  }
}

void TAssetMap::AddAssetList(const char* const* names) {
  // A null list pointer is treated as an empty list.
  for (; names != nullptr && *names != nullptr; ++names) AddAsset(TString(*names), TAssetHandle(), false);
}

TAssetHandle TAssetMap::Find(const TString& name) const {
  auto it = mEntries.find(WithForwardSlashes(name));
  return it == mEntries.end() ? TAssetHandle() : it->second;
}

TAssetHandle TAssetMap::FindSoundAsset(const TString& name) const {
  TAssetHandle asset = Find(name);
  if (!asset) WriteLogLine(TypedFormat("Sound asset not found: %s", WithForwardSlashes(name)));
  return asset;
}

}  // namespace TL50
