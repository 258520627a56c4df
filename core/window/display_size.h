// The size of the display windows lay out by, as the window manager's host
// tells it (the platform's display mode in the engine).
//
// Main thread only.
#pragma once

#include <cstdint>

namespace TL50 {

// (0, 0) without a window manager or host to ask.
void GetDisplaySize(int32_t& width, int32_t& height);

}  // namespace TL50
