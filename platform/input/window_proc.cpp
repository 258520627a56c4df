// The engine's window procedure: messages of the shell's window become input
// events for the game; a few window-level messages are handled here.
#include "platform/input/translate_key.h"
#include "platform/platform_data.h"
#include "core/base/command_line.h"
#include "platform/shell/virtual_keys.h"

namespace TL50 {

namespace {

// A high surrogate waiting for its low half (0 when none).
uint32_t gPendingHighSurrogate = 0;

// Both coordinates are the kCurrentPointerPosition marker, so every event posted below carries
// that marker instead of coordinates taken from lParam.
constexpr TPoint kNow(kCurrentPointerPosition, kCurrentPointerPosition);

// Shift and Control from a mouse message's key-state word.
int32_t MouseModifiers(uintptr_t wParam) { return int32_t((wParam >> 2) & 3); }

}  // namespace

// Only WM_CLOSE, client-area WM_SETCURSOR and WM_USER set *consumed; only WM_SETCURSOR returns 1,
// and every other path returns 0.
intptr_t TPlatformData::WindowProc(TWindowHandle /*window*/, uint32_t message, uintptr_t wParam,
                                   intptr_t lParam, bool* consumed) {
  // Without services no message is handled and *consumed is left untouched.
  if (services == nullptr) return 0;

  // Shift and Control as they are now, and the key's extended bit.
  auto keyModifiers = [&]() {
    int32_t modifiers = 0;
    if (shell->IsKeyDown(VK_CONTROL)) modifiers |= kModifierControl;
    if (shell->IsKeyDown(VK_SHIFT)) modifiers |= kModifierShift;
    // Control and Shift are read from the shell at handling time, while the extended bit comes
    // from this message's lParam.
    if ((lParam & kKeyExtendedBit) != 0) modifiers |= kModifierExtended;
    return modifiers;
  };
  const bool altContext = (lParam & kKeyAltContextBit) != 0;
  // Read once per message; it gates button and wheel messages only, so moves, hover and leave
  // still reach the game.
  const bool blocked = services->IsMouseInputBlocked();
  // A press takes the pointer (and, under a host window, the focus).
  auto pressPointer = [&]() {
    if (hostWindow != 0) shell->FocusWindow();
    shell->CapturePointer(true);
  };

  switch (message) {
    case WM_ACTIVATE:
      // WA_ACTIVE and WA_CLICKACTIVE count as focused; any other value, such as WA_INACTIVE,
      // counts as unfocused.
      SetFocusState(wParam == WA_ACTIVE || wParam == WA_CLICKACTIVE);
      return 0;

    case WM_CLOSE:
      services->StopWindowScriptMovie();
      services->NotifySoundCloseListeners();
      // The movie stops and sound listeners hear of the close before the close event is queued.
      PostEvent(kInputClose, 0, kReadModifiersNow, kNow, true);
      *consumed = true;
      return 0;

    case WM_SETCURSOR:
      // Cursor requests outside the client area are left to the shell, unconsumed.
      if (LowWord(uintptr_t(lParam)) != HTCLIENT) return 0;
      if (shell->HasDevice()) shell->ShowCursor(cursorVisible);
      *consumed = true;
      return 1;

    case WM_DISPLAYCHANGE:
      if (shell->IsWindowed() && !IsWindowedAllowed()) SetFullscreen(true);
      return 0;

    case WM_CHAR: {
      uint32_t codePoint = uint32_t(wParam);
      // A high surrogate waits for its low half; 0xD83D then 0xDE00 gives 0x3D * 1024 + 0x200 +
      // 0x10000 = 0x1F600.
      if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
        gPendingHighSurrogate = codePoint;
        return 0;
      }
      if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
        // A low surrogate with no held high half is dropped.
        if (gPendingHighSurrogate == 0) return 0;
        codePoint = (gPendingHighSurrogate - 0xD800) * 1024 + (codePoint - 0xDC00) + 0x10000;
        gPendingHighSurrogate = 0;
      }
      PostEvent(kInputChar, int32_t(codePoint), keyModifiers(), kNow, false);
      return 0;
    }

