// The process-wide cache of assets handed out by name. The cache holds only
// weak references: an asset lives as long as some handle outside keeps it,
// and its entry then yields an empty handle until it is overwritten.
//
// Every cache operation takes one process-wide lock, so the loader thread
// may look names up and register assets too.
#pragma once

#include <map>

#include "core/asset/asset.h"
#include "core/base/tstring.h"

namespace TL50 {

class TAssetManager {
 public:
  // The first manager made becomes the process's (GetAssetManager) until it
  // is destroyed.
  TAssetManager();
  virtual ~TAssetManager();
  TAssetManager(const TAssetManager&) = delete;
  TAssetManager& operator=(const TAssetManager&) = delete;

  // The live asset cached under exactly that name, or an empty handle.
  TAssetHandle FindAsset(const TString& name);
  // cache[name] = asset (an empty handle included). With shortNames also
  // under the name without options and, unless that ends in ']', without
  // its extension.
  void AddAsset(const TString& name, const TAssetHandle& asset, bool shortNames);
  void RemoveAsset(const TString& name);

 private:
  std::map<TString, TAssetWeakHandle> mCache;
};

// The process's asset manager; null before start-up and after shut-down.
TAssetManager* GetAssetManager();

}  // namespace TL50
