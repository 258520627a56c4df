// Where per-user data lives, and the absolute form of a path.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"

namespace TL50 {

// The absolute form of a path: relative paths are taken from the working
// folder, backslashes become "/", and "." and ".." levels are folded. The
// empty text when the path is empty or the working folder is unknown.
TString GetFullPathUtf8(const TString& path);
TString GetFullPathUtf8(const char* path);
TString GetFullPathUtf8(const char16_t* path);

// Writes the user's desktop folder, ending in "/", into the buffer (created
// when missing). 0 on success; the length the path needs (without the
// terminator) when the buffer is too small, which then holds as much of it
// as fits; -1 when the buffer is null or the folder cannot be had.
int32_t GetDesktopFolder(char* buffer, int32_t size);

// Writes the game's data folder into the buffer: the user's data folder,
// the publisher's folder (the setting "publisher", "Halvorn" when unset, no
// level when set empty) and the game folder, each ending in "/"; the
// publisher and game folders are created. 0 on success; the needed length
// when the buffer cannot hold it and a terminator (the buffer then holds
// only the user's data folder and nothing is created); -1 when an argument
// is null or the folder cannot be had. There is no shared all-users folder
// on this system: allUsers asks for one and always gets -1.
int32_t GetAppDataFolder(bool allUsers, const char* gameFolder, char* buffer, int32_t size);

}  // namespace TL50
