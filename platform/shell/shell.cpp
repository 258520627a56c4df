#include "platform/shell/shell.h"

#include <SDL2/SDL.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/base/debug_log.h"
#include "platform/shell/virtual_keys.h"
#include "platform/shell/x11_window.h"

namespace TL50 {

namespace {

// Drivers that open no window anyone can see.
constexpr const char* kHeadlessVideoDrivers[] = {"offscreen", "dummy"};

// Whether a list of driver names separated by commas names this one.
bool NamesDriver(const char* list, const char* driver) {
  if (list == nullptr) return false;
  const std::string text = list;
  size_t from = 0;
  while (from <= text.size()) {
    size_t comma = text.find(',', from);
    if (comma == std::string::npos) comma = text.size();
    if (strcasecmp(text.substr(from, comma - from).c_str(), driver) == 0) return true;
    from = comma + 1;
  }
  return false;
}

}  // namespace

bool IsRefusedVideoDriver(const char* current, const char* requested) {
  if (current == nullptr) return false;
  for (const char* driver : kHeadlessVideoDrivers) {
    if (strcasecmp(current, driver) == 0) return !NamesDriver(requested, driver);
  }
  return false;
}

std::string NoDisplayMessage(const char* display, const char* waylandDisplay,
                             const char* driver) {
  const auto named = [](const char* value) { return value != nullptr && value[0] != '\0'; };
  std::string message;
  if (named(display)) {
    message = std::string("Cannot open display ") + display;
  } else if (named(waylandDisplay)) {
    message = std::string("Cannot open Wayland display ") + waylandDisplay;
  } else {
    message = "No display to open a window on (DISPLAY is not set)";
  }
  message += "; SDL_VIDEODRIVER=";
  message += driver != nullptr ? driver : "offscreen";
  message += " runs without one.";
  return message;
}

TShell& TShell::GetInstance() {
  static TShell shell;
  return shell;
}

TShell::TShell() = default;

// The process is ending. The context goes, so the driver's worker threads
// have stopped before anything at exit looks at the process; SDL stays up
// (its display connection ends with the process), and no engine callback is
// called, as the engine may be gone already.
TShell::~TShell() {
  if (mContext != nullptr && mWindow == nullptr) SDL_GL_DeleteContext(mContext);
}

bool TShell::Init() {
  if (mInitialised) return true;
  // SDL and the OpenGL context stay for the rest of the process once made:
  // a later session (after Shutdown) takes them up again.
  if (!mSdlStarted) {
    // Closing the window is the game's decision: SDL must not turn it into
    // a quit. A click that activates the window is still a click.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The engine decides what SIGINT and SIGTERM do.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!StartVideo()) {
      mExitCode = kShellExitNotReady;
      return false;
    }
    // After SDL's own handler, which would pass an X error on to Xlib's
    // default: that one ends the process.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) InstallX11ErrorLog();
    mPostedEventType = SDL_RegisterEvents(1);
    mSdlStarted = true;
  }
  SDL_EventState(SDL_SYSWMEVENT, mHostMessages ? SDL_ENABLE : SDL_IGNORE);
  mMainThread = std::this_thread::get_id();
  mInitialised = true;
  mExitCode = 0;
  return true;
}

bool TShell::StartVideo() {
  // A display that is named but does not answer at once (an X server busy
  // under load) gets a few more tries before the game says there is none.
  constexpr int kDisplayTries = 4;
  constexpr uint32_t kDisplayRetryMs = 250;
  for (int attempt = 1;; ++attempt) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
      WriteLogLine(TString::Format("TShell::Init: SDL could not start: %s", SDL_GetError()));
      std::fprintf(stderr, "Cannot open a window: %s\n", SDL_GetError());
      return false;
    }
    // Without a display SDL falls back to a driver that shows nothing, and
    // the game would run unseen.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!IsRefusedVideoDriver(driver, SDL_getenv("SDL_VIDEODRIVER"))) return true;
    const char* display = SDL_getenv("DISPLAY");
    const bool displayNamed = display != nullptr && display[0] != '\0';
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    if (displayNamed && attempt < kDisplayTries) {
      WriteLogLine(TString::Format("TShell::Init: display %s did not answer (SDL chose the %s video "
                                   "driver); trying again",
                                   display, driver));
      SDL_Delay(kDisplayRetryMs);
      continue;
    }
    WriteLogLine(TString::Format("TShell::Init: no display (SDL chose the %s video driver)", driver));
    const std::string message = NoDisplayMessage(display, SDL_getenv("WAYLAND_DISPLAY"), driver);
    std::fprintf(stderr, "%s\n", message.c_str());
    return false;
  }
}

void TShell::SetHotkeyHandling(bool altEnterTogglesFullscreen, bool escapeCloses,
                               bool pauseToggles) {
  mAltEnterToggles = altEnterTogglesFullscreen;
  mEscapeCloses = escapeCloses;
  mPauseToggles = pauseToggles;
}

