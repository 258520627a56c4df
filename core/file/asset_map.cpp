/*
 * Keeps the process-wide table from lower-case asset names to locations (file paths, pack entries,
 * memory locators) and a set of barred names. BuildAssetMap reads the manifest into that set, then
 * enters the assets folder and, unless the activex setting is "1", the user and common data
 * folders under their prefixes. ResolvePath answers from the table and falls back to raw "::"
 * paths, data-folder prefixes and a leading "assets/". The map and the filter have separate
 * mutexes, and the shown code takes the filter lock only inside the map lock, never the other way
 * round.
 */
#include "core/file/asset_map.h"

#include <cstdio>
#include <set>
#include <vector>

#include "core/base/debug_log.h"
#include "core/base/mutex.h"
#include "core/file/dir_enumerator.h"
#include "core/file/folders.h"
#include "core/file/memory_file.h"
#include "core/file/pack_mount.h"
#include "core/file/path_access.h"
#include "core/settings/global_settings.h"

namespace TL50 {

namespace {

// A manifest of this many bytes or more is ignored whole.
constexpr long kManifestSizeLimit = 100000;

// Process-wide state; never destroyed, since the loader thread may resolve
// names until the very end.
struct TAssetMapState {
  TMutex mapMutex;
  TMutex filterMutex;
  TAssetNameMap map;
  std::set<TString> filter;
  bool preRelease = false;
};

TAssetMapState& State() {
  static TAssetMapState* state = new TAssetMapState;
  return *state;
}

TString Lower(const TString& text) {
  TString lower = text;
  lower.MakeLower();
  return lower;
}

// Opened by the bare name, so relative to the working directory. A missing file, a failed read or
// an oversized file leaves the filter as it is; the extra zero byte ends the text, and every token
// is added except "-*", which clears the set.
void ReadManifest(const char* fileName) {
  FILE* file = fopen(fileName, "rb");
  if (file == nullptr) return;
  fseek(file, 0, SEEK_END);
  long size = ftell(file);
  fseek(file, 0, SEEK_SET);
  if (size >= 0 && size < kManifestSizeLimit) {
    std::vector<char> text(static_cast<size_t>(size) + 1, 0);
    if (fread(text.data(), 1, static_cast<size_t>(size), file) == static_cast<size_t>(size)) {
      ParseAssetFilter(TString(text.data()), true);
    }
  }
  fclose(file);
}

// The folder that a data-folder prefix of the lower-case name stands for,
// and the length of that prefix; false when the name has none.
bool FindDataFolderPrefix(const TString& lowerName, TString* folder, int32_t* prefixLength) {
  // Matched against the lower-case name, so "User:" is found too.
  static const char* const kPrefixes[] = {"user:", "common:", "desktop:"};
  for (int i = 0; i < 3; ++i) {
    if (!HasPrefix(lowerName, kPrefixes[i])) continue;
    *folder = i == 0 ? GetUserDataFolder() : i == 1 ? GetCommonDataFolder() : GetDesktopDataFolder();
    *prefixLength = static_cast<int32_t>(TString(kPrefixes[i]).Length());
    return true;
  }
  return false;
}

}  // namespace

void InitFileMutexes() { State(); }

TMutex& GetAssetMapMutex() { return State().mapMutex; }

void SetPreReleaseMode(bool on) {
  TMutexLock lock(State().mapMutex);
  // Read only by BuildAssetMap, which picks the manifest by it, so it must be set before that
  // call.
  State().preRelease = on;
}

// The map is not cleared first. The manifest is read before the scans so that its barred names are
// kept out of them; data-folder keys carry a prefix and cannot collide with asset keys. The same
// thread locks mapMutex again inside ScanAssetFolder.
void BuildAssetMap() {
  TAssetMapState& state = State();
  TMutexLock lock(state.mapMutex);
  ReadManifest(state.preRelease ? "vanguard.txt" : "final.txt");
  ScanAssetFolder("assets", "");
  if (GetGlobalSetting("activex", "") == "1") return;
  TString user = GetUserDataFolder();
  if (user.IsNotEmpty()) ScanAssetFolder(user, "user:");
  TString common = GetCommonDataFolder();
  if (common.IsNotEmpty()) ScanAssetFolder(common, "common:");
}

// An example trace: "Assets/Textures/Sky.png" has no key of its own, so the "assets/" step
// resolves "Textures/Sky.png" again, and its lower-case key matches a scanned file.
TString ResolvePath(const TString& givenName, bool mustExist) {
  TAssetMapState& state = State();
  TMutexLock lock(state.mapMutex);
  const TString& name = givenName;
  TString key = Lower(name);

  TAssetNameMap::const_iterator found = state.map.find(key);
  // An entry holding an empty string counts as absent.
  if (found != state.map.end() && found->second.IsNotEmpty()) return found->second;

  if (HasPrefix(name, "::")) {
    TString rest = name.Substring(2);
    // "::" names skip the filter and are not entered in the map.
    return PathAccessible(rest, kAccessRead) ? rest : TString("");
  }

  // The filter is consulted only when mustExist is set.
  if (mustExist && !IsAssetNameAllowed(key)) return TString("");

  TString folder;
  int32_t prefixLength;
  if (FindDataFolderPrefix(key, &folder, &prefixLength)) {
    if (folder.IsEmpty()) {
      WriteLogLine(TString::Format("ResolvePath: %s names a data folder that is not known", name.CStr()));
      return TString("");
    }
    // The rest keeps its case: "user:Saves/a.dat" with folder "D" gives "D/Saves/a.dat".
    TString path = folder.Concat("/").Concat(name.Substring(prefixLength));
    // Read-write access is required here. Without mustExist, the path is cached even when no file
    // exists yet.
    if (mustExist && !PathAccessible(path, kAccessReadWrite)) return TString("");
    state.map[key] = path;
    return path;
  }

  // Only this prefix takes a backslash: keys hold "/" between folders.
  if (HasPrefix(key, "assets/") || HasPrefix(key, "assets\\")) return ResolvePath(name.Substring(7), false);
  // A name with no known prefix and no entry resolves to an empty string.
  return TString("");
}

// Steps through the sorted keys, starting at the first key not below the lower-case folder or at
// *name, and passes *name itself when it is a key; for example, folder "Sounds" after
// "sounds/a.wav" gives "sounds/b.wav". Non-recursive mode skips keys with a "/" after the folder
// part, and the result is false once a key no longer starts with the folder.
bool GetNextAssetName(const TString& folder, TString* name, bool recursive) {
  TAssetMapState& state = State();
  TMutexLock lock(state.mapMutex);
  TString lowerFolder = Lower(folder);
  TString start = name->IsNotEmpty() ? *name : lowerFolder;
  TAssetNameMap::const_iterator it = state.map.lower_bound(start);
  if (it == state.map.end()) return false;
  if (it->first == *name && ++it == state.map.end()) return false;
  if (!recursive) {
    int32_t below = lowerFolder.Length() + 1;
    while (it->first.Substring(below).FindChar('/') >= 0) {
      if (++it == state.map.end()) return false;
    }
  }
  if (!HasPrefix(it->first, lowerFolder.CStr())) return false;
  *name = it->first;
  return true;
}

// A null address removes the entry; otherwise it replaces any earlier entry for the lower-cased
// name. No lock is taken here, so a caller passing the shared map holds mapMutex, as
// RegisterMemoryFile does.
void SetMemoryFileEntry(TAssetNameMap& map, const TString& name, const void* address, uint32_t length) {
  TString key = Lower(name);
  if (address != nullptr) {
    map[key] = MakeMemoryLocator(address, length);
  } else {
    map.erase(key);
  }
}

void RegisterMemoryFile(const TString& name, const void* address, uint32_t length) {
  TAssetMapState& state = State();
  TMutexLock lock(state.mapMutex);
  SetMemoryFileEntry(state.map, name, address, length);
}

void ClearAssetMap() {
  TAssetMapState& state = State();
  TMutexLock lock(state.mapMutex);
  // The filter and the pre-release flag are kept.
  state.map.clear();
}

// Tokens are separated by spaces, tabs and line ends and lower-cased. "-*" empties the set
// wherever it stands, whatever add is, so "a -* b" with add leaves only "b"; the result tells
// whether any "-*" was seen.
bool ParseAssetFilter(const TString& text, bool add) {
  TAssetMapState& state = State();
  TMutexLock lock(state.filterMutex);
  const char* p = text.CStr();
  bool cleared = false;
  while (*p != 0) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    const char* end = p;
    while (*end != 0 && *end != ' ' && *end != '\t' && *end != '\n' && *end != '\r') ++end;
    if (end == p) break;
    TString token = Lower(TString(p, static_cast<unsigned>(end - p)));
    if (token == "-*") {
      state.filter.clear();
      cleared = true;
    } else if (add) {
      state.filter.insert(token);
    } else {
      state.filter.erase(token);
    }
    p = end;
  }
  return cleared;
}