    case WM_SYSKEYDOWN:
      if (altContext) {
        if (wParam == uintptr_t(VK_RETURN)) {
          // Alt+Enter toggles only when the shell handles it and the window is not embedded or is
          // in host mode; otherwise it is swallowed.
          if (shell->HandlesAltEnter() && (!embedded || IsHostMode())) {
            // The real state: a host-mode display always reports windowed.
            SetFullscreen(shell->IsWindowed());
            PostEvent(kInputFullscreen, IsFullscreen() ? 1 : 0, kReadModifiersNow, kNow, true);
          }
        } else if (wParam == uintptr_t(VK_F1)) {
          services->ToggleStatsDisplay();
        } else {
          PostKeyEvent(int32_t(wParam), true, keyModifiers() | kModifierAlt, false);
        }
        return 0;
      }
      // A system key without the Alt context bit, such as F10 alone, is handled as an ordinary key
      // press.
      [[fallthrough]];
    case WM_KEYDOWN: {
      const int32_t modifiers = keyModifiers();
      // Insert is the paste key only together with Shift.
      if (wParam == uintptr_t(VK_INSERT) && (modifiers & ~kModifierExtended) != kModifierShift) {
        return 0;
      }
      PostKeyEvent(int32_t(wParam), true, modifiers, false);
      return 0;
    }

    case WM_SYSKEYUP:
      if (altContext) {
        if (wParam != uintptr_t(VK_RETURN) && wParam != uintptr_t(VK_F1)) {
          PostKeyEvent(int32_t(wParam), false, keyModifiers() | kModifierAlt, false);
        }
        return 0;
      }
      [[fallthrough]];
    case WM_KEYUP:
      PostKeyEvent(int32_t(wParam), false, keyModifiers(), false);
      return 0;

    case WM_MOUSEMOVE:
      // MouseModifiers keeps bits 2 and 3 of the key-state word as bits 0 and 1; wParam 0x000C
      // gives 3.
      PostEvent(kInputMove, 0, MouseModifiers(wParam), kNow, false);
      // Tracking is requested again on each move until the shell's call returns true; hover resets
      // its flag below and leave resets both.
      if (!hoverTracking) hoverTracking = shell->TrackMouseHover();
      if (!leaveTracking) leaveTracking = shell->TrackMouseLeave();
      return 0;

    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (blocked) return 0;
      pressPointer();
      PostEvent(kInputLeftDown, 0, MouseModifiers(wParam), kNow, false);
      return 0;

    case WM_LBUTTONUP:
      if (blocked) return 0;
      shell->CapturePointer(false);
      PostEvent(kInputLeftUp, 0, MouseModifiers(wParam), kNow, false);
      return 0;

    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      if (blocked) return 0;
      pressPointer();
      PostEvent(kInputOtherButton, kButtonRightDown, MouseModifiers(wParam), kNow, false);
      return 0;

    case WM_RBUTTONUP:
      if (blocked) return 0;
      shell->CapturePointer(false);
      PostEvent(kInputOtherButton, kButtonRightUp, MouseModifiers(wParam), kNow, false);
      return 0;

    case WM_MBUTTONDOWN:
      if (blocked) return 0;
      pressPointer();
      PostEvent(kInputOtherButton, kButtonMiddleDown, MouseModifiers(wParam), kNow, false);
      return 0;

    case WM_MBUTTONUP:
      if (blocked) return 0;
      shell->CapturePointer(false);
      PostEvent(kInputOtherButton, kButtonMiddleUp, MouseModifiers(wParam), kNow, false);
      return 0;

    case WM_MOUSEWHEEL:
      if (blocked) return 0;
      // Only the sign of the wheel delta counts: positive is away, zero or negative is towards.
      PostEvent(kInputOtherButton, WheelDelta(wParam) > 0 ? kWheelAway : kWheelTowards,
                MouseModifiers(wParam), kNow, false);
      return 0;

    case WM_XBUTTONDOWN:
      if (blocked) return 0;
      pressPointer();
      // XBUTTON1 is checked first; Shift and Control are read at handling time rather than from
      // wParam.
      if ((LowWord(wParam) & MK_XBUTTON1) != 0) {
        PostEvent(kInputOtherButton, kButtonExtra1Down, kReadModifiersNow, kNow, false);
      } else if ((LowWord(wParam) & MK_XBUTTON2) != 0) {
        PostEvent(kInputOtherButton, kButtonExtra2Down, kReadModifiersNow, kNow, false);
      }
      return 0;

    case WM_MOUSEHOVER:
      // Hover tracking fires once, so it is armed again here to report later hovers.
      hoverTracking = shell->TrackMouseHover();
      PostEvent(kInputHover, 0, kReadModifiersNow, kNow, false);
      return 0;

    case WM_MOUSELEAVE:
      PostEvent(kInputLeave, 0, 0, kNow, false);
      hoverTracking = false;
      leaveTracking = false;
      return 0;

    case WM_USER:
      // The message's wParam is stored, truncated to 32 bits, as the game-state integer
      // "windowmessage".
      services->SetGameStateInt("windowmessage", int32_t(intptr_t(wParam)));
      *consumed = true;
      return 0;

    default:
      return 0;
  }
}

}  // namespace TL50
