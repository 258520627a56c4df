// What the shell asks of the X display underneath SDL: the window's X id and
// the keyboard layout's right Alt key. Main thread only.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace TL50 {

// The X id of an SDL window; 0 when there is none or it is not on X.
uint64_t X11WindowId(SDL_Window* window);

// Whether the current X keyboard layout makes the right Alt key a level-3
// shift (AltGr) rather than Alt. False when the window is not on X.
bool RightAltIsLevel3Shift(SDL_Window* window);

}  // namespace TL50
