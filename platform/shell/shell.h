// The device-and-window shell: one SDL window, one OpenGL context that lives
// for the whole process, the graphics device made with it (which owns the
// OpenGL state and the offscreen back buffer), and the message loop.
//
// The engine registers callbacks (device acceptable, device settings
// changing, device created / reset / lost / destroyed, frame move, frame
// render, window message) and the shell calls them in the usual device life
// cycle: created then reset when the first device is made; lost then reset
// when the device is made again for new settings or after a loss; lost then
// destroyed at shut-down. An OpenGL context is never really lost, so
// SimulateDeviceLoss stands in for a lost device.
//
// SDL's events reach the engine as Windows-style messages (window_messages.h)
// through the window-message callback. Closing the window is only a WM_CLOSE
// message; the loop ends on WM_QUIT alone (PostQuitMessage).
//
// While the window is minimized or hidden the loop draws nothing: it waits
// for the next message, at most until the next timer is due.
//
// Host messages: while they are on (SetHostMessages), an X ClientMessage of
// the type kWindowMessageAtom sent to the game's window by another program
// (a portal host) becomes a posted WM_USER message with its wParam and
// lParam; other message numbers are not taken.
//
// Everything here runs on the main thread, except PostMessage and
// PostQuitMessage, which any thread may call between Init and Shutdown (a
// message SDL cannot take from another thread is dropped, logged).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/base/rect.h"
#include "platform/device/gl/gl_device.h"
#include "platform/shell/device_settings.h"
#include "platform/shell/window_messages.h"

union SDL_Event;

namespace TL50 {

using TDeviceAcceptableCallback = bool (*)(const TDeviceCaps& caps, TDeviceFormat adapterFormat,
                                           TDeviceFormat backBufferFormat, bool windowed,
                                           void* context);
using TDeviceSettingsCallback = bool (*)(TDeviceSettings* settings, void* context);
using TDeviceCreatedCallback = bool (*)(void* context);
using TDeviceResetCallback = bool (*)(void* context);
using TDeviceLostCallback = void (*)(void* context);
using TDeviceDestroyedCallback = void (*)(void* context);
using TFrameMoveCallback = void (*)(double time, float elapsedSeconds, void* context);
using TFrameRenderCallback = void (*)(double time, float elapsedSeconds, void* context);
using TWindowMessageCallback = intptr_t (*)(TWindowHandle window, uint32_t message,
                                            uintptr_t wParam, intptr_t lParam,
                                            bool* noFurtherProcessing, void* context);
// Engine hooks: before every message read of the loop, when the shell marks
// its device lost, and at the start of Shutdown.
using TShellHook = void (*)(void* context);

// Exit codes besides 0.
constexpr int kShellExitNotReady = 1;       // not initialised, no display or no window
constexpr int kShellExitNoDevice = 2;       // no device could be made
constexpr int kShellExitReentered = 3;      // loop started inside a callback or loop

// Window frame allowance used to decide whether a window fits the desktop:
// edge and frame widths per side and the caption height, in pixels.
struct TFrameMetrics {
  int32_t edgeX = 2;
  int32_t edgeY = 2;
  int32_t frameX = 4;
  int32_t frameY = 4;
  int32_t caption = 23;
};

// A point of the window mapped into the back buffer stretched over it
// (rounded down).
TPoint WindowToBackBuffer(TPoint windowPoint, int32_t windowWidth, int32_t windowHeight,
                          int32_t backBufferWidth, int32_t backBufferHeight);

// Hover tracking: how long the pointer must rest and how far it may wander.
constexpr uint32_t kDefaultHoverMs = 400;
constexpr int32_t kHoverRectSize = 4;

// The longest the loop waits for a message while the window is minimized or
// hidden.
constexpr uint32_t kIdleWaitMs = 250;

// Whether the video driver SDL chose is one that shows nothing ("offscreen",
// "dummy") although SDL_VIDEODRIVER (requested, may be null or a list
// separated by commas) did not ask for it. Such a driver is what SDL falls
// back to without a display.
bool IsRefusedVideoDriver(const char* current, const char* requested);

// The line the program ends with when no display opened: the display it tried
// (DISPLAY, else WAYLAND_DISPLAY; either may be null), or that none is named,
// and the driver (SDL's choice) that runs without one.
std::string NoDisplayMessage(const char* display, const char* waylandDisplay, const char* driver);

// What the right Alt key is: AltGr when the keyboard layout makes it a
// level-3 shift (as most non-US layouts do), else Alt; or fixed either way.
// AltGr acts as Control: its keys are plain key messages with Control held,
// never system keys.
enum class TRightAlt { kFromLayout, kAlt, kAltGr };

// The shell's clock in milliseconds (timers, hover, idle waits).
using TShellClock = uint64_t (*)();
// Waits up to timeoutMs for an event to arrive while the loop is idle.
using TShellIdleWait = void (*)(uint32_t timeoutMs, void* context);

class TShell {
 public:
  // The process's shell.
  static TShell& GetInstance();

