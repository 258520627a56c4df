// The name of the last inventory item or draggable object used on an
// interactive object's state: one value for the whole game, kept across
// rooms, empty at start. The script functions "GetLastUsedItem" (it) and
// "DEBUG_WRITE" (ignores its text) act on no window, so they are
// registered once, at the game's start, and never go dead with a room.
//
// Main thread only.
#pragma once

#include "core/base/tstring.h"

struct lua_State;

namespace TL50 {

TString GetLastUsedItem();
void SetLastUsedItem(const TString& name);

// Registers "GetLastUsedItem" and "DEBUG_WRITE" in the state; nothing for
// null.
void RegisterLastUsedItemFunctions(lua_State* L);

}  // namespace TL50
