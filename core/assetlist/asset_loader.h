// Asset lists: Lua files naming the assets a screen or a location needs, so
// a loading screen can load them in the background and show a progress
// bar. A list may group images into texture atlases.
//
// A list runs in a private script state that holds the engine functions
// "_AddFiles", "SetFlags", "Start", "GetNextFile", "_StartAtlas" and
// "_EndAtlas" and the support chunk "assetloadersupport.lua" (Add,
// AddTree, Exclude, ExcludeTree, AsAtlas, Load). Names are those of the
// asset-name map: lower case, '/' between folders.
//
// Progress is measured in file bytes, so one large image weighs more than
// many small ones.
//
// Threads: main thread only (the atlases build on the loader thread).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/asset/asset.h"
#include "core/atlas/texture_atlas.h"
#include "core/base/tstring.h"

namespace TL50 {

struct TAssetLoaderData {
  // Name prefix -> option text, from "SetFlags".
  std::map<TString, TString> flags;
  // Names to request at the start.
  std::set<TString> pending;
  // Names collected for the atlas group that is open.
  std::set<TString> atlasFiles;
  std::vector<TTextureAtlasHandle> atlases;
  // Byte totals of the atlases' files, one per atlas.
  std::vector<int32_t> atlasSizes;
  // How many atlases are counted in total already.
  size_t atlasesCounted = 0;
  std::vector<TAssetHandle> requested;
  std::map<TAsset*, int32_t> sizes;
  int32_t atlasDepth = 0;
  TString atlasName;
  int32_t total = 0;
};

class TAssetLoader {
 public:
  TAssetLoader();
  // Lets go of the requested assets and the atlases.
  virtual ~TAssetLoader();
  TAssetLoader(const TAssetLoader&) = delete;
  TAssetLoader& operator=(const TAssetLoader&) = delete;

  // Runs the list file in a private state, then, when the table name is
  // not empty, Load of the global table of that name. False when the file
  // is missing or fails, or the table is missing.
  bool SetupLoaderScript(const TString& listFile, const TString& tableName);

  // The next name of the asset-name map after the previous one (empty to
  // begin) inside the prefix, deeper folders only with tree; empty when
  // there is none.
  virtual TString GetNextFile(const TString& prefix, const TString& previous, bool tree);
  // Adds (or with exclude removes) every name inside the prefix to the
  // open atlas group, else to the pending names; answers 0.
  int AddFiles(const TString& prefix, bool exclude, bool tree);
  // Options for every later name that begins with the prefix.
  void SetFlags(const TString& prefix, const TString& options);
  // Opens an atlas group; the outermost group's name names the atlas.
  void StartAtlas(const TString& name);
  // Closes a group; closing the outermost makes the atlas and starts its
  // build.
  void EndAtlas();
  // Closes an open group, then requests everything pending.
  void Start();
  // Loaded bytes over total bytes (1 when there is nothing to load). While
  // incomplete, sleeps "assetloaderdelay" milliseconds (default 25) to pace
  // the loading screen.
  float LoadProgress();

  const TAssetLoaderData& GetData() const { return *mData; }

 private:
  void StartLoading();
  // The name with the options of every flag prefix it begins with, the
  // longest first.
  TString ApplyFlags(const TString& name) const;

  std::unique_ptr<TAssetLoaderData> mData;
};

// Removes from the set every name that begins with an animation's name
// (one ending in ".xml") without its ".xml": the animation loads its
// frames itself.
void DropAnimationFrames(std::set<TString>& names);

}  // namespace TL50
