// Small pieces the room's object windows share: what the player holds, the
// game cursor by name, the window script's globals, and the bounds of the
// positions and counts that come from saves and scripts.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/rect.h"
#include "core/base/tstring.h"

namespace TL50 {

class TLuaTable;
class TWindow;

// The height of the room's HUD bar: a carried picture stays above it.
constexpr int32_t kRoomHudHeight = 116;
// How far from the room's corner a picture or an object may stand, in
// pixels either way: positions from a damaged save or a wild script stop
// there (see BoundRoomPosition).
constexpr int32_t kRoomPositionLimit = 1000000;
// The point with each coordinate kept within +-kRoomPositionLimit; a point
// that had to move is logged, one line a time, as "<who>: (x, y) is beyond
// the room's reach ...".
TPoint BoundRoomPosition(const TPoint& point, const TString& who);
// A stored count one more, staying at the largest integer once there.
int32_t CountOneMore(int32_t count);

// An inventory item is on the cursor.
bool IsItemHeld();
// An ability is selected instead.
bool IsAbilityInUse();
// The game cursor shows the image of that name.
void SetGameCursorNamed(const char* name);
// The window script's global text or number ("" and 0 without a script).
TString WorldScriptString(const char* name);
float WorldScriptNumber(const char* name);
// A new sound window under the owner plays the file once on the "soundfx"
// channel with the collected-object volume ("gCollectedObjectVolume").
void PlayCollectedObjectSound(TWindow* owner, const TString& file);
// The table's texts at 1, 2, 3 ... up to the first empty one; none for null.
std::vector<TString> ReadTableNames(const TLuaTable* table);
// The picture carried by the room object of that class and name shows on the
// game cursor, held at the grab point and kept on the screen above the HUD
// bar; a missing picture is logged once and the cursor shows nothing.
void ShowCarriedPictureOnCursor(const char* className, const TString& objectName, const TString& image,
                                const TPoint& grab);

}  // namespace TL50
