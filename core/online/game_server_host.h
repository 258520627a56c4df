// The game server's web host, a build setting of the game: the default
// high-score URL is "https://" + host + "/go/hiscore". Empty when the build
// names none (requests then fail at once).
//
// Main thread only.
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

void SetGameServerHost(const TString& host);
TString GetGameServerHost();

// The default high-score URL; empty without a host.
TString DefaultHiscoreUrl();

}  // namespace TL50
