// What the game asks of the desktop: opening web addresses, the clipboard.
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

// True for the addresses the engine hands to the desktop: http, https and
// mailto (scheme in any letter case), without control characters.
bool IsOpenableUrl(const TString& target);

// Starts the desktop's opener for the address (no shell between); false
// when it cannot be started.
bool LaunchUrlOpener(const TString& target);

}  // namespace TL50
