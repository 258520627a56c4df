// Windows-style window messages. The shell turns SDL's events into these
// (with the usual numeric ids and parameter layouts), so the engine's window
// procedure reads one message model whatever the system underneath.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace TL50 {

// The shell's one window.
using TWindowHandle = SDL_Window*;

struct TShellMessage {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// Message ids.
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_DISPLAYCHANGE = 0x007E;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_XBUTTONDOWN = 0x020B;
constexpr uint32_t WM_XBUTTONUP = 0x020C;
constexpr uint32_t WM_MOUSEHOVER = 0x02A1;
constexpr uint32_t WM_MOUSELEAVE = 0x02A3;
constexpr uint32_t WM_USER = 0x0400;

// WM_ACTIVATE: the low word of wParam; the high word is non-zero when the
// window is minimized.
constexpr uint32_t WA_INACTIVE = 0;
constexpr uint32_t WA_ACTIVE = 1;
constexpr uint32_t WA_CLICKACTIVE = 2;

// Mouse messages: button and key state in the low word of wParam.
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;
constexpr uint32_t MK_MBUTTON = 0x0010;
constexpr uint32_t MK_XBUTTON1 = 0x0020;
constexpr uint32_t MK_XBUTTON2 = 0x0040;

// WM_XBUTTONDOWN/UP: which extra button, in the high word of wParam.
constexpr uint32_t XBUTTON1 = 0x0001;
constexpr uint32_t XBUTTON2 = 0x0002;

// One notch of the wheel.
constexpr int32_t WHEEL_DELTA = 120;

// Hit-test codes (low word of a WM_SETCURSOR lParam).
constexpr uint32_t HTNOWHERE = 0;
constexpr uint32_t HTCLIENT = 1;

// Key message lParam bits.
constexpr intptr_t kKeyExtendedBit = intptr_t(1) << 24;
constexpr intptr_t kKeyAltContextBit = intptr_t(1) << 29;
constexpr intptr_t kKeyPreviousStateBit = intptr_t(1) << 30;
constexpr intptr_t kKeyTransitionBit = intptr_t(1) << 31;

inline uint32_t LowWord(uintptr_t value) { return uint32_t(value & 0xFFFF); }
inline uint32_t HighWord(uintptr_t value) { return uint32_t((value >> 16) & 0xFFFF); }
inline uintptr_t MakeWParam(uint32_t low, uint32_t high) {
  return uintptr_t((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
inline intptr_t MakeLParam(int32_t low, int32_t high) {
  return intptr_t(uint32_t((uint32_t(low) & 0xFFFF) | ((uint32_t(high) & 0xFFFF) << 16)));
}
// The signed wheel delta of a WM_MOUSEWHEEL wParam.
inline int32_t WheelDelta(uintptr_t wParam) { return int16_t(HighWord(wParam)); }

}  // namespace TL50
