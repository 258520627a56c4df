// Bringing the window of the copy of the program that already runs to the
// front, for a second copy that is about to end.
#pragma once

#include <cstdint>

namespace TL50 {

// Asks the window manager to show and activate the X window (and maps and
// raises it, which is all there is without a window manager). False when
// there is no display or no such window.
bool BringWindowToFront(uint64_t windowId);

}  // namespace TL50
