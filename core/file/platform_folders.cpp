/*
 * Finds per-user folders on a POSIX desktop from the XDG environment variables, the home folder
 * and the user-dirs file, and folds paths into absolute form. GetDesktopFolder and
 * GetAppDataFolder normalize through GetFullPathUtf8, make any missing folders, then copy into the
 * caller's buffer with CopyTruncated, which always writes a terminator. Both return 0 on success,
 * a needed length when the buffer is short, and -1 otherwise.
 */
#include "core/file/platform_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/file/path_access.h"
#include "core/file/wide_string.h"
#include "core/settings/global_settings.h"

namespace TL50 {

namespace {

std::string HomeFolder() {
  const char* home = getenv("HOME");
  // HOME is used only when it is absolute; otherwise the home folder comes from the password
  // database entry for the real user ID.
  if (home != nullptr && home[0] == '/') return home;
  struct passwd* entry = getpwuid(getuid());
  if (entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return std::string();
}

// An absolute folder from an environment variable, or the fallback below
// the home folder.
std::string XdgFolder(const char* variable, const char* belowHome) {
  const char* value = getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  std::string home = HomeFolder();
  if (home.empty()) return std::string();
  return home + belowHome;
}

// The desktop entry of the user-dirs file ("$HOME/..." or an absolute path
// in double quotes), or the empty text.
std::string DesktopFromUserDirs(const std::string& home) {
  std::string config = XdgFolder("XDG_CONFIG_HOME", "/.config");
  if (config.empty()) return std::string();
  FILE* file = fopen((config + "/user-dirs.dirs").c_str(), "r");
  if (file == nullptr) return std::string();
  std::string result;
  char line[4096];
  const char key[] = "XDG_DESKTOP_DIR=";
  // Every line is read, so the last valid XDG_DESKTOP_DIR line in the file wins.
  while (fgets(line, sizeof line, file) != nullptr) {
    const char* text = line;
    while (*text == ' ' || *text == '\t') ++text;
    if (strncmp(text, key, sizeof key - 1) != 0) continue;
    std::string value = text + sizeof key - 1;
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    if (value.size() >= 2 && value.front() == '"') {
      size_t close = value.find('"', 1);
      // For example, "\"$HOME/Desk\"" becomes "$HOME/Desk"; with no closing quote, everything
      // after the opening quote is kept.
      value = value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    if (!value.empty() && value[0] == '/') result = value;
  }
  fclose(file);
  return result;
}

// Makes a missing folder and its missing parents.
bool EnsureFolder(const std::string& folder) {
  TString path(folder.c_str());
  if (IsFolder(path)) return true;
  // The added slash makes MakeParentFolders treat the folder itself as a parent level, so the
  // folder is created too.
  MakeParentFolders(path.Concat("/"));
  return IsFolder(path);
}

void CopyTruncated(const std::string& text, char* buffer, int32_t size) {
  if (size <= 0) return;
  // At most size - 1 bytes are copied so the terminator always fits; for example, "/home/u/" (8
  // bytes) copied into size 5 stores "/hom".
  size_t count = text.size() < static_cast<size_t>(size) ? text.size() : static_cast<size_t>(size) - 1;
  memcpy(buffer, text.data(), count);
  buffer[count] = 0;
}

void AddSlash(std::string* folder) {
  if (!folder->empty() && folder->back() != '/') folder->push_back('/');
}

}  // namespace

TString GetFullPathUtf8(const char* path) {
  if (path == nullptr || path[0] == 0) return TString("");
  std::string text = WithForwardSlashes(TString(path)).CStr();
  if (text[0] != '/') {
    std::vector<char> cwd(4096);
    // Each failure doubles the buffer, starting at 4096 and going up to 2 MiB, before giving up
    // with the empty text; the same bound ends the loop when getcwd fails for any other reason.
    while (getcwd(cwd.data(), cwd.size()) == nullptr) {
      if (cwd.size() > (1u << 20)) return TString("");
      cwd.resize(cwd.size() * 2);
    }
    text = std::string(cwd.data()) + "/" + text;
  }
  bool trailingSlash = text.back() == '/';
  std::vector<std::string> parts;
  size_t from = 1;
  while (from <= text.size()) {
    size_t slash = text.find('/', from);
    if (slash == std::string::npos) slash = text.size();
    std::string part = text.substr(from, slash - from);
    // For example, "/a/./b/../c" folds to the parts a and c; a ".." at the root is dropped because
    // there is no level above it.
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    from = slash + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  if (result.empty() || trailingSlash) result += "/";
  return TString(result.c_str());
}

TString GetFullPathUtf8(const TString& path) { return GetFullPathUtf8(path.CStr()); }

TString GetFullPathUtf8(const char16_t* path) {
  if (path == nullptr) return TString("");
  return GetFullPathUtf8(Utf16ToStr(path));
}

int32_t GetDesktopFolder(char* buffer, int32_t size) {
  if (buffer == nullptr) return -1;
  std::string home = HomeFolder();
  if (home.empty()) return -1;
  std::string desktop = DesktopFromUserDirs(home);
  if (desktop.empty()) desktop = home + "/Desktop";
  desktop = GetFullPathUtf8(desktop.c_str()).CStr();
  if (!IsFolder(TString(desktop.c_str())) && !MakeFolder(TString(desktop.c_str()))) return -1;
  AddSlash(&desktop);
  CopyTruncated(desktop, buffer, size);
  int32_t length = static_cast<int32_t>(desktop.size());
  // When length >= size, the terminator did not fit, so the needed length is returned; the buffer
  // still holds the truncated path that CopyTruncated wrote.
  return length >= size ? length : 0;
}

int32_t GetAppDataFolder(bool allUsers, const char* gameFolder, char* buffer, int32_t size) {
  TString publisher = GetGlobalSetting("publisher", "Halvorn");
  std::string publisherFolder = publisher.CStr();
  AddSlash(&publisherFolder);
  if (gameFolder == nullptr || buffer == nullptr) return -1;
  if (allUsers) return -1;
  std::string base = XdgFolder("XDG_DATA_HOME", "/.local/share");
  if (base.empty()) return -1;
  base = GetFullPathUtf8(base.c_str()).CStr();
  if (!EnsureFolder(base)) return -1;
  AddSlash(&base);
  CopyTruncated(base, buffer, size);
  // The needed length counts the base, the publisher folder, the game folder and its slash. For
  // example, "/h/.local/share/", "P/" and "G" give 16+2+1+1 = 20, so size must be at least 21.
  int32_t needed = static_cast<int32_t>(base.size() + publisherFolder.size() + strlen(gameFolder) + 1);
  if (size < needed + 1) return needed;
  std::string folder = base + publisherFolder;
  MakeFolder(TString(folder.c_str()));
  folder += gameFolder;
  folder += "/";
  MakeFolder(TString(folder.c_str()));
  CopyTruncated(folder, buffer, size);
  return 0;
}

}  // namespace TL50