bool IsAssetNameAllowed(const TString& name) {
  TAssetMapState& state = State();
  TMutexLock lock(state.filterMutex);
  // The whole name must match exactly, so callers pass the lower-case key.
  return state.filter.find(name) == state.filter.end();
}

namespace {

// Enters the files of one folder tree; see ScanAssetFolder.
void ScanFolderTree(TAssetMapState& state, const TString& folderPath, const TString& prefix) {
  bool nested = prefix.IsNotEmpty();
  // At the top level, the key base is the folder path lower-cased without its leading "assets" and
  // separator: scanning "assets/sounds" gives "sounds/", so "Hit.wav" becomes "sounds/hit.wav". A
  // prefix of "." makes keys bare names.
  TString keyPrefix = prefix == "." ? TString("") : Lower(prefix);
  TString base;
  if (!nested) {
    TString lowerFolder = Lower(folderPath);
    base = HasPrefix(lowerFolder, "assets") ? lowerFolder.Substring(7) : lowerFolder;
    if (base.IsNotEmpty()) base.Append("/");
  }

  TDirEnumerator entries(folderPath);
  TString name;
  bool isFolder = false;
  while (entries.Next(&name, &isFolder)) {
    TString lowerName = Lower(name);
    // Logged and left out, since ":" marks the data-folder prefixes.
    if (lowerName.FindChar(':') >= 0) {
      WriteLogLine(TString::Format("ScanAssetFolder: %s/%s is left out: names must not contain \":\"",
                                   folderPath.CStr(), name.CStr()));
      continue;
    }
    TString key = keyPrefix.Concat(base).Concat(lowerName);
    // Folders are checked before recursing, so barring a folder's key bars its whole tree.
    if (!IsAssetNameAllowed(key)) continue;
    TString path = folderPath.Concat("/").Concat(name);
    if (isFolder) {
      if (lowerName == ".svn" || lowerName == ".cvs") continue;
      // Top-level subfolders recurse with an empty prefix, so their base is worked out again from
      // their own path.
      ScanFolderTree(state, path, nested ? keyPrefix.Concat(lowerName).Concat("/") : TString(""));
    } else {
      // A later file with the same key overwrites the entry, which is how loose files replace
      // mounted pack entries.
      state.map[key] = path;
    }
  }
}

}  // namespace

void ScanAssetFolder(const TString& folderPath, const TString& prefix) {
  TAssetMapState& state = State();
  TMutexLock lock(state.mapMutex);
  // The packs of the assets folder itself, before any loose file, so loose
  // files override pack entries whatever order the folder lists them in.
  // Packs in subfolders and in the data folders are not mounted.
  if (prefix.IsEmpty()) MountFlatFileFolder(folderPath, state.map);
  ScanFolderTree(state, folderPath, prefix);
}

}  // namespace TL50
