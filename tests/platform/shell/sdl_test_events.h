// SDL events as the X server would deliver them to the shell's window, for
// tests that push them with SDL_PushEvent.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstring>

namespace TL50 {

// Builds a key event for the given window with every field that is not set here left zero. `down`
// chooses both the event type and the pressed state, so the two always agree.
inline SDL_Event SdlKeyEvent(uint32_t windowId, bool down, SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod) {
  SDL_Event event;
  // Zeroing the whole union first means that fields no caller sets, such as the timestamp and
  // repeat count, read as zero and not as stack garbage.
  SDL_zero(event);
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = windowId;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = sym;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = mod;
  return event;
}

inline SDL_Event SdlButtonEvent(uint32_t windowId, bool down, uint8_t button, int32_t x, int32_t y) {
  SDL_Event event;
  SDL_zero(event);
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = windowId;
  event.button.button = button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // The count of one makes each press read as a single click and not as part of a double click.
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  return event;
}

inline SDL_Event SdlMotionEvent(uint32_t windowId, int32_t x, int32_t y) {
  SDL_Event event;
  SDL_zero(event);
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = windowId;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

// Builds a text input event that carries the given UTF-8 bytes as they stand.
inline SDL_Event SdlTextEvent(uint32_t windowId, const char* utf8) {
  SDL_Event event;
  SDL_zero(event);
  event.type = SDL_TEXTINPUT;
  event.text.windowID = windowId;
  // Copying at most one byte less than the buffer keeps its last byte as the zero left by
  // SDL_zero. Longer input is cut off and the text still ends with a terminator.
  std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
  return event;
}

}  // namespace TL50
