// The input record: one mouse, key, character or window event, built by the
// platform's window procedure and dispatched by the window manager.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/rect.h"

namespace TL50 {

// Event kinds.
constexpr int32_t kInputClose = 0;          // the window's close was asked for
constexpr int32_t kInputLeftDown = 1;       // also a double-click
constexpr int32_t kInputOtherButton = 2;    // code: a kButton... value below
constexpr int32_t kInputLeftUp = 3;
constexpr int32_t kInputMove = 4;
constexpr int32_t kInputLeave = 5;          // the pointer left the window
constexpr int32_t kInputHover = 6;
constexpr int32_t kInputKeyDown = 7;        // code: TKeyCode
constexpr int32_t kInputKeyUp = 8;          // code: TKeyCode
constexpr int32_t kInputChar = 9;           // code: Unicode code point
constexpr int32_t kInputActivate = 12;      // code: 1 active, 0 inactive
constexpr int32_t kInputFullscreen = 13;    // code: 1 full screen, 0 windowed

// The kinds that carry a pointer position: buttons, moves and hovers.
inline bool IsPointerKind(int32_t kind) {
  return kind == kInputLeftDown || kind == kInputOtherButton || kind == kInputLeftUp || kind == kInputMove ||
         kind == kInputHover;
}

// Codes of kInputOtherButton.
constexpr int32_t kButtonRightUp = 0;
constexpr int32_t kButtonRightDown = 1;
constexpr int32_t kButtonMiddleUp = 2;
constexpr int32_t kButtonMiddleDown = 3;
constexpr int32_t kButtonExtra1Down = 4;
constexpr int32_t kButtonExtra2Down = 5;
constexpr int32_t kWheelAway = 6;           // a positive wheel delta
constexpr int32_t kWheelTowards = 7;        // a delta of 0 or less

// Modifier bits.
constexpr int32_t kModifierShift = 1;
constexpr int32_t kModifierControl = 2;
constexpr int32_t kModifierAlt = 4;
constexpr int32_t kModifierExtended = 8;

struct TInputEvent {
  int32_t kind = 0;
  int32_t code = 0;       // button or wheel code, key code or code point, flag
  TPoint point;           // game-area pixels
  int32_t modifiers = 0;  // kModifier... bits
  std::shared_ptr<void> payload;  // empty for events the platform builds
};

}  // namespace TL50
