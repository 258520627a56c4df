// The base of everything the engine loads by name (textures, sounds,
// animations, compiled scripts, model containers): a shared object with a
// load state and the operations for device loss, reset and background load.
//
// Class ids: each class answers a value unique to it from a static
// GetClassId (the address of that function); IsKindOf accepts the class's
// own id and its bases'.
//
// Loading happens on the background loader thread (loader.h), which never
// touches the graphics context. A kind whose load needs the device splits
// it in two:
//   - Load runs on the loader thread and does the file work and decoding;
//   - FinishOnMainThread runs later on the main thread and does the device
//     work (a texture's upload), when NeedsMainThreadFinish answers true.
// Such an asset keeps load state 0 until its main-thread part has run, so a
// thread that sees state 1 may use the asset at once. The asset manager
// runs the main-thread parts in TAssetManager::RunMainThreadUploads (see
// asset_manager.h for when that happens).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/base/tstring.h"

namespace TL50 {

enum TAssetLoadState : int32_t {
  kAssetNotLoaded = 0,
  kAssetLoaded = 1,
  kAssetLoadFailed = 2,
};

class TAsset;
using TAssetHandle = std::shared_ptr<TAsset>;
using TAssetWeakHandle = std::weak_ptr<TAsset>;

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
  // Loads the asset's data from its file (on the loader thread); true on
  // success.
  virtual bool Load() { return false; }

  // True for kinds whose load ends with device work on the main thread.
  virtual bool NeedsMainThreadFinish() const { return false; }
  // The main-thread part of a load, run after Load succeeded; true on
  // success (the load state then becomes 1, else 2).
  virtual bool FinishOnMainThread() { return true; }

  // The object a name's "<" part asks for ("<door" of
  // "models/room.p3d<door"), the '<' included. Containers answer one of
  // their objects or an empty handle; every other kind answers itself.
  virtual TAssetHandle FindObject(const TString& objectName);

  // A new strong handle from the asset's own weak reference; empty for an
  // asset no handle owns.
  TAssetHandle GetShared() { return weak_from_this().lock(); }

  // Sets the load state to 0 and queues the asset with the process's asset
  // manager; with wait, returns once the load has ended (or the wait gave
  // up, see TLoader::Request). Logged and ignored without an asset manager.
  void RequestLoad(bool wait);
  // RequestLoad(true): for callers that need the asset while its state is
  // still 0. On a loaded asset it loads it again.
  void LoadNow() { RequestLoad(true); }

  TAssetLoadState GetLoadState() const { return mLoadState.load(std::memory_order_acquire); }
  void SetLoadState(TAssetLoadState state) { mLoadState.store(state, std::memory_order_release); }

  // Loader bookkeeping: Load has succeeded and the main-thread part is
  // still to run.
  bool IsAwaitingMainThread() const { return mAwaitingMainThread.load(std::memory_order_acquire); }
  void SetAwaitingMainThread(bool on) { mAwaitingMainThread.store(on, std::memory_order_release); }

 private:
  // Written by the loader thread (or by the main thread's finishing step),
  // polled by threads waiting for the load; release/acquire, so a thread
  // that sees a new state also sees the data the load made.
  std::atomic<TAssetLoadState> mLoadState{kAssetNotLoaded};
  std::atomic<bool> mAwaitingMainThread{false};
};

}  // namespace TL50
