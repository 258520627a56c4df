// The shell's message queue and main loop, and the turning of SDL's events
// into window messages.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "core/base/debug_log.h"

#include "platform/shell/sdl_keys.h"
#include "platform/shell/shell.h"
#include "platform/shell/virtual_keys.h"
#include "platform/shell/x11_window.h"

namespace TL50 {

namespace {

// A UTF-8 text as UTF-16 code units; malformed bytes are skipped.
void AppendUtf16(const char* text, std::vector<uint16_t>* units) {
  // Reads the bytes as unsigned so that the lead-byte masks and the comparison with 0x80 work even
  // where char is signed.
  const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
  while (*at != 0) {
    uint32_t codePoint = 0;
    int extra = 0;
    // The lead byte gives the first payload bits and how many continuation bytes follow. For
    // example, 0xE2 matches 0xE0 under the 0xF0 mask, which keeps payload 0x02 and expects two
    // more bytes.
    if (*at < 0x80) {
      codePoint = *at;
    } else if ((*at & 0xE0) == 0xC0) {
      codePoint = *at & 0x1F;
      extra = 1;
    } else if ((*at & 0xF0) == 0xE0) {
      codePoint = *at & 0x0F;
      extra = 2;
    } else if ((*at & 0xF8) == 0xF0) {
      codePoint = *at & 0x07;
      extra = 3;
    } else {
      // A stray continuation byte or a lead of 0xF8 or above is dropped one byte at a time.
      ++at;
      continue;
    }
    ++at;
    bool complete = true;
    // On a byte that is not a continuation, the break skips the ++at, so that byte is read again
    // as the start of the next character. The terminating zero also fails the test, so a sequence
    // cut off at the end stops there.
    for (int i = 0; i < extra; ++i, ++at) {
      if ((*at & 0xC0) != 0x80) {
        complete = false;
        break;
      }
      codePoint = (codePoint << 6) | (*at & 0x3F);
    }
    // Surrogate code points and values above U+10FFFF give no units.
    if (!complete || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
      continue;
    }
    // Splits into a surrogate pair. For example, U+1F600 minus 0x10000 is 0xF600, which gives
    // 0xD800 + 0x3D = 0xD83D, then 0xDC00 + 0x200 = 0xDE00.
    if (codePoint >= 0x10000) {
      codePoint -= 0x10000;
      units->push_back(uint16_t(0xD800 + (codePoint >> 10)));
      units->push_back(uint16_t(0xDC00 + (codePoint & 0x3FF)));
    } else {
      units->push_back(uint16_t(codePoint));
    }
  }
}

// The character a key-down gives that SDL's text input leaves out (Enter,
// Escape, Tab, Backspace and Control with a letter); 0 for none.
uint32_t ControlCharacter(int32_t virtualKey, bool control) {
  // With Control held, Enter gives 10 rather than 13, Tab gives nothing and Backspace gives 127.
  switch (virtualKey) {
    case VK_RETURN: return control ? 10 : 13;
    case VK_ESCAPE: return 27;
    case VK_TAB: return control ? 0 : 9;
    case VK_BACK: return control ? 127 : 8;
    default: break;
  }
  // Control with a letter gives 1 to 26. For example, Control+C ('C' is 0x43) gives 3.
  if (control && virtualKey >= 'A' && virtualKey <= 'Z') return uint32_t(virtualKey - 'A' + 1);
  return 0;
}

}  // namespace

// Appends to the shell's own queue with no thread check. The translators below call it while
// PeekMessage pumps SDL, and PostMessage calls it only after checking the thread.
void TShell::Queue(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  TShellMessage entry;
  entry.message = message;
  entry.wParam = wParam;
  entry.lParam = lParam;
  mQueue.push_back(entry);
}

// Once the shell is started, a posted message travels through SDL's event queue as a user event of
// mPostedEventType, with wParam and lParam carried as pointers. SDL_PushEvent may be called from
// any thread, and TranslateEvent turns the event back into a queued message.
void TShell::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (mInitialised) {
    SDL_Event event;
    SDL_zero(event);
    event.type = mPostedEventType;
    event.user.windowID = mWindowId;
    event.user.code = int32_t(message);
    event.user.data1 = reinterpret_cast<void*>(wParam);
    event.user.data2 = reinterpret_cast<void*>(lParam);
    if (SDL_PushEvent(&event) >= 0) return;
  }
  // The shell's own queue belongs to the main thread.
  if (std::this_thread::get_id() != mMainThread) {
    WriteLogLine(TString::Format("TShell::PostMessage: message 0x%x from another thread dropped (%s)", message,
                                 mInitialised ? SDL_GetError() : "the shell is not started"));
    return;
  }
  Queue(message, wParam, lParam);
}

