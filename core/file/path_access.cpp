/*
 * Thin wrappers over POSIX calls that check paths and make folders, plus two text helpers for
 * engine strings. MakeParentFolders walks the path's prefixes through IsFolder and MakeFolder, so
 * each missing level is made before the level below it.
 */
#include "core/file/path_access.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <strings.h>

namespace TL50 {

bool PathAccessible(const char* path, int accessMode) {
  if (path == nullptr || path[0] == 0) return false;
  // Any mode other than 4 or 6 falls through to F_OK, which only checks that the path exists.
  int how = F_OK;
  if (accessMode == kAccessRead) how = R_OK;
  if (accessMode == kAccessReadWrite) how = R_OK | W_OK;
  return access(path, how) == 0;
}

bool PathAccessible(const TString& path, int accessMode) {
  return PathAccessible(path.CStr(), accessMode);
}

bool IsFolder(const TString& path) {
  struct stat info;
  return path.IsNotEmpty() && stat(path.CStr(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MakeFolder(const TString& path) {
  if (path.IsEmpty()) return false;
  // mkdir also fails when the folder already exists, so the IsFolder check lets that case count as
  // success.
  return mkdir(path.CStr(), 0755) == 0 || IsFolder(path);
}

void MakeParentFolders(const TString& path) {
  std::string text = path.CStr();
  size_t last = text.rfind('/');
  if (last == std::string::npos) return;
  // Start after a leading "/" so the root itself is never made.
  size_t from = (text[0] == '/') ? 1 : 0;
  // For example, "/x/y/f" makes "/x" and then "/x/y"; the part after the last slash is taken to be
  // a file and is never made.
  while (from < last) {
    size_t slash = text.find('/', from);
    if (slash == std::string::npos || slash > last) break;
    if (slash > from) {  // skip empty levels of "//"
      TString level(text.substr(0, slash).c_str());
      if (!IsFolder(level)) MakeFolder(level);
    }
    from = slash + 1;
  }
}

bool HasPrefix(const TString& text, const char* prefix, bool ignoreCase) {
  size_t length = strlen(prefix);
  return ignoreCase ? strncasecmp(text.CStr(), prefix, length) == 0
                    : strncmp(text.CStr(), prefix, length) == 0;
}

TString WithForwardSlashes(const TString& text) {
  if (text.FindChar('\\') < 0) return text;
  std::string bytes = text.CStr();
  for (char& c : bytes) {
    if (c == '\\') c = '/';
  }
  return TString(bytes.c_str());
}

}  // namespace TL50
