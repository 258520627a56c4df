// Calls into the functions that a screen's script must define ("UpdateButtons",
// "SwitchModes"): a missing one, or a global of another type, is logged and
// the call left out, instead of failing as a Lua error.
//
// Main thread only.
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

// Runs "function(arguments);" in the window script when the global is a
// function; false otherwise. The log line names the caller (who) and is
// written only while *logged is false, which it then sets.
bool CallScriptFunction(const char* who, const char* function, const TString& arguments, bool* logged);

}  // namespace TL50
