// TAssetMap: a small named set of assets that a game object keeps alive
// together (a text edit keeps its typing sound in one). Names are stored
// with every '\' turned into '/'. Used on the main thread.
#pragma once

#include <map>
#include <memory>

#include "core/asset/asset.h"
#include "core/base/tstring.h"
#include "core/asset/kind_cast.h"

namespace TL50 {

class TSound;

// The asset as a sound when it is one, else an empty handle. (A template so
// that this header does not need the sound classes; use it where TSound is
// known.)
template <class Sound = TSound>
std::shared_ptr<Sound> CastToSound(const TAssetHandle& asset) {
  return KindCast<Sound>(asset);
}

class TAssetMap {
 public:
  TAssetMap() = default;
  virtual ~TAssetMap() = default;
  TAssetMap(const TAssetMap&) = delete;
  TAssetMap& operator=(const TAssetMap&) = delete;

  // Stores a non-empty handle under the name (replacing an earlier entry).
  // An empty one makes it load the name (TAssetManager::LoadAsset, not now,
  // not quiet) and store the result; when there is none and quiet is false,
  // "TAssetMap::AddAsset: Error loading %s" is logged.
  void AddAsset(const TString& name, const TAssetHandle& asset, bool quiet);
  // AddAsset(name, empty, false) for each name of a list ended by null.
  void AddAssetList(const char* const* names);

  // The sound stored under the name: empty (without a message) when that
  // asset is no sound; empty with "Sound asset not found: %s" logged when
  // the name has no asset.
  template <class Sound = TSound>
  std::shared_ptr<Sound> GetSound(const TString& name) const {
    return CastToSound<Sound>(FindSoundAsset(name));
  }

 private:
  // The asset stored under the name, or an empty handle.
  TAssetHandle Find(const TString& name) const;
  TAssetHandle FindSoundAsset(const TString& name) const;

  std::map<TString, TAssetHandle> mEntries;
};

}  // namespace TL50
