/*
 * Casts a window to the room interface; null otherwise.
 */
#include "game/windows/room_window_link.h"

#include "core/window/window.h"

namespace TL50 {

TRoomWindowLink* TRoomWindowLink::Of(TWindow* window) { return dynamic_cast<TRoomWindowLink*>(window); }

}  // namespace TL50
