// SDL's keys to virtual keys and on to the engine's key codes.
#include <gtest/gtest.h>

#include "platform/input/translate_key.h"
#include "platform/shell/sdl_keys.h"
#include "platform/shell/virtual_keys.h"

namespace TL50 {
namespace {

TEST(SdlKeysTest, KeysReachTheEngineAsVirtualKeysAndKeyCodes) {
  struct TCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    uint16_t mod;
    int32_t virtualKey;
    bool extended;
    TKeyCode key;
  };
  const TCase cases[] = {
      // Letters and digits follow the layout: a German keyboard's Z sits
      // where a US keyboard has Y.
      {"letter", SDL_SCANCODE_A, SDLK_a, 0, 'A', false, 'A'},
      {"letter on a German layout", SDL_SCANCODE_Y, SDLK_z, 0, 'Z', false, 'Z'},
      {"digit row", SDL_SCANCODE_7, SDLK_7, KMOD_SHIFT, '7', false, '7'},
      // A layout without Latin letters falls back to the key's place.
      {"Cyrillic letter", SDL_SCANCODE_F, SDL_Keycode(0x430), 0, 'F', false, 'F'},
      {"digit row, French layout", SDL_SCANCODE_1, SDLK_AMPERSAND, 0, '1', false, '1'},
      // Punctuation is found by position, whatever the layout prints on it.
      {"minus key, US", SDL_SCANCODE_MINUS, SDLK_MINUS, 0, VK_OEM_MINUS, false, '-'},
      {"minus key's place, German sharp s", SDL_SCANCODE_MINUS, SDL_Keycode(0xDF), 0,
       VK_OEM_MINUS, false, '-'},
      {"bracket's place, German u umlaut", SDL_SCANCODE_LEFTBRACKET, SDL_Keycode(0xFC), 0,
       VK_OEM_4, false, '['},
      {"semicolon", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 0, VK_OEM_1, false, ';'},
      {"apostrophe", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, 0, VK_OEM_7, false, '\''},
      {"grave", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 0, VK_OEM_3, false, '`'},
      {"backslash", SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, 0, VK_OEM_5, false, '\\'},
      {"key beside the left shift", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 0, VK_OEM_102, false,
       VK_OEM_102},
      // The keypad: digits with Num Lock on, the navigation keys without it
      // (not extended, as a PC keyboard sends them).
      {"keypad 7, Num Lock on", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, VK_NUMPAD0 + 7, false, '7'},
      {"keypad 7, Num Lock off", SDL_SCANCODE_KP_7, SDLK_KP_7, 0, VK_HOME, false, VK_HOME},
      {"keypad 8, Num Lock off", SDL_SCANCODE_KP_8, SDLK_KP_8, 0, VK_UP, false, kKeyUp},
      {"keypad 0, Num Lock off", SDL_SCANCODE_KP_0, SDLK_KP_0, 0, VK_INSERT, false, kKeyPaste},
      {"keypad 5, Num Lock off", SDL_SCANCODE_KP_5, SDLK_KP_5, 0, 0x0C, false, 0x0C},
      {"keypad point, Num Lock on", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, VK_DECIMAL,
       false, '.'},
      {"keypad point, Num Lock off", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0, VK_DELETE, false,
       kKeyDelete},
      {"keypad divide", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, KMOD_NUM, VK_DIVIDE, true, '/'},
      {"keypad multiply", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, 0, VK_MULTIPLY, false, '*'},
      {"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, VK_RETURN, true, kKeyEnter},
      {"keypad comma", SDL_SCANCODE_KP_COMMA, SDLK_KP_COMMA, 0, VK_SEPARATOR, false, 10},
      // The navigation block and the right-hand modifiers are extended.
      {"arrow", SDL_SCANCODE_LEFT, SDLK_LEFT, 0, VK_LEFT, true, kKeyLeft},
      {"page down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, VK_NEXT, true, kKeyPageDown},
      {"delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 0, VK_DELETE, true, kKeyDelete},
      {"left control", SDL_SCANCODE_LCTRL, SDLK_LCTRL, 0, VK_CONTROL, false, kKeyControl},
      {"right control", SDL_SCANCODE_RCTRL, SDLK_RCTRL, 0, VK_CONTROL, true, kKeyControl},
      {"right shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 0, VK_SHIFT, false, kKeyShift},
      {"left alt", SDL_SCANCODE_LALT, SDLK_LALT, 0, VK_MENU, false, kKeyAlt},
      // AltGr is the right Alt key, whatever symbol the layout gives it.
      {"AltGr", SDL_SCANCODE_RALT, SDLK_MODE, 0, VK_MENU, true, kKeyAlt},
      {"right alt", SDL_SCANCODE_RALT, SDLK_RALT, 0, VK_MENU, true, kKeyAlt},
      {"enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, VK_RETURN, false, kKeyEnter},
      {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, VK_ESCAPE, false, kKeyEscape},
      {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, 0, VK_SPACE, false, 32},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, VK_F1, false, kKeyF1},
      {"F12", SDL_SCANCODE_F12, SDLK_F12, 0, VK_F12, false, kKeyF12},
      {"F13", SDL_SCANCODE_F13, SDLK_F13, 0, VK_F13, false, 0},
      // Keys without a virtual key are dropped.
      {"volume up", SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP, 0, 0, false, 0},
  };
  for (const TCase& test : cases) {
    SDL_Keysym key = {};
    key.scancode = test.scancode;
    key.sym = test.sym;
    key.mod = test.mod;
    bool extended = !test.extended;
    EXPECT_EQ(VirtualKeyFromSdl(key, &extended), test.virtualKey) << test.name;
    EXPECT_EQ(extended, test.extended) << test.name;
    if (test.virtualKey != 0) {
      EXPECT_EQ(TranslateKey(test.virtualKey), test.key) << test.name;
    }
  }
}

}  // namespace
}  // namespace TL50
