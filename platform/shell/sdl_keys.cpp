/*
 * Turns an SDL key event into a VK_ virtual-key code and an extended flag. Letters and digits come
 * from the layout's keycode first, then from the physical scancode. Function keys are offsets from
 * F1 or F13, and the keypad's digit block depends on the Num Lock modifier. Every other key is
 * looked up by scancode in a position table that also supplies the extended flag; a key matched
 * nowhere gives 0.
 */
#include "platform/shell/sdl_keys.h"

#include "platform/shell/virtual_keys.h"

namespace TL50 {

namespace {

// One row of the position table; its extended value reaches the caller only when the row matches.
struct TKeyMapping {
  SDL_Scancode scancode;
  int32_t virtualKey;
  bool extended;
};

// Keys found by their position, whatever the layout prints on them.
constexpr TKeyMapping kByPosition[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN, false},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, false},
    {SDL_SCANCODE_TAB, VK_TAB, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, false},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5, false},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, false},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, true},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, false},
    {SDL_SCANCODE_INSERT, VK_INSERT, true},
    {SDL_SCANCODE_HOME, VK_HOME, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, true},
    {SDL_SCANCODE_END, VK_END, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, true},
    {SDL_SCANCODE_UP, VK_UP, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, true},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, true},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, true},
    {SDL_SCANCODE_KP_COMMA, VK_SEPARATOR, false},
    {SDL_SCANCODE_APPLICATION, VK_APPS, true},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, false},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, false},
    {SDL_SCANCODE_LALT, VK_MENU, false},
    {SDL_SCANCODE_LGUI, VK_LWIN, true},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, true},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, false},
    {SDL_SCANCODE_RALT, VK_MENU, true},
    {SDL_SCANCODE_RGUI, VK_RWIN, true},
};

// The keypad's digit block: the digit with Num Lock on, else the navigation
// key printed below it.
struct TKeypadMapping {
  SDL_Scancode scancode;
  int32_t digitKey;
  int32_t navigationKey;
};

// Searched before kByPosition, so the keypad digits and period never reach the position table and
// always return with extended false.
constexpr TKeypadMapping kKeypad[] = {
    {SDL_SCANCODE_KP_0, VK_NUMPAD0 + 0, VK_INSERT}, {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, VK_END},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, VK_DOWN},   {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, VK_NEXT},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, VK_LEFT},   {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, 0x0C},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, VK_RIGHT},  {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, VK_HOME},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, VK_UP},     {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE},
};

}  // namespace

int32_t VirtualKeyFromSdl(const SDL_Keysym& key, bool* extended) {
  *extended = false;
  // SDL's letter keycodes are lowercase, so the offset from SDLK_a gives the uppercase VK letter;
  // for example, SDLK_q gives 'Q'.
  const SDL_Keycode sym = key.sym;
  // Letters and digits follow the layout; a layout without Latin letters
  // falls back to the key's position.
  if (sym >= SDLK_a && sym <= SDLK_z) return int32_t('A' + (sym - SDLK_a));
  // Digit keycodes map straight to '0'..'9', which are also their VK codes.
  if (sym >= SDLK_0 && sym <= SDLK_9) return int32_t('0' + (sym - SDLK_0));
  // SDL's A..Z scancodes are consecutive, so the offset gives the letter printed in that position
  // on a US layout; for example, SDL_SCANCODE_C gives 'C'.
  if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
    return int32_t('A' + (key.scancode - SDL_SCANCODE_A));
  }
  // In SDL's scancode order 1..9 come before 0, as on the keyboard's top row, so 0 needs its own
  // check below.
  if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9) {
    return int32_t('1' + (key.scancode - SDL_SCANCODE_1));
  }
  if (key.scancode == SDL_SCANCODE_0) return '0';
  // F13..F24 form a separate SDL scancode range, so they are offset from VK_F13 rather than
  // counted on from F12.
  if (key.scancode >= SDL_SCANCODE_F1 && key.scancode <= SDL_SCANCODE_F12) {
    return VK_F1 + (key.scancode - SDL_SCANCODE_F1);
  }
  if (key.scancode >= SDL_SCANCODE_F13 && key.scancode <= SDL_SCANCODE_F24) {
    return VK_F13 + (key.scancode - SDL_SCANCODE_F13);
  }
  for (const TKeypadMapping& pad : kKeypad) {
    if (pad.scancode == key.scancode) {
      // KMOD_NUM is Num Lock's toggle state, not a held key. For example, KP_8 gives VK_NUMPAD0 +
      // 8 with it on and VK_UP with it off.
      return (key.mod & KMOD_NUM) != 0 ? pad.digitKey : pad.navigationKey;
    }
  }
  // The first matching row wins. Both backslash scancodes map to VK_OEM_5, and the left and right
  // modifiers share codes that only the extended flag tells apart.
  for (const TKeyMapping& mapping : kByPosition) {
    if (mapping.scancode == key.scancode) {
      *extended = mapping.extended;
      return mapping.virtualKey;
    }
  }
  // Unmatched keys return 0 with extended still false.
  return 0;
}

}  // namespace TL50
