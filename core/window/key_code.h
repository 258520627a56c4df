// Engine key codes: printable characters as themselves, a few control
// characters, and the other keys as negative codes.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"

namespace TL50 {

using TKeyCode = int32_t;

constexpr TKeyCode kKeyEnter = 13;
constexpr TKeyCode kKeyEscape = 27;
constexpr TKeyCode kKeyTab = 9;
constexpr TKeyCode kKeyBackspace = 8;
constexpr TKeyCode kKeyUp = -128;
constexpr TKeyCode kKeyDown = -127;
constexpr TKeyCode kKeyLeft = -126;
constexpr TKeyCode kKeyRight = -125;
constexpr TKeyCode kKeyPaste = -124;
constexpr TKeyCode kKeyPageUp = -123;
constexpr TKeyCode kKeyPageDown = -122;
constexpr TKeyCode kKeyShift = -121;
constexpr TKeyCode kKeyControl = -120;
constexpr TKeyCode kKeyAlt = -119;
constexpr TKeyCode kKeyDelete = -1;
constexpr TKeyCode kKeyF1 = -100;  // F1 .. F12 = -100 .. -89
constexpr TKeyCode kKeyF12 = -89;

// "Enter", "Escape", "Tab", "Backspace", "Up", "Down", "Left", "Right",
// "Paste", "PageUp", "PageDown", "ShiftKey", "ControlKey", "AltKey",
// "Delete", "F1" .. "F12"; any other code as the one character of that code
// point (empty for a negative code without a name).
TString GetKeyName(TKeyCode key);

}  // namespace TL50
