// The high-score client the screens use (the interface: core/online/
// hiscore_client.h).
//
// Main thread only.
#pragma once

#include "core/online/hiscore_client.h"

namespace TL50 {

// The client put in place by SetHiscoreClient, else the application's; null
// without either.
THiscoreClient* GetHiscoreClient();
// Puts a client in place of the application's (not owned); null gives the
// application's back.
void SetHiscoreClient(THiscoreClient* client);

}  // namespace TL50
