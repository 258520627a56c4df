// Small pieces the room's object windows share: what the player holds, the
// game cursor by name and the window script's globals.
//
// Main thread only.
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

class TWindow;

// An inventory item is on the cursor.
bool IsItemHeld();
// An ability is selected instead.
bool IsAbilityInUse();
// The game cursor shows the image of that name.
void SetGameCursorNamed(const char* name);
// The window script's global text or number ("" and 0 without a script).
TString WorldScriptString(const char* name);
float WorldScriptNumber(const char* name);

}  // namespace TL50