void TShell::SetCursorSettings(bool showInFullscreen, bool clipInFullscreen) {
  mShowCursorFullscreen = showInFullscreen;
  mClipCursorFullscreen = clipInFullscreen;
  ApplyGrabs();
}

void TShell::SetShortcutKeySettings(bool allowWhenFullscreen, bool allowWhenWindowed) {
  mShortcutsFullscreen = allowWhenFullscreen;
  mShortcutsWindowed = allowWhenWindowed;
  ApplyGrabs();
}

void TShell::ApplyGrabs() {
  if (mWindow == nullptr || !mHasDevice) return;
  const bool fullscreen = !mSettings.windowed;
  SDL_SetWindowMouseGrab(mWindow, fullscreen && mClipCursorFullscreen ? SDL_TRUE : SDL_FALSE);
  const bool allowShortcuts = fullscreen ? mShortcutsFullscreen : mShortcutsWindowed;
  SDL_SetWindowKeyboardGrab(mWindow, allowShortcuts ? SDL_FALSE : SDL_TRUE);
  if (fullscreen && !mShowCursorFullscreen) SDL_ShowCursor(SDL_DISABLE);
}

void TShell::SetCallbackDeviceAcceptable(TDeviceAcceptableCallback callback, void* context) {
  mAcceptable = callback;
  mAcceptableContext = context;
}
void TShell::SetCallbackDeviceChanging(TDeviceSettingsCallback callback, void* context) {
  mChanging = callback;
  mChangingContext = context;
}
void TShell::SetCallbackDeviceCreated(TDeviceCreatedCallback callback, void* context) {
  mCreated = callback;
  mCreatedContext = context;
}
void TShell::SetCallbackDeviceReset(TDeviceResetCallback callback, void* context) {
  mReset = callback;
  mResetContext = context;
}
void TShell::SetCallbackDeviceLost(TDeviceLostCallback callback, void* context) {
  mLost = callback;
  mLostContext = context;
}
void TShell::SetCallbackDeviceDestroyed(TDeviceDestroyedCallback callback, void* context) {
  mDestroyed = callback;
  mDestroyedContext = context;
}
void TShell::SetCallbackFrameMove(TFrameMoveCallback callback, void* context) {
  mFrameMove = callback;
  mFrameMoveContext = context;
}
void TShell::SetCallbackFrameRender(TFrameRenderCallback callback, void* context) {
  mFrameRender = callback;
  mFrameRenderContext = context;
}
void TShell::SetCallbackMsgProc(TWindowMessageCallback callback, void* context) {
  mMsgProc = callback;
  mMsgProcContext = context;
}
void TShell::SetLoopHook(TShellHook hook, void* context) {
  mLoopHook = hook;
  mLoopHookContext = context;
}
void TShell::SetDeviceMarkedLostHook(TShellHook hook, void* context) {
  mMarkedLostHook = hook;
  mMarkedLostContext = context;
}
void TShell::SetShutdownHook(TShellHook hook, void* context) {
  mShutdownHook = hook;
  mShutdownContext = context;
}

void TShell::SetClock(TShellClock clock) { mClock = clock; }

void TShell::SetIdleWait(TShellIdleWait wait, void* context) {
  mIdleWait = wait;
  mIdleWaitContext = context;
}

uint64_t TShell::GetClockMs() const { return mClock != nullptr ? mClock() : SDL_GetTicks64(); }

bool TShell::CreateWindow(const char* title) {
  if (!mInitialised) return false;
  if (mWindow != nullptr) return true;
  // The device's first mode sets the real size and shows the window. Its
  // framebuffer has the depth and stencil buffers that let the device draw
  // straight into it (the visual is chosen here).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  mWindow = SDL_CreateWindow(title != nullptr ? title : "", SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, 640, 480,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (mWindow == nullptr) {
    WriteLogLine(TString::Format("TShell::CreateWindow: %s", SDL_GetError()));
    return false;
  }
  mWindowId = SDL_GetWindowID(mWindow);
  mRightAltIsAltGr = RightAltIsLevel3Shift(mWindow);
  SDL_StartTextInput();
  return true;
}

uint64_t TShell::GetNativeWindowId() const { return X11WindowId(mWindow); }

int32_t TShell::GetWindowWidth() const {
  if (mHasDevice) return mDevice->GetBackBufferWidth();
  int width = 0;
  if (mWindow != nullptr) SDL_GetWindowSize(mWindow, &width, nullptr);
  return width;
}

int32_t TShell::GetWindowHeight() const {
  if (mHasDevice) return mDevice->GetBackBufferHeight();
  int height = 0;
  if (mWindow != nullptr) SDL_GetWindowSize(mWindow, nullptr, &height);
  return height;
}

int32_t TShell::GetAdapterCount() const {
  if (!mInitialised) return 0;
  const int count = SDL_GetNumVideoDisplays();
  return count > 0 ? count : 0;
}

bool TShell::GetDesktopResolution(int32_t adapter, int32_t* width, int32_t* height) const {
  *width = 0;
  *height = 0;
  if (!mInitialised) return false;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(adapter, &mode) != 0) return false;
  *width = mode.w;
  *height = mode.h;
  return true;
}

