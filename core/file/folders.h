// The data folders behind the prefixes "user:", "common:" and "desktop:".
//
// The engine's start-up hands them over once it has found them (see
// platform_folders.h); until then they are empty, and names with those
// prefixes resolve to nothing.
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

void SetDataFolders(const TString& userFolder, const TString& commonFolder, const TString& desktopFolder);

TString GetUserDataFolder();
TString GetCommonDataFolder();
TString GetDesktopDataFolder();

}  // namespace TL50
