// Virtual-key codes to engine key codes.
#pragma once

#include <cstdint>

#include "core/window/key_code.h"

namespace TL50 {

// Shift, Control, Alt, the page, arrow, Insert (Paste) and Delete keys get
// their named codes; the keypad's digits and operators and the punctuation
// keys their characters; F1..F12 -100..-89; F13..F24 0; any other key its
// virtual-key code (so Enter 13, Escape 27, Tab 9, Backspace 8, letters
// upper case, digits, space 32).
TKeyCode TranslateKey(int32_t virtualKey);

}  // namespace TL50
