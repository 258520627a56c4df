// The process command line as the main entry recorded it, and the queries
// made on it.
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

// Keeps a copy of the command line (empty until the main entry records it).
void SetProcessCommandLine(const TString& commandLine);
TString GetProcessCommandLine();

// True when the command line holds the games-portal host option "-pq=".
bool IsHostMode();

}  // namespace TL50
