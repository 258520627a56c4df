// TSound: the asset of one sound file, found by name, cached by the asset
// manager and loaded on the loader thread. It holds the data source that
// decodes the file; every Play makes a new TSoundInstance.
//
// Names: a file name with or without its extension, optionally followed by
// "?" and options: "group=" and a number sets the volume group (0 by
// default), "inmemory" decodes from memory instead of streaming.
//
// Threads: LoadSound and Play on the main thread; Load on the loader thread
// (or the caller's, for TAsset::LoadNow).
#pragma once

#include <memory>
#include <mutex>

#include "core/asset/asset.h"
#include "core/base/tstring.h"
#include "core/sound/sound_data_source.h"

namespace TL50 {

class TSoundInstance;

class TSound : public TAsset {
 public:
  TSound(const TString& fileName, int32_t group, bool inMemory);
  ~TSound() override;

  static const void* GetClassId();
  const char* GetClassName() const override { return "TSound"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TAsset::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }

  // Makes the data source (streaming unless "inmemory"); false, logged,
  // when the file cannot be opened as a sound.
  bool Load() override;

  // A new instance, playing (or suspended while the application is
  // inactive) and handed to the sound manager; empty when the sound cannot
  // load or there is no manager.
  std::shared_ptr<TSoundInstance> Play(bool loop = false, float fadeInSeconds = 0.0f);

  // Seconds, loading the sound first; 0 when it cannot load.
  float GetLength();

  // Loads now when not loaded: through the loader, or on this thread when
  // the loader cannot serve the request (no asset manager, no graphics
  // device to wait for).
  void EnsureLoaded();

  const TString& GetFileName() const { return mFileName; }
  int32_t GetGroup() const { return mGroup; }
  bool IsInMemory() const { return mInMemory; }
  TSoundDataSourceHandle GetDataSource() const;

 private:
  int32_t mGroup;
  TString mFileName;
  bool mInMemory;
  std::mutex mLoadMutex;
  TSoundDataSourceHandle mDataSource;  // atomic loads and stores
};

using TSoundHandle = std::shared_ptr<TSound>;

// The sound of a name (options included): the cached one, or a new one for
// the file the name resolves to, cached under the name and loaded now (wait)
// or queued for the loader. Empty for an empty name or one with no file.
TSoundHandle LoadSound(const TString& name, bool wait);

// Makes the sound and caches it under the name.
TSoundHandle CreateSoundAsset(const TString& name, const TString& fileName, int32_t group, bool inMemory);

// Makes LoadAsset turn ".ogg" and ".spx" files into sounds.
void RegisterSoundAssetKinds();

}  // namespace TL50
