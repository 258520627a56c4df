/*
 * Out-of-line members of TAsset. RequestLoad resets the load state to 0 before queueing so waiters
 * see the new load, and logs and returns when there is no asset manager or no handle owns the
 * asset.
 */
#include "core/asset/asset.h"

#include "core/asset/asset_manager.h"
#include "core/base/debug_log.h"

namespace TL50 {

const void* TAsset::GetClassId() { return reinterpret_cast<const void*>(&TAsset::GetClassId); }

TAsset::~TAsset() = default;

// The object name is ignored; containers override this.
TAssetHandle TAsset::FindObject(const TString& /*objectName*/) { return GetShared(); }

void TAsset::RequestLoad(bool wait) {
  TAssetManager* manager = GetAssetManager();
  TAssetHandle self = GetShared();
  if (manager == nullptr || !self) {
    WriteLogLine(TString::Format("TAsset::RequestLoad: %s not queued (%s)", GetClassName(),
                                 manager == nullptr ? "no asset manager" : "not held by a handle"));
    return;
  }
  SetLoadState(kAssetNotLoaded);
  manager->QueueLoad(self, wait);
}

}  // namespace TL50
