/*
 * Sound assets: LoadSound parses a name's options, resolves its file, caches a TSound under the
 * full name, and then loads it at once or queues it. Load builds the data source under a mutex and
 * publishes it with an atomic store, so Play and GetLength on other threads see either no source
 * or a complete one. Play makes a new TSoundInstance on each call and hands it to the sound
 * manager.
 */
#include "core/sound/sound.h"

#include "core/asset/asset_kinds.h"
#include "core/asset/asset_manager.h"
#include "core/asset/kind_cast.h"
#include "core/base/debug_log.h"
#include "core/base/typed_format.h"
#include "core/sound/data_source_registry.h"
#include "core/sound/sound_instance.h"
#include "core/sound/sound_manager.h"

namespace TL50 {

TSound::TSound(const TString& fileName, int32_t group, bool inMemory)
    : mGroup(group), mFileName(fileName), mInMemory(inMemory) {}

TSound::~TSound() = default;

// The address of this function serves as the class's unique id.
const void* TSound::GetClassId() { return reinterpret_cast<const void*>(&TSound::GetClassId); }

TSoundDataSourceHandle TSound::GetDataSource() const { return std::atomic_load(&mDataSource); }

bool TSound::Load() {
  std::lock_guard<std::mutex> lock(mLoadMutex);
  // Checking again under the lock keeps two threads from building two sources for one sound.
  if (GetDataSource()) return true;  // loaded meanwhile by another thread
  TSoundDataSourceHandle source = BuildDataSource(mFileName, !mInMemory);
  if (!source) {
    WriteLogLine(TypedFormat("TSound Loader: No valid sound file found: %s", mFileName));
    SetLoadState(kAssetLoadFailed);
    return false;
  }
  std::atomic_store(&mDataSource, source);
  SetLoadState(kAssetLoaded);
  return true;
}

void TSound::EnsureLoaded() {
  if (GetLoadState() != kAssetNotLoaded) return;
  LoadNow();
  // LoadNow can leave the state untouched, and then the load runs on this thread.
  if (GetLoadState() == kAssetNotLoaded) Load();
}

float TSound::GetLength() {
  EnsureLoaded();
  TSoundDataSourceHandle source = GetDataSource();
  return GetLoadState() == kAssetLoaded && source ? source->GetLength() : 0.0f;
}

std::shared_ptr<TSoundInstance> TSound::Play(bool loop, float fadeInSeconds) {
  EnsureLoaded();
  if (GetLoadState() != kAssetLoaded || !GetDataSource()) return nullptr;
  TSoundManager* manager = GetSoundManager();
  if (manager == nullptr) {
    WriteLogLine(TypedFormat("TSound::Play: no sound manager to play %s", mFileName));
    return nullptr;
  }
  auto instance = std::make_shared<TSoundInstance>(std::static_pointer_cast<TSound>(GetShared()), loop);
  // The instance is linked, given its group's volume and started before the manager sees it.
  instance->LinkSpooler();
  instance->SetVolume(manager->GetEffectiveVolume(mGroup));
  instance->Start(fadeInSeconds);
  manager->AddInstance(instance);
  return instance;
}

TSoundHandle CreateSoundAsset(const TString& name, const TString& fileName, int32_t group, bool inMemory) {
  auto sound = std::make_shared<TSound>(fileName, group, inMemory);
  if (TAssetManager* assets = GetAssetManager()) assets->AddAsset(name, sound);
  return sound;
}

TSoundHandle LoadSound(const TString& name, bool wait) {
  if (name.IsEmpty()) return nullptr;
  if (TAssetManager* assets = GetAssetManager()) {
    // The cache key is the whole name, options included, so "a?inmemory" and "a" are separate
    // assets.
    if (TSoundHandle cached = KindCast<TSound>(assets->FindAsset(name))) return cached;
  }
  TString bare = name;
  int32_t group = 0;
  bool inMemory = false;
  const int32_t mark = name.FindChar('?');
  if (mark >= 0) {
    const TString options = name.Substring(mark);
    const int32_t groupAt = options.Find("group=");
    // For "hit?group=3", options is "?group=3" and groupAt is 1, so the number is read from index
    // 7, giving group 3.
    if (groupAt >= 0) group = options.ToInt(groupAt + 6);
    inMemory = options.Find("inmemory") >= 0;
    bare = name.Substring(0, mark);
  }
  const TString file = FindSoundFile(bare);
  if (file.IsEmpty()) return nullptr;
  TSoundHandle sound = CreateSoundAsset(name, file, group, inMemory);
  if (wait) {
    sound->EnsureLoaded();
  } else {
    sound->RequestLoad(false);
  }
  return sound;
}

void RegisterSoundAssetKinds() {
  for (const char* extension : {"ogg", "spx"}) {
    RegisterAssetCreator(extension, [](const TString& fileName) -> TAssetHandle {
      return LoadSound(fileName, false);
    });
  }
}

}  // namespace TL50
