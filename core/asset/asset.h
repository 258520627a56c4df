// The base of everything the engine loads by name (textures, sounds,
// animations, compiled scripts, model containers): a shared object with a
// load state and the operations for device loss, reset and background load.
//
// Class ids: each class answers a value unique to it from a static
// GetClassId (the address of that function); IsKindOf accepts the class's
// own id and its bases'.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace TL50 {

enum TAssetLoadState : int32_t {
  kAssetNotLoaded = 0,
  kAssetLoaded = 1,
  kAssetLoadFailed = 2,
};

class TAsset : public std::enable_shared_from_this<TAsset> {
 public:
  TAsset() = default;
  TAsset(const TAsset&) = delete;
  TAsset& operator=(const TAsset&) = delete;

  static const void* GetClassId();
  virtual const char* GetClassName() const { return "TAsset"; }
  virtual bool IsKindOf(const void* classId) const { return classId == GetClassId(); }
  virtual bool IsA(const void* classId) const { return classId == GetClassId(); }
  virtual ~TAsset();

  // Gives up device-dependent data when the device is lost.
  virtual void Release() {}
  // Rebuilds device-dependent data after the device is reset.
  virtual void Restore() {}
  // Loads the asset's data from its file (on the loader thread).
  virtual bool Load() { return false; }

  // A new strong handle from the asset's own weak reference.
  std::shared_ptr<TAsset> GetShared() { return shared_from_this(); }

  TAssetLoadState GetLoadState() const { return mLoadState.load(std::memory_order_acquire); }
  void SetLoadState(TAssetLoadState state) { mLoadState.store(state, std::memory_order_release); }

 private:
  // Written by the loader thread, polled by threads waiting for the load.
  std::atomic<TAssetLoadState> mLoadState{kAssetNotLoaded};
};

using TAssetHandle = std::shared_ptr<TAsset>;
using TAssetWeakHandle = std::weak_ptr<TAsset>;

}  // namespace TL50
