// The host's window when the game runs embedded ("-wnd=").
#pragma once

#include <cstdint>

namespace TL50 {

// True when the handle names an existing window of the X display.
bool IsHostWindow(uintptr_t handle);

}  // namespace TL50