  TShell();
  ~TShell();
  TShell(const TShell&) = delete;
  TShell& operator=(const TShell&) = delete;

  // ---- Set-up ------------------------------------------------------------

  // Starts SDL's video and event subsystems (once per process). True when
  // ready (also when it already was). The exit code starts at 0. Without a
  // display (a refused video driver, see IsRefusedVideoDriver) it writes one
  // line on stderr and fails with kShellExitNotReady. A named display that
  // does not answer is tried a few times, a quarter second apart, first.
  bool Init();
  bool IsInitialised() const { return mInitialised; }

  // Alt+Enter: whether the engine may toggle full screen with it (the shell
  // never toggles by itself); Escape sends WM_CLOSE; Pause stops the clock.
  void SetHotkeyHandling(bool altEnterTogglesFullscreen, bool escapeCloses, bool pauseToggles);
  bool HandlesAltEnter() const { return mAltEnterToggles; }

  // Cursor shown and confined to the window while full screen.
  void SetCursorSettings(bool showInFullscreen, bool clipInFullscreen);
  // Whether system shortcut keys reach the desktop; when not, the keyboard is
  // grabbed while the window is in that mode.
  void SetShortcutKeySettings(bool allowWhenFullscreen, bool allowWhenWindowed);

  void SetCallbackDeviceAcceptable(TDeviceAcceptableCallback callback, void* context);
  void SetCallbackDeviceChanging(TDeviceSettingsCallback callback, void* context);
  void SetCallbackDeviceCreated(TDeviceCreatedCallback callback, void* context);
  void SetCallbackDeviceReset(TDeviceResetCallback callback, void* context);
  void SetCallbackDeviceLost(TDeviceLostCallback callback, void* context);
  void SetCallbackDeviceDestroyed(TDeviceDestroyedCallback callback, void* context);
  void SetCallbackFrameMove(TFrameMoveCallback callback, void* context);
  void SetCallbackFrameRender(TFrameRenderCallback callback, void* context);
  void SetCallbackMsgProc(TWindowMessageCallback callback, void* context);
  void SetLoopHook(TShellHook hook, void* context);
  void SetDeviceMarkedLostHook(TShellHook hook, void* context);
  void SetShutdownHook(TShellHook hook, void* context);

  void SetRightAlt(TRightAlt role) { mRightAltRole = role; }
  // Null restores SDL's clock or SDL's event wait. Both outlast Shutdown.
  void SetClock(TShellClock clock);
  void SetIdleWait(TShellIdleWait wait, void* context);
  uint64_t GetClockMs() const;

  // ---- Window ------------------------------------------------------------

  // Makes the window (hidden until the first device): not resizable, no
  // maximise. False when SDL cannot make it, or before Init.
  bool CreateWindow(const char* title);
  bool HasWindow() const { return mWindow != nullptr; }
  TWindowHandle GetWindow() const { return mWindow; }
  uint32_t GetWindowId() const { return mWindowId; }
  // The window's id on the X display; 0 without a window or without X.
  uint64_t GetNativeWindowId() const;
  // Minimized or hidden: the loop draws no frames.
  bool IsIconic() const { return mIconic; }

  // The client area as the device sees it: the back buffer's size while a
  // device exists, else the window's size.
  int32_t GetWindowWidth() const;
  int32_t GetWindowHeight() const;
  bool IsWindowed() const { return mSettings.windowed; }

  int32_t GetAdapterCount() const;
  int32_t GetAdapterOfPrimaryMonitor() const { return 0; }
  // The desktop size of a display; false (0 x 0) when there is none.
  bool GetDesktopResolution(int32_t adapter, int32_t* width, int32_t* height) const;
  TFrameMetrics GetFrameMetrics() const { return TFrameMetrics(); }

  // ---- Device ------------------------------------------------------------

