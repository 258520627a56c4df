/*
 * Walks one folder through opendir and readdir, skipping "." and "..", entries that vanish before
 * lstat, dangling links, links to folders and anything neither a regular file nor a folder. When
 * readdir runs out the stream is closed, so further calls to Next return false.
 */
#include "core/file/dir_enumerator.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "core/file/path_access.h"

namespace TL50 {

TDirEnumerator::TDirEnumerator(const TString& folder) : mDir(nullptr) { Open(folder); }

TDirEnumerator::~TDirEnumerator() { End(); }

void TDirEnumerator::End() {
  if (mDir != nullptr) closedir(static_cast<DIR*>(mDir));
  mDir = nullptr;
}

void TDirEnumerator::Open(const TString& folder) {
  End();
  if (folder.IsEmpty()) return;
  mFolder = WithForwardSlashes(folder);
  int32_t length = mFolder.Length();
  // The trailing "/" is dropped, but a lone "/" stays, so Next joins exactly one separator:
  // "data/" and "x" give "data/x".
  if (length > 1 && mFolder.CharAt(length - 1) == '/') mFolder.Erase(length - 1);
  mDir = opendir(mFolder.CStr());
}

bool TDirEnumerator::Next(TString* name, bool* isFolder) {
  while (mDir != nullptr) {
    struct dirent* entry = readdir(static_cast<DIR*>(mDir));
    if (entry == nullptr) {
      End();
      return false;
    }
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    TString path = mFolder.Concat("/").Concat(entry->d_name);
    struct stat link;
    struct stat target;
    if (lstat(path.CStr(), &link) != 0) continue;
    bool folder;
    if (S_ISLNK(link.st_mode)) {
      if (stat(path.CStr(), &target) != 0 || S_ISDIR(target.st_mode)) continue;
      if (!S_ISREG(target.st_mode)) continue;
      folder = false;
    } else if (S_ISDIR(link.st_mode)) {
      folder = true;
    } else if (S_ISREG(link.st_mode)) {
      folder = false;
    } else {
      continue;  // devices, pipes and sockets are no assets
    }
    // Without isFolder the caller wants files only, so folders are passed over.
    if (folder && isFolder == nullptr) continue;
    if (name != nullptr) *name = TString(entry->d_name);
    if (isFolder != nullptr) *isFolder = folder;
    return true;
  }
  return false;
}

}  // namespace TL50
