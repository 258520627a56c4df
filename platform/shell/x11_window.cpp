#include "platform/shell/x11_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <cstring>

namespace TL50 {

namespace {

Display* X11Display(SDL_Window* window, Window* id) {
  if (window == nullptr) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  if (id != nullptr) *id = info.info.x11.window;
  return info.info.x11.display;
}

}  // namespace

uint64_t X11WindowId(SDL_Window* window) {
  Window id = 0;
  return X11Display(window, &id) != nullptr ? uint64_t(id) : 0;
}

bool RightAltIsLevel3Shift(SDL_Window* window) {
  Display* display = X11Display(window, nullptr);
  if (display == nullptr) return false;
  XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd);
  if (keyboard == nullptr) return false;
  bool level3 = false;
  // The key is found by its name in the keymap ("RALT"), whatever its
  // keycode, and read in the group now active.
  if (XkbGetNames(display, XkbKeyNamesMask, keyboard) == Success && keyboard->names != nullptr &&
      keyboard->names->keys != nullptr) {
    XkbStateRec state;
    const int group = XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
    for (int code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code) {
      if (std::strncmp(keyboard->names->keys[code].name, "RALT", XkbKeyNameLength) != 0) continue;
      const KeySym symbol = XkbKeycodeToKeysym(display, KeyCode(code), group, 0);
      level3 = symbol == XK_ISO_Level3_Shift || symbol == XK_Mode_switch;
      break;
    }
  }
  XkbFreeKeyboard(keyboard, 0, True);
  return level3;
}

}  // namespace TL50
