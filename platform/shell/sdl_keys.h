// SDL key symbols to virtual-key codes.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

namespace TL50 {

// The virtual-key code of a key (0 when it has none). *extended is set for
// the keys of the navigation and arrow blocks, the right-hand Control and
// Alt, the keypad's Enter and divide, and the other keys a keyboard reports
// with the extended prefix. With Num Lock off the keypad gives the navigation
// keys (not extended), as a PC keyboard does.
int32_t VirtualKeyFromSdl(const SDL_Keysym& key, bool* extended);

}  // namespace TL50
