// The asset-name map: one process-wide map from lower-case name to where
// the file lives, filled at start-up from the assets folder, its packs and
// the data folders (the name forms are listed in path_resolver.h).
//
// A manifest "final.txt" ("vanguard.txt" in pre-release mode) in the
// working folder lists keys to hide; a folder's key hides the folder.
//
// Locks: the asset-map mutex is taken before the filter mutex and before
// the pack mutex; all are recursive.
#pragma once

#include <cstdint>
#include <map>

#include "core/base/tstring.h"
#include "core/file/path_resolver.h"

namespace TL50 {

class TMutex;

using TAssetNameMap = std::map<TString, TString>;

// Makes the file layer's mutexes on first use; every operation here calls
// it, and so does every TFile.
void InitFileMutexes();
TMutex& GetAssetMapMutex();

// Pre-release mode reads the manifest "vanguard.txt" instead of "final.txt".
void SetPreReleaseMode(bool on);

// Start-up: reads the manifest, then scans "assets" (packs first, so loose
// files override pack entries) and, unless the setting "activex" is "1",
// the user and common data folders under "user:" and "common:". Built-in
// memory files registered before stay unless a file of that name is found.
void BuildAssetMap();

// Walks the map's keys that begin with the folder, in key order: start with
// an empty name, call until false. Without recursive only keys with no
// further "/" after the folder are visited.
bool GetNextAssetName(const TString& folder, TString* name, bool recursive);

// Enters a block of memory under the name (a null address removes the
// name). The block must stay in place while it is registered.
void RegisterMemoryFile(const TString& name, const void* address, uint32_t length);
// The same on a given map, whose mutex the caller holds.
void SetMemoryFileEntry(TAssetNameMap& map, const TString& name, const void* address, uint32_t length);

// Removes every entry (shut-down).
void ClearAssetMap();

// Reads a manifest text: names separated by white space, each added to (or
// with add false removed from) the hidden names; "-*" forgets every hidden
// name listed so far. True when a "-*" was met.
bool ParseAssetFilter(const TString& text, bool add);
// True when the lower-case name is not hidden.
bool IsAssetNameAllowed(const TString& name);

// Enters one folder tree under the key prefix (empty for the assets tree,
// "." for keys without a prefix). With an empty prefix the packs of the
// folder itself are mounted first, and only those: packs in its subfolders
// are files like any other.
void ScanAssetFolder(const TString& folderPath, const TString& prefix);

}  // namespace TL50
