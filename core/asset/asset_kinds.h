// The makers of assets by file extension, which TAssetManager::LoadAsset
// chooses among once the extension search has found a file.
//
// Each subsystem registers its kinds at start-up:
//   "jpg", "png", "jp2", "pvr"  textures          (GetTexture)
//   "xml", "anm"                animated textures (GetAnimatedTexture)
//   "ogg", "spx"                sounds            (LoadSound)
//   "p3d", "dae"                model containers  (GetContainerFile)
// "lua" (compiled scripts, LoadScriptCode), "xml" and "anm" are known from
// the start. An extension without a maker (".mesh" among them) yields no
// asset.
#pragma once

#include <functional>

#include "core/asset/asset.h"
#include "core/base/tstring.h"

namespace TL50 {

// Makes (or finds in the cache) the asset of a file name that carries the
// requested options ("images/a.png?slow"); an empty handle when it cannot.
// Runs on the thread that called LoadAsset.
using TAssetCreator = std::function<TAssetHandle(const TString& fileName)>;

// Makes the creator the maker for files whose extension (the text after
// the last '.', compared exactly) is the given one, replacing an earlier
// one; an empty creator removes the extension.
void RegisterAssetCreator(const TString& extension, TAssetCreator creator);

// The maker registered for the extension, or an empty function.
TAssetCreator FindAssetCreator(const TString& extension);

// The name itself when it names a file, else the name with the first of
// ".xml", ".anm", ".jpg", ".jp2", ".png", ".spx", ".ogg", ".mesh", ".lua",
// ".p3d", ".dae", ".pvr" (in that order) that does; else "".
TString FindAssetFile(const TString& name);

}  // namespace TL50