void TShell::SetHostMessages(bool on) {
  mHostMessages = on;
  // Before SDL is started the setting is only recorded. Once started, SDL drops system window
  // events unless they are enabled, so ReadHostWindowMessage sees none.
  if (mSdlStarted) SDL_EventState(SDL_SYSWMEVENT, on ? SDL_ENABLE : SDL_IGNORE);
}

// The code goes through intptr_t so that a negative value is sign-extended and comes back intact
// through RunMessageLoop's int(intptr_t) cast.
void TShell::PostQuitMessage(int32_t code) { PostMessage(WM_QUIT, uintptr_t(intptr_t(code)), 0); }

bool TShell::PeekMessage(TShellMessage* message, bool remove) {
  // SDL is pumped one event at a time and only while the queue is empty, because a single event
  // can queue several messages, such as a key-down and its WM_CHAR.
  if (mInitialised) {
    SDL_Event event;
    while (mQueue.empty() && SDL_PollEvent(&event)) TranslateEvent(event);
  }
  if (!mQueue.empty()) {
    *message = mQueue.front();
    if (remove) mQueue.pop_front();
    return true;
  }
  // Order of sources: queued messages, then a due timer, then a due hover. With remove false the
  // message stays, so a peek followed by a take returns the same one.
  if (TakeDueTimer(message, remove)) return true;
  if (TakeDueHover(message, remove)) return true;
  return false;
}

intptr_t TShell::DispatchMessage(const TShellMessage& message) {
  // The window procedure goes first; setting noFurtherProcessing returns its result and skips the
  // shell's Escape and Pause handling.
  if (mMsgProc != nullptr) {
    bool noFurtherProcessing = false;
    const intptr_t result = mMsgProc(mWindow, message.message, message.wParam, message.lParam,
                                     &noFurtherProcessing, mMsgProcContext);
    if (noFurtherProcessing) return result;
  }
  // The shell's own handling. It never closes the window or toggles full
  // screen by itself.
  if (message.message == WM_KEYDOWN) {
    // Escape becomes a WM_CLOSE dispatched at once through the same path, not queued.
    if (message.wParam == uintptr_t(VK_ESCAPE) && mEscapeCloses) {
      TShellMessage close;
      close.message = WM_CLOSE;
      return DispatchMessage(close);
    }
    if (message.wParam == uintptr_t(VK_PAUSE) && mPauseToggles) mTimePaused = !mTimePaused;
  }
  return 0;
}

int TShell::RunMessageLoop() {
  // Refuses to run nested inside a window-procedure callback or inside a running loop.
  if (mInsideCallback > 0 || mInsideLoop) {
    mExitCode = kShellExitReentered;
    return mExitCode;
  }
  if (!mInitialised || mWindow == nullptr) {
    mExitCode = kShellExitNotReady;
    return mExitCode;
  }
  // With no device yet, one is created from default settings before the loop starts.
  if (!mHasDevice) CreateDeviceFromSettings(TDeviceSettings());
  if (!mHasDevice) {
    mExitCode = kShellExitNoDevice;
    return mExitCode;
  }
  mInsideLoop = true;
  TShellMessage message;
  message.message = WM_NULL;
  while (message.message != WM_QUIT) {
    int read = 0;
    // Any message other than WM_TIMER breaks back to the outer loop, which goes on draining, so
    // all input is read before the idle render. Two WM_TIMERs in a row force a frame before the
    // next peek, so a stream of due timers cannot hold frames back.
    for (;;) {
      if (read == 2) {
        if (!mIconic) Render3DEnvironment();
        break;
      }
      // The hook runs before every peek.
      if (mLoopHook != nullptr) mLoopHook(mLoopHookContext);
      if (!PeekMessage(&message, true)) {
        // Clearing the message keeps the outer loop going after an empty peek.
        message.message = WM_NULL;
        RenderOrWait();
        break;
      }
      if (message.message == WM_QUIT) {
        // The quit's code becomes the program's exit code (the first one
        // that is not 0 stays).
        if (mExitCode == 0) mExitCode = int(intptr_t(message.wParam));
        break;
      }
      DispatchMessage(message);
      ++read;
      if (message.message != WM_TIMER) break;
    }
  }
  mInsideLoop = false;
  return 0;
}