TPoint WindowToBackBuffer(TPoint windowPoint, int32_t windowWidth, int32_t windowHeight,
                          int32_t backBufferWidth, int32_t backBufferHeight) {
  if (windowWidth <= 0 || windowHeight <= 0) return windowPoint;
  auto scale = [](int32_t value, int32_t to, int32_t from) {
    const int64_t product = int64_t(value) * to;
    int64_t quotient = product / from;
    if (product % from != 0 && product < 0) --quotient;
    return int32_t(quotient);
  };
  return TPoint(scale(windowPoint.x, backBufferWidth, windowWidth),
                scale(windowPoint.y, backBufferHeight, windowHeight));
}

TPoint TShell::GetPointerPosition() const {
  const TPoint pointer(mPointerX, mPointerY);
  if (!mHasDevice || mWindow == nullptr) return pointer;
  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GetWindowSize(mWindow, &windowWidth, &windowHeight);
  return WindowToBackBuffer(pointer, windowWidth, windowHeight, mDevice->GetBackBufferWidth(),
                            mDevice->GetBackBufferHeight());
}

bool TShell::IsAltGrHeld() const {
  if ((mKeyMods & KMOD_RALT) == 0) return false;
  switch (mRightAltRole) {
    case TRightAlt::kAlt: return false;
    case TRightAlt::kAltGr: return true;
    default: return mRightAltIsAltGr;
  }
}

bool TShell::IsAltHeld() const {
  return (mKeyMods & KMOD_LALT) != 0 || ((mKeyMods & KMOD_RALT) != 0 && !IsAltGrHeld());
}

bool TShell::IsControlHeld() const { return (mKeyMods & KMOD_CTRL) != 0 || IsAltGrHeld(); }

bool TShell::IsKeyDown(int32_t virtualKey) const {
  switch (virtualKey) {
    case VK_SHIFT: return (mKeyMods & KMOD_SHIFT) != 0;
    case VK_CONTROL: return IsControlHeld();
    case VK_MENU: return (mKeyMods & KMOD_ALT) != 0;
    default: return false;
  }
}

void TShell::CapturePointer(bool capture) {
  if (mWindow == nullptr || capture == mCaptured) return;
  // Held only while a button is down, so the desktop never loses the
  // pointer to a capture nobody releases.
  if (capture && mButtons == 0) return;
  mCaptured = capture;
  SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

void TShell::FocusWindow() {
  if (mWindow != nullptr) SDL_SetWindowInputFocus(mWindow);
}

void TShell::ShowCursor(bool show) {
  if (!mInitialised) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void TShell::Shutdown(int exitCode) {
  if (mShutdownHook != nullptr) mShutdownHook(mShutdownContext);
  if (mHasDevice) {
    ++mInsideCallback;
    CallDeviceLost();
    if (mDestroyed != nullptr) mDestroyed(mDestroyedContext);
    --mInsideCallback;
  }
  // The device goes with the session; the context stays for the next one.
  SetGraphicsDevice(nullptr);
  if (mContext != nullptr && mWindow != nullptr) {
    SDL_GL_MakeCurrent(mWindow, mContext);
    mDevice.reset();
    SDL_GL_MakeCurrent(mWindow, nullptr);
  }
  if (mWindow != nullptr) SDL_DestroyWindow(mWindow);
  // Nothing of this session reaches the next one.
  if (mSdlStarted) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  if (mExitCode == 0) mExitCode = exitCode;
  ResetState();
}

void TShell::ResetState() {
  const int exitCode = mExitCode;
  mInitialised = false;
  mAltEnterToggles = mEscapeCloses = mPauseToggles = true;
  mShowCursorFullscreen = true;
  mClipCursorFullscreen = false;
  mShortcutsFullscreen = false;
  mShortcutsWindowed = true;
  mAcceptable = nullptr;
  mChanging = nullptr;
  mCreated = nullptr;
  mReset = nullptr;
  mLost = nullptr;
  mDestroyed = nullptr;
  mFrameMove = nullptr;
  mFrameRender = nullptr;
  mMsgProc = nullptr;
  mLoopHook = mMarkedLostHook = mShutdownHook = nullptr;
  mWindow = nullptr;
  mWindowId = 0;
  mHasDevice = false;
  mDeviceMarkedLost = false;
  mLostFrameRendered = false;
  mSettings = TDeviceSettings();
  mInsideCallback = 0;
  mInsideLoop = false;
  mDialogBoxMode = false;
  mIconic = false;
  mHasWindowedPosition = false;
  mWindowedX = mWindowedY = 0;
  mQueue.clear();
  mTimers.clear();
  mPointerX = mPointerY = 0;
  mPointerInside = false;
  mKeyMods = 0;
  mRightAltIsAltGr = false;
  mButtons = 0;
  mCaptured = false;
  mHoverArmed = mLeaveArmed = false;
  mLastFrameCounter = 0;
  mTime = 0.0;
  mElapsed = 0.0f;
  mTimePaused = false;
  mExitCode = exitCode;
}

}  // namespace TL50
