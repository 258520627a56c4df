/*
 * Mounts packs by reading their directory through TFile, mapping the file with TFileMapHandler and
 * entering each entry's locator in the asset-name map. Mounted packs live in one process-wide
 * vector, indexed by the pack index the locators carry. A remount puts the new handler at the same
 * index, so existing locators keep naming that pack. Lookups copy the mapping pointer and size
 * under the pack mutex.
 */
#include "core/file/pack_mount.h"

#include <fcntl.h>

#include <algorithm>
#include <vector>

#include "core/base/debug_log.h"
#include "core/base/mutex.h"
#include "core/file/dir_enumerator.h"
#include "core/file/file_map.h"
#include "core/file/pack_format.h"
#include "core/file/path_access.h"
#include "core/file/tfile.h"

namespace TL50 {

namespace {

// Both live for the whole process: pack-entry bodies point into the
// mappings, and the loader thread may still read while statics go.
TMutex& PackMutex() {
  static TMutex* mutex = new TMutex;
  return *mutex;
}

std::vector<TFileMapHandler>& MountedPacks() {
  static std::vector<TFileMapHandler>* packs = new std::vector<TFileMapHandler>;
  return *packs;
}

}  // namespace

TString MakePackLocator(int32_t packIndex, int32_t offset, int32_t size) {
  return TString::Format("@%d:%ld,%ld", packIndex, static_cast<long>(offset), static_cast<long>(size));
}

void MountFlatFile(TAssetNameMap& map, const TString& packPath) {
  TMutexLock mapLock(GetAssetMapMutex());  // keeps the lock order: map, then packs
  TMutexLock packLock(PackMutex());
  std::vector<TFileMapHandler>& packs = MountedPacks();
  // Starts as a new slot at the end. A path already mounted reuses its slot, and its old mapping
  // is closed before the file is read again.
  size_t index = packs.size();
  for (size_t i = 0; i < packs.size(); ++i) {
    if (packs[i].GetPath() == packPath) {
      index = i;
      packs[i].Close();
      break;
    }
  }

  TFile file;
  // A file that cannot be opened returns here, leaving both the map and the list unchanged.
  if (!file.Open(packPath, kFileModeRead)) return;
  std::vector<TPackEntry> entries;
  TPackDirectoryResult result = ReadPackDirectory(file, &entries);
  if (result == TPackDirectoryResult::kNotAPack) return;
  if (result == TPackDirectoryResult::kTruncated) {
    WriteLogLine(TString::Format("MountFlatFile: the directory of %s ends early; %d entries kept",
                                 packPath.CStr(), static_cast<int>(entries.size())));
  }

  TFileMapHandler handler;
  // The TFile size is used when mapping fails, so the entries are still checked and entered. Their
  // locators then look up as not mapped.
  uint64_t fileSize = file.GetSize();
  if (handler.Open(packPath)) {
    fileSize = handler.GetSize();
  } else {
    WriteLogLine(TString::Format("Failed to open flat file %s", packPath.CStr()));
  }

  int outside = 0;
  for (const TPackEntry& entry : entries) {
    if (!PackEntryFits(entry, fileSize)) {
      ++outside;
      continue;
    }
    // A ":" would let the entry stand in for a prefixed name ("user:..."),
    // so the preferences or a save would go into the pack's place.
    if (entry.name.FindChar(':') >= 0) {
      WriteLogLine(TString::Format("MountFlatFile: the entry \"%s\" of %s is left out: names must not contain \":\"",
                                   entry.name.CStr(), packPath.CStr()));
      continue;
    }
    TString key = entry.name;
    // Keys are lower case, so lookups by any case of the name find the entry.
    key.MakeLower();
    // For example, pack index 2 with an entry at offset 100 of size 20 gets "@2:100,20".
    map[key] = MakePackLocator(static_cast<int32_t>(index), entry.offset, entry.size);
  }
  if (outside > 0) {
    WriteLogLine(TString::Format("MountFlatFile: %d entries of %s lie outside the file and were skipped",
                                 outside, packPath.CStr()));
  }

  // The handler is stored only after the map holds locators with this index. Both mutexes are held
  // while this happens.
  if (index == packs.size()) {
    packs.push_back(handler);
  } else {
    packs[index] = handler;
  }
}

void MountFlatFileFolder(const TString& folder, TAssetNameMap& map) {
  std::vector<TString> names;
  TDirEnumerator files(folder);
  TString name;
  // sizeof counts the terminating zero; subtracting 1 gives 4 for ".hvp".
  const int32_t extensionLength = static_cast<int32_t>(sizeof kPackExtension - 1);
  while (files.Next(&name, nullptr)) {
    int32_t length = name.Length();
    // The length must be strictly greater, so a name that is only the extension is skipped.
    if (length > extensionLength && name.Substring(length - extensionLength) == kPackExtension) {
      names.push_back(name);
    }
  }
  // Sorting makes the mount order independent of the order the folder listing returns.
  std::stable_sort(names.begin(), names.end());
  for (const TString& pack : names) {
    // Each pack is mounted by its own call, which takes and releases the locks itself.
    MountFlatFile(map, TString("::").Concat(folder).Concat("/").Concat(pack));
  }
}

TPackLookup LookUpMountedPack(uint32_t packIndex, const uint8_t** view, size_t* size, int* file) {
  TMutexLock lock(PackMutex());
  const std::vector<TFileMapHandler>& packs = MountedPacks();
  // An index past the list gives kUnknown and leaves the outputs unset.
  if (packIndex >= packs.size()) return TPackLookup::kUnknown;
  *view = packs[packIndex].GetData();
  *size = packs[packIndex].GetSize();
  if (file != nullptr) {
    // The descriptor is duplicated only for a mapped pack that has an open file.
    const int own = packs[packIndex].GetFile();
    // A duplicate stays valid after a remount closes the pack's own.
    *file = *view != nullptr && own >= 0 ? fcntl(own, F_DUPFD_CLOEXEC, 0) : -1;
  }
  // The result rests only on whether the mapping pointer is null.
  return *view != nullptr ? TPackLookup::kMapped : TPackLookup::kNotMapped;
}

}  // namespace TL50
