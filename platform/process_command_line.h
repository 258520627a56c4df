// The process's command line, published once at start-up for the code that
// reads options from it later (kept by the core, which answers IsHostMode).
#pragma once

#include "core/base/command_line.h"
#include "core/base/tstring.h"

namespace TL50 {

// Keeps a copy of the command line (null: empty).
void PublishCommandLine(const char* commandLine);
TString GetPublishedCommandLine();

}  // namespace TL50
