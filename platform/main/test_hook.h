// The optional test-harness library, which may rewrite the command line
// before the engine reads it.
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

// Loads "hvHarness.so" from the program's folder when it is there and calls
// its "TestHook" with the address of the command-line pointer. Nothing
// happens without the library or its entry. The library stays loaded, so a
// command line it supplies stays valid.
void RunTestHook(const TString& programFolder, const char** commandLine);

}  // namespace TL50