  // Makes (or makes again) the device for these settings: the closest valid
  // settings are chosen, the device-changing callback may edit them, the
  // device-acceptable callback must agree; then the window takes the mode
  // and the back buffer is built. False when refused or when it fails.
  // Coming back from full screen puts the window where it was before. A
  // device that is made clears the failure code of an earlier attempt.
  bool CreateDeviceFromSettings(const TDeviceSettings& settings);
  bool HasDevice() const { return mHasDevice; }
  TDeviceSettings GetDeviceSettings() const { return mSettings; }
  TDeviceCaps GetDeviceCaps() const { return mCaps; }
  // The device made with the context (also published as GetGraphicsDevice
  // while a session runs); null before the first device and after Shutdown.
  TGlDevice* GetDevice() const { return mDevice.get(); }

  // Marks the device lost as a real loss would: its scenes cannot begin
  // (BeginScene answers lost) for one frame, and the frame after resets it
  // (device lost, then device reset).
  void SimulateDeviceLoss();

  void SetDialogBoxMode(bool on) { mDialogBoxMode = on; }
  bool GetDialogBoxMode() const { return mDialogBoxMode; }

  // ---- Messages and loop -------------------------------------------------

  // Next message: queued ones first (posted messages and input in arrival
  // order), then a due timer, then a due hover. False when there is none.
  bool PeekMessage(TShellMessage* message, bool remove);
  void PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void PostQuitMessage(int32_t code);
  // Takes a portal host's messages to the game's window from now on (on
  // also across Init).
  void SetHostMessages(bool on);
  bool GetHostMessages() const { return mHostMessages; }
  // The window-message callback, then the shell's own handling unless the
  // callback asked for none.
  intptr_t DispatchMessage(const TShellMessage& message);

  // The main loop: runs until WM_QUIT. Input is handled as it comes, a frame
  // is rendered whenever no message waits, and after two timer messages in
  // a row; while the window is minimized or hidden it waits for messages
  // instead. Returns 0 after WM_QUIT (whose code, when not 0, becomes the
  // exit code of GetExitCode), an exit code when it cannot run.
  int RunMessageLoop();
  // One frame: reset a lost device, frame move, frame render, present.
  void Render3DEnvironment();

  // A timer posting WM_TIMER (wParam = id) every intervalMs.
  void SetTimer(uint32_t id, uint32_t intervalMs);
  void KillTimer(uint32_t id);

  // One WM_MOUSEHOVER after the pointer rested hoverMs inside the window; one
  // WM_MOUSELEAVE when it leaves (at once when it is outside). True when
  // accepted (a window exists).
  bool TrackMouseHover(uint32_t hoverMs = kDefaultHoverMs);
  bool TrackMouseLeave();

  // ---- Input state (as of the message being handled) ----------------------

  // The pointer in back-buffer pixels.
  TPoint GetPointerPosition() const;
  // Virtual-key state: VK_SHIFT, VK_CONTROL or VK_MENU held down. AltGr
  // counts as Control (and as Alt, as on a PC keyboard).
  bool IsKeyDown(int32_t virtualKey) const;
  // Keeps pointer input while a button is held, also outside the window.
  void CapturePointer(bool capture);
  void FocusWindow();
  void ShowCursor(bool show);

  // ---- Time and end ------------------------------------------------------

  double GetTime() const { return mTime; }
  float GetElapsedTime() const { return mElapsed; }
  bool IsTimePaused() const { return mTimePaused; }

  int GetExitCode() const { return mExitCode; }
  // Shutdown hook, then device lost and destroyed, then the back buffer and
  // the window go; SDL and the OpenGL context stay for a later session. The
  // exit code becomes exitCode unless a failure code is already recorded.
  void Shutdown(int exitCode = 0);

 private:
  struct TTimer {
    uint32_t id;
    uint32_t intervalMs;
    uint64_t dueMs;
  };

  // Device.
  bool EnsureContext();
  TDeviceSettings ClosestValidSettings(const TDeviceSettings& requested) const;
  void ApplyWindowMode(const TDeviceSettings& settings);
  // SDL_Init for video, refusing the drivers that show nothing; false after
  // its line on stderr.
  bool StartVideo();
  void ApplyGrabs();
  void ResetLostDevice();
  void CallDeviceLost();
  bool CallDeviceReset();