void TShell::RenderOrWait() {
  if (mIconic) {
    WaitForMessage();
  } else {
    Render3DEnvironment();
  }
}

void TShell::WaitForMessage() {
  const uint64_t now = GetClockMs();
  // Sleeps until the earliest of the idle limit, the next timer or the end of an armed hover, so
  // these still fire while iconic. For example, a timer due at 1030 and a hover ending at 1040 put
  // wake at 1030 at the latest.
  uint64_t wake = now + kIdleWaitMs;
  for (const TTimer& timer : mTimers) wake = std::min(wake, timer.dueMs);
  if (mHoverArmed && mPointerInside) wake = std::min(wake, mHoverStartMs + mHoverMs);
  // Something is already due, so the next peek takes it without waiting.
  if (wake <= now) return;
  const uint32_t timeout = uint32_t(wake - now);
  if (mIdleWait != nullptr) {
    mIdleWait(timeout, mIdleWaitContext);
  } else {
    // With a null event, SDL_WaitEventTimeout returns when an event arrives without removing it
    // from SDL's queue.
    SDL_WaitEventTimeout(nullptr, int(timeout));
  }
}

void TShell::SetIconic(bool iconic) {
  if (iconic == mIconic) return;
  mIconic = iconic;
  // The time away is no frame time: the first frame back starts afresh.
  if (!iconic) mLastFrameCounter = 0;
  // A window out of sight has no pointer over it.
  if (iconic && mPointerInside) {
    mPointerInside = false;
    if (mLeaveArmed) {
      mLeaveArmed = false;
      mHoverArmed = false;
      Queue(WM_MOUSELEAVE, 0, 0);
    }
  }
}

void TShell::SetTimer(uint32_t id, uint32_t intervalMs) {
  // Setting an id again replaces its timer, so each id has at most one entry; the first firing is
  // intervalMs from now.
  KillTimer(id);
  mTimers.push_back(TTimer{id, intervalMs, GetClockMs() + intervalMs});
}

void TShell::KillTimer(uint32_t id) {
  for (size_t i = 0; i < mTimers.size(); ++i) {
    if (mTimers[i].id == id) {
      mTimers.erase(mTimers.begin() + long(i));
      return;
    }
  }
}

bool TShell::TakeDueTimer(TShellMessage* message, bool remove) {
  const uint64_t now = GetClockMs();
  // The first due timer in list order wins.
  for (TTimer& timer : mTimers) {
    if (now < timer.dueMs) continue;
    message->message = WM_TIMER;
    message->wParam = timer.id;
    message->lParam = 0;
    // Rescheduling counts from now, not from the old due time, so late ticks do not pile up. For
    // example, a timer due at 1000 with interval 100 that is taken at 1250 gives one message and
    // next comes due at 1350.
    if (remove) timer.dueMs = now + timer.intervalMs;
    return true;
  }
  return false;
}

bool TShell::TrackMouseHover(uint32_t hoverMs) {
  if (mWindow == nullptr) return false;
  // Arms a single WM_MOUSEHOVER, timed from now at the current pointer position; taking it disarms
  // it.
  mHoverArmed = true;
  mHoverMs = hoverMs;
  mHoverStartMs = GetClockMs();
  mHoverX = mPointerX;
  mHoverY = mPointerY;
  return true;
}

bool TShell::TrackMouseLeave() {
  if (mWindow == nullptr) return false;
  mLeaveArmed = true;
  // When the pointer is already outside, the leave message is queued at once and both kinds of
  // tracking end.
  if (!mPointerInside) {
    mLeaveArmed = false;
    mHoverArmed = false;
    Queue(WM_MOUSELEAVE, 0, 0);
  }
  return true;
}

bool TShell::TakeDueHover(TShellMessage* message, bool remove) {
  if (!mHoverArmed || !mPointerInside || GetClockMs() - mHoverStartMs < mHoverMs) return false;
  message->message = WM_MOUSEHOVER;
  message->wParam = MouseKeyState();
  message->lParam = MakeLParam(mPointerX, mPointerY);
  if (remove) mHoverArmed = false;
  return true;
}

uintptr_t TShell::MouseKeyState() const {
  // mButtons holds the MK_ button flags kept by TranslateMouseButton; Shift and Control are added
  // from the modifiers.
  uintptr_t state = mButtons;
  if (mKeyMods & KMOD_SHIFT) state |= MK_SHIFT;
  if (IsControlHeld()) state |= MK_CONTROL;
  return state;
}

