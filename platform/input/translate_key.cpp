/*
 * Turns a virtual-key code into the game's key code. Number-pad digits and the operator and
 * punctuation keys become character codes. F1 to F12 are mapped onto a consecutive range starting
 * at kKeyF1, and F13 to F24 are dropped as 0. A few navigation and modifier keys get named codes.
 * Any other virtual key passes through unchanged, relying on those codes already being usable.
 */
#include "platform/input/translate_key.h"

#include "platform/shell/virtual_keys.h"

namespace TL50 {

TKeyCode TranslateKey(int32_t virtualKey) {
  // The digit keys are assumed to be consecutive. For example, VK_NUMPAD0 plus 3 gives '3', so the
  // number pad and the main row produce the same characters.
  if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) return '0' + (virtualKey - VK_NUMPAD0);
  // F5 gives kKeyF1 plus 4.
  if (virtualKey >= VK_F1 && virtualKey <= VK_F12) return kKeyF1 + (virtualKey - VK_F1);
  // Zero marks a key the game does not handle.
  if (virtualKey >= VK_F13 && virtualKey <= VK_F24) return 0;
  switch (virtualKey) {
    case VK_SHIFT: return kKeyShift;
    case VK_CONTROL: return kKeyControl;
    case VK_MENU: return kKeyAlt;
    case VK_PRIOR: return kKeyPageUp;
    case VK_NEXT: return kKeyPageDown;
    case VK_LEFT: return kKeyLeft;
    case VK_UP: return kKeyUp;
    case VK_RIGHT: return kKeyRight;
    case VK_DOWN: return kKeyDown;
    // Insert is reported as the paste key.
    case VK_INSERT: return kKeyPaste;
    case VK_DELETE: return kKeyDelete;
    case VK_MULTIPLY: return '*';
    case VK_ADD:
    case VK_OEM_PLUS: return '+';
    case VK_SEPARATOR: return 10;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: return '-';
    case VK_DECIMAL:
    case VK_OEM_PERIOD: return '.';
    case VK_DIVIDE:
    case VK_OEM_2: return '/';
    case VK_OEM_1: return ';';
    case VK_OEM_COMMA: return ',';
    case VK_OEM_3: return '`';
    case VK_OEM_4: return '[';
    case VK_OEM_5: return '\\';
    case VK_OEM_6: return ']';
    case VK_OEM_7: return '\'';
    // Letters and main-row digits arrive as their own character codes.
    default: return virtualKey;
  }
}

}  // namespace TL50