  // Messages.
  void TranslateEvent(const ::SDL_Event& event);
  void TranslateKey(const ::SDL_Event& event);
  void TranslateText(const char* utf8);
  void TranslateMouseButton(const ::SDL_Event& event);
  void TranslateWindowEvent(const ::SDL_Event& event);
  void SetPointer(int32_t x, int32_t y);
  uintptr_t MouseKeyState() const;
  bool TakeDueTimer(TShellMessage* message, bool remove);
  bool TakeDueHover(TShellMessage* message, bool remove);
  void Queue(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // A frame, or while iconic a wait for the next message.
  void RenderOrWait();
  void WaitForMessage();
  void SetIconic(bool iconic);
  // Alt and AltGr as held in mKeyMods.
  bool IsAltGrHeld() const;
  bool IsAltHeld() const;
  bool IsControlHeld() const;

  void ResetState();

  // For the life of the process.
  bool mSdlStarted = false;
  uint32_t mPostedEventType = 0;  // our SDL event type for posted messages
  void* mContext = nullptr;       // SDL_GLContext

  // For one session: the device and what it can do.
  std::unique_ptr<TGlDevice> mDevice;
  TDeviceCaps mCaps;

  // For one session, Init to Shutdown.
  bool mInitialised = false;
  int mExitCode = 0;

  bool mAltEnterToggles = true;
  bool mEscapeCloses = true;
  bool mPauseToggles = true;
  bool mShowCursorFullscreen = true;
  bool mClipCursorFullscreen = false;
  bool mShortcutsFullscreen = false;
  bool mShortcutsWindowed = true;

  TDeviceAcceptableCallback mAcceptable = nullptr;
  void* mAcceptableContext = nullptr;
  TDeviceSettingsCallback mChanging = nullptr;
  void* mChangingContext = nullptr;
  TDeviceCreatedCallback mCreated = nullptr;
  void* mCreatedContext = nullptr;
  TDeviceResetCallback mReset = nullptr;
  void* mResetContext = nullptr;
  TDeviceLostCallback mLost = nullptr;
  void* mLostContext = nullptr;
  TDeviceDestroyedCallback mDestroyed = nullptr;
  void* mDestroyedContext = nullptr;
  TFrameMoveCallback mFrameMove = nullptr;
  void* mFrameMoveContext = nullptr;
  TFrameRenderCallback mFrameRender = nullptr;
  void* mFrameRenderContext = nullptr;
  TWindowMessageCallback mMsgProc = nullptr;
  void* mMsgProcContext = nullptr;
  TShellHook mLoopHook = nullptr;
  void* mLoopHookContext = nullptr;
  TShellHook mMarkedLostHook = nullptr;
  void* mMarkedLostContext = nullptr;
  TShellHook mShutdownHook = nullptr;
  void* mShutdownContext = nullptr;

  // Outlast Shutdown.
  TShellClock mClock = nullptr;
  TShellIdleWait mIdleWait = nullptr;
  void* mIdleWaitContext = nullptr;
  TRightAlt mRightAltRole = TRightAlt::kFromLayout;

  TWindowHandle mWindow = nullptr;
  uint32_t mWindowId = 0;
  bool mHasDevice = false;
  bool mDeviceMarkedLost = false;
  bool mLostFrameRendered = false;
  TDeviceSettings mSettings;
  int mInsideCallback = 0;
  bool mInsideLoop = false;
  bool mDialogBoxMode = false;
  bool mIconic = false;
  // Where the window was before it went full screen.
  bool mHasWindowedPosition = false;
  int32_t mWindowedX = 0;
  int32_t mWindowedY = 0;

  // Read and written on the main thread only.
  std::deque<TShellMessage> mQueue;
  std::vector<TTimer> mTimers;
  // The thread the shell was made (and last started) on.
  std::thread::id mMainThread = std::this_thread::get_id();
  bool mHostMessages = false;

  // Input state as of the last translated event.
  int32_t mPointerX = 0;  // window coordinates
  int32_t mPointerY = 0;
  bool mPointerInside = false;
  uint32_t mKeyMods = 0;  // SDL modifier bits
  bool mRightAltIsAltGr = false;  // as the layout had it at the last look
  uint32_t mButtons = 0;  // MK_ button bits
  bool mCaptured = false;
  bool mHoverArmed = false;
  uint32_t mHoverMs = kDefaultHoverMs;
  uint64_t mHoverStartMs = 0;
  int32_t mHoverX = 0;
  int32_t mHoverY = 0;
  bool mLeaveArmed = false;

  uint64_t mLastFrameCounter = 0;
  double mTime = 0.0;
  float mElapsed = 0.0f;
  bool mTimePaused = false;
};

}  // namespace TL50