void TShell::SetPointer(int32_t x, int32_t y) {
  mPointerX = x;
  mPointerY = y;
  int width = 0;
  int height = 0;
  if (mWindow != nullptr) SDL_GetWindowSize(mWindow, &width, &height);
  // With no window, width and height stay 0 and the pointer counts as outside.
  mPointerInside = x >= 0 && y >= 0 && x < width && y < height;
  // Moving out of the hover rectangle starts the rest over.
  if (mHoverArmed && (std::abs(x - mHoverX) > kHoverRectSize / 2 ||
                      std::abs(y - mHoverY) > kHoverRectSize / 2)) {
    mHoverStartMs = GetClockMs();
    mHoverX = x;
    mHoverY = y;
  }
}

void TShell::TranslateEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // A request from outside (a signal, the session ending): like the close
      // box, the game decides.
      Queue(WM_CLOSE, 0, 0);
      // Returns without the posted-type check below, as does every case of the switch.
      return;
    case SDL_DISPLAYEVENT:
      Queue(WM_DISPLAYCHANGE, 0, 0);
      return;
    case SDL_KEYMAPCHANGED:
      mRightAltIsAltGr = RightAltIsLevel3Shift(mWindow);
      return;
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(event);
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(event);
      return;
    case SDL_TEXTINPUT:
      TranslateText(event.text.text);
      return;
    case SDL_MOUSEMOTION:
      SetPointer(event.motion.x, event.motion.y);
      Queue(WM_MOUSEMOVE, MouseKeyState(), MakeLParam(mPointerX, mPointerY));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TranslateMouseButton(event);
      return;
    case SDL_MOUSEWHEEL: {
      int32_t notches = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0) return;
      // Each notch becomes WHEEL_DELTA in the high word. For example, y = -2 gives -240, stored as
      // 0xFF10 and read back by WheelDelta as -240.
      Queue(WM_MOUSEWHEEL, MakeWParam(uint32_t(MouseKeyState()), uint32_t(notches * WHEEL_DELTA)),
            MakeLParam(mPointerX, mPointerY));
      return;
    }
    case SDL_SYSWMEVENT: {
      uintptr_t wParam = 0;
      intptr_t lParam = 0;
      // A host message is reposted rather than queued, so it comes back later through the posted
      // user event.
      if (ReadHostWindowMessage(event, mWindow, &wParam, &lParam)) PostMessage(WM_USER, wParam, lParam);
      return;
    }
    default:
      break;
  }
  // The posted type is known only at run time, so it is tested after the switch; the zero test
  // keeps an unregistered type from matching.
  if (event.type == mPostedEventType && mPostedEventType != 0) {
    Queue(uint32_t(event.user.code), reinterpret_cast<uintptr_t>(event.user.data1),
          reinterpret_cast<intptr_t>(event.user.data2));
  }
}

