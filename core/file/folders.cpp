/*
 * Keeps the three folders in one heap object that is never freed. Every set and get holds the
 * asset-map mutex, so a reader sees all three from the same SetDataFolders call.
 */
#include "core/file/folders.h"

#include "core/base/mutex.h"
#include "core/file/asset_map.h"

namespace TL50 {

namespace {

struct TDataFolders {
  TString user;
  TString common;
  TString desktop;
};

TDataFolders& Folders() {
  // Never destroyed, so the folders stay readable while statics are torn down.
  static TDataFolders* folders = new TDataFolders;
  return *folders;
}

}  // namespace

void SetDataFolders(const TString& userFolder, const TString& commonFolder, const TString& desktopFolder) {
  TMutexLock lock(GetAssetMapMutex());
  Folders().user = userFolder;
  Folders().common = commonFolder;
  Folders().desktop = desktopFolder;
}

TString GetUserDataFolder() {
  TMutexLock lock(GetAssetMapMutex());
  return Folders().user;
}

TString GetCommonDataFolder() {
  TMutexLock lock(GetAssetMapMutex());
  return Folders().common;
}

TString GetDesktopDataFolder() {
  TMutexLock lock(GetAssetMapMutex());
  return Folders().desktop;
}

}  // namespace TL50
