/*
 * Works out the game's user, common and desktop folders through the buffer-filling folder queries,
 * with the user folder standing in for the other two when they are missing. It reports on stderr
 * when the user folder cannot be written, then applies a "-wd=" working-folder switch from the
 * process command line and publishes the folders as global settings. QueryFolder wraps each query
 * with one retry at the size the query asks for. WorkingFolderOption parses the option text that
 * SetupFolders then applies. The settings are written last, so they copy the folders as trimmed.
 */
#include "platform/data/setup_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "core/base/debug_log.h"
#include "core/file/platform_folders.h"
#include "core/settings/global_settings.h"
#include "platform/platform_data.h"
#include "core/base/command_line.h"

namespace TL50 {

namespace {

// A folder query that fills a buffer: the folder, or empty on failure.
template <class Query>
TString QueryFolder(Query query) {
  // Starts at 512 bytes. A positive result is taken as the size the query needs, so the buffer
  // grows to that plus one for the terminator and the query is asked once more.
  std::vector<char> buffer(512);
  int32_t result = query(buffer.data(), int32_t(buffer.size()));
  if (result > 0) {
    buffer.resize(size_t(result) + 1);
    result = query(buffer.data(), int32_t(buffer.size()));
  }
  // Only a zero result counts as success. A negative result, or a second positive one, gives an
  // empty folder.
  return result == 0 ? TString(buffer.data()) : TString();
}

// Takes off at most one slash per call, and leaves an empty folder alone.
void RemoveTrailingSlash(TString* folder) {
  if (folder->IsNotEmpty() && folder->CharAt(-1) == '/') folder->Erase(-1, 1);
}

// The path must exist as a directory that this process may write into and search (W_OK | X_OK). An
// empty path fails before stat is reached.
bool IsWritableFolder(const TString& folder) {
  struct stat info;
  return folder.IsNotEmpty() && stat(folder.CStr(), &info) == 0 && S_ISDIR(info.st_mode) &&
         access(folder.CStr(), W_OK | X_OK) == 0;
}

}  // namespace

// Finds the first "-wd=" anywhere in the line. For example, `game -wd="/a b" -x` gives /a b, and
// `game -wd=/tmp -x` gives /tmp. A quote that never closes takes the rest of the line.
TString WorkingFolderOption(const TString& commandLine) {
  const std::string text = commandLine.CStr();
  const size_t option = text.find("-wd=");
  if (option == std::string::npos) return TString();
  // 4 is the length of "-wd=".
  std::string rest = text.substr(option + 4);
  if (!rest.empty() && rest[0] == '"') {
    rest.erase(0, 1);
    rest = rest.substr(0, rest.find('"'));
  } else {
    rest = rest.substr(0, rest.find(' '));
  }
  return TString(rest.c_str());
}

void SetupFolders(TPlatformData& data, const TString& gameName) {
  // The folders are queried for a standalone game and for the host. An embedded game keeps
  // whatever data already holds.
  if (!data.embedded || IsHostMode()) {
    data.userFolder = QueryFolder([&](char* buffer, int32_t size) {
      return GetAppDataFolder(false, gameName.CStr(), buffer, size);
    });
    data.commonFolder = QueryFolder([&](char* buffer, int32_t size) {
      return GetAppDataFolder(true, gameName.CStr(), buffer, size);
    });
    // The common folder falls back to the user folder, which may itself be empty.
    if (data.commonFolder.IsEmpty()) data.commonFolder = data.userFolder;
    data.desktopFolder = QueryFolder(
        [](char* buffer, int32_t size) { return GetDesktopFolder(buffer, size); });
    if (data.desktopFolder.IsEmpty()) data.desktopFolder = data.userFolder;
    // Nothing can be logged yet, and the player should know why nothing is
    // kept.
    if (!IsWritableFolder(data.userFolder)) {
      std::fprintf(stderr,
                   "No user data folder for %s (%s cannot be made or written): the log and "
                   "the preferences are not kept.\n",
                   gameName.CStr(),
                   data.userFolder.IsNotEmpty() ? data.userFolder.CStr()
                                                : "$XDG_DATA_HOME or ~/.local/share");
    }
  }
  // Runs in both modes, on whatever the folders hold at this point.
  RemoveTrailingSlash(&data.userFolder);
  RemoveTrailingSlash(&data.commonFolder);

  const TString commandLine = GetProcessCommandLine();
  // The cheap Find guards the parse. The "Switching" line is logged before chdir, so a failure
  // adds a second line after it.
  if (commandLine.Find("-wd=") >= 0) {
    const TString folder = WorkingFolderOption(commandLine);
    WriteLogLine(TString::Format("Switching current directory to: %s", folder.CStr()));
    if (chdir(folder.CStr()) != 0) {
      WriteLogLine(TString::Format("SetupFolders: cannot change to %s", folder.CStr()));
    }
  }

  SetGlobalSetting("userdata", data.userFolder);
  SetGlobalSetting("commondata", data.commonFolder);
  // workingdir is published from data.assetsFolder as the caller left it. The -wd= change above
  // moves only the process's current directory.
  SetGlobalSetting("workingdir", data.assetsFolder);
}

}  // namespace TL50