void TShell::TranslateWindowEvent(const SDL_Event& event) {
  // Events with window id 0 are taken as well as those for the shell's own window.
  if (event.window.windowID != mWindowId && event.window.windowID != 0) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      Queue(WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      Queue(WM_ACTIVATE, WA_ACTIVE, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Queue(WM_ACTIVATE, WA_INACTIVE, 0);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      SetIconic(true);
      // Minimizing also reports deactivation, with the high word set as WM_ACTIVATE's layout gives
      // for a minimized window.
      Queue(WM_ACTIVATE, MakeWParam(WA_INACTIVE, 1), 0);
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      SetIconic(true);
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      SetIconic(false);
      break;
    case SDL_WINDOWEVENT_ENTER:
      mPointerInside = true;
      // The lParam carries the hit-test code HTCLIENT in the low word and WM_MOUSEMOVE in the high
      // word.
      Queue(WM_SETCURSOR, reinterpret_cast<uintptr_t>(mWindow),
            MakeLParam(int32_t(HTCLIENT), int32_t(WM_MOUSEMOVE)));
      break;
    case SDL_WINDOWEVENT_LEAVE:
      mPointerInside = false;
      if (mLeaveArmed) {
        mLeaveArmed = false;
        mHoverArmed = false;
        Queue(WM_MOUSELEAVE, 0, 0);
      }
      break;
    default:
      break;
  }
}

void TShell::TranslateMouseButton(const SDL_Event& event) {
  const SDL_MouseButtonEvent& button = event.button;
  if (button.windowID != mWindowId && button.windowID != 0) return;
  SetPointer(button.x, button.y);
  const bool down = event.type == SDL_MOUSEBUTTONDOWN;
  // SDL counts clicks in a run and even counts are double-clicks, so a triple click gives down,
  // double-click, down.
  const bool doubleClick = down && button.clicks >= 2 && button.clicks % 2 == 0;
  uint32_t flag = 0;
  uint32_t message = 0;
  uint32_t extraButton = 0;
  switch (button.button) {
    case SDL_BUTTON_LEFT:
      flag = MK_LBUTTON;
      message = down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
      break;
    case SDL_BUTTON_RIGHT:
      flag = MK_RBUTTON;
      message = down ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
      break;
    case SDL_BUTTON_MIDDLE:
      flag = MK_MBUTTON;
      message = down ? (doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
      break;
    case SDL_BUTTON_X1:
      flag = MK_XBUTTON1;
      extraButton = XBUTTON1;
      message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
      break;
    case SDL_BUTTON_X2:
      flag = MK_XBUTTON2;
      extraButton = XBUTTON2;
      message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
      break;
    default:
      return;
  }
  if (down) {
    mButtons |= flag;
  } else {
    mButtons &= ~flag;
    // Capture is released when the last held button goes up.
    if (mButtons == 0 && mCaptured) CapturePointer(false);
  }
  // The key state is read after mButtons changes, so a down message includes its own button and an
  // up message leaves it out.
  Queue(message, MakeWParam(uint32_t(MouseKeyState()), extraButton),
        MakeLParam(mPointerX, mPointerY));
}

void TShell::TranslateKey(const SDL_Event& event) {
  const SDL_KeyboardEvent& key = event.key;
  if (key.windowID != mWindowId && key.windowID != 0) return;
  // Stored first so that the Control test for WM_CHAR and MouseKeyState's Shift test see this
  // event's modifiers.
  mKeyMods = key.keysym.mod;
  const bool down = event.type == SDL_KEYDOWN;
  const bool rightAlt = key.keysym.scancode == SDL_SCANCODE_RALT;
  // The layout may have changed since the last look.
  if (rightAlt && down && key.repeat == 0) mRightAltIsAltGr = RightAltIsLevel3Shift(mWindow);
  bool extended = false;
  const int32_t virtualKey = VirtualKeyFromSdl(key.keysym, &extended);
  // Keys with no virtual key give no message.
  if (virtualKey == 0) return;
  const bool alt = IsAltHeld();
  const bool control = IsControlHeld();
  const bool altGrKey =
      rightAlt && (mRightAltRole == TRightAlt::kAltGr ||
                   (mRightAltRole == TRightAlt::kFromLayout && mRightAltIsAltGr));
  // Keys pressed with Alt (and not Control), F10 and Alt itself are system
  // keys; the Alt context bit says Alt is held. AltGr is Control and Alt at
  // once, so its keys (and AltGr itself) are plain keys.
  const bool system = (alt && !control) || virtualKey == VK_F10 ||
                      (virtualKey == VK_MENU && !altGrKey);
  // Repeat count 1 in the low bits. For example, a first press of an extended key as a system key
  // with Alt held gives 1 plus bits 24 and 29.
  intptr_t lParam = 1;
  if (extended) lParam |= kKeyExtendedBit;
  if (system && alt) lParam |= kKeyAltContextBit;
  // The previous-state bit is set on auto-repeats and on every release; the transition bit only on
  // release.
  if (!down || key.repeat != 0) lParam |= kKeyPreviousStateBit;
  if (!down) lParam |= kKeyTransitionBit;
  const uint32_t message =
      down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  Queue(message, uintptr_t(virtualKey), lParam);
  if (down && !(alt && !control)) {
    // Control characters come from the Control keys only, not from AltGr.
    const uint32_t character = ControlCharacter(virtualKey, (mKeyMods & KMOD_CTRL) != 0);
    // The WM_CHAR reuses the key message's lParam.
    if (character != 0) Queue(WM_CHAR, character, lParam);
  }
}

void TShell::TranslateText(const char* utf8) {
  // Alt with a key makes a system character, which is not text; AltGr and
  // Control+Alt still type.
  if (IsAltHeld() && !IsControlHeld()) return;
  std::vector<uint16_t> units;
  AppendUtf16(utf8, &units);
  // Each UTF-16 unit is its own WM_CHAR with lParam 1, so a character beyond U+FFFF arrives as two
  // messages, high surrogate first.
  for (const uint16_t unit : units) Queue(WM_CHAR, unit, 1);
}

}  // namespace TL50
