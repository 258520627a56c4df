// The data folders of the running game and the start-up folder change.
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

class TPlatformData;

// Unless the game runs embedded without a host ("-pq="): the user data
// folder (empty when it cannot be had), the common data folder (the user's
// when there is none) and the desktop folder (the user's when there is
// none); a user data folder that cannot be made or written is reported on
// stderr. One trailing "/" goes from the user and common folders. Then
// "-wd=" changes the current folder, and the settings "userdata",
// "commondata" and "workingdir" are written.
void SetupFolders(TPlatformData& data, const TString& gameName);

// The folder named after "-wd=" on the command line: up to the next double
// quote when it begins with one (the quote dropped), else up to the first
// space. Empty when the option is absent.
TString WorkingFolderOption(const TString& commandLine);

}  // namespace TL50
