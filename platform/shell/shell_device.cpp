// The shell's device: the OpenGL context, the back buffer and the device's
// life cycle.
#include <SDL2/SDL.h>

#include "core/base/debug_log.h"
#include "platform/shell/shell.h"

namespace TL50 {

namespace {

// Largest supported sample count not above the request (0 for none).
int32_t ClosestMultisample(int32_t requested, int32_t maxSamples) {
  // Fewer than two samples on either side means no multisampling (0); otherwise the request is
  // capped at the device's maximum. For example, 8 requested with a maximum of 4 gives 4, and 2
  // requested with a maximum of 4 gives 2.
  if (requested < 2 || maxSamples < 2) return 0;
  return requested < maxSamples ? requested : maxSamples;
}

}  // namespace

// Makes the process-wide context on the first call only, with the attributes set before
// SDL_GL_CreateContext so they take effect. The device is made once per session; later calls only
// bind it to the current window again and publish it.
bool TShell::EnsureContext() {
  if (mContext == nullptr) {
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    mContext = SDL_GL_CreateContext(mWindow);
    if (mContext == nullptr) {
      WriteLogLine(TString::Format("TShell: no OpenGL 3.3 context: %s", SDL_GetError()));
      return false;
    }
  }
  // The context outlives windows, so it is made current on every call: after Shutdown and
  // CreateWindow the window is a new one.
  if (SDL_GL_MakeCurrent(mWindow, mContext) != 0) return false;
  if (!mDevice) {
    // The device owns every piece of OpenGL state from here on.
    mDevice = TGlDevice::Create(mWindow);
    if (!mDevice) return false;
    // Caps are read only when the device is made; ClosestValidSettings uses mCaps.maxMultisample,
    // so this must run before it.
    mDevice->GetCapabilities(&mCaps);
  }
  mDevice->SetWindow(mWindow);
  SetGraphicsDevice(mDevice.get());
  return true;
}

TDeviceSettings TShell::ClosestValidSettings(const TDeviceSettings& requested) const {
  TDeviceSettings settings = requested;
  const int32_t adapters = GetAdapterCount();
  if (settings.adapter < 0 || settings.adapter >= adapters) settings.adapter = 0;
  settings.deviceType = kDeviceTypeHardware;
  settings.adapterFormat = TDeviceFormat::kX8R8G8B8;
  settings.backBufferFormat = TDeviceFormat::kX8R8G8B8;
  // A zero or negative side takes the window's size when windowed, else the desktop's, and 640 or
  // 480 if that gives nothing. For example, a width of 0 and a height of 720 on an 800x600 window
  // give 800x720.
  if (settings.backBufferWidth <= 0 || settings.backBufferHeight <= 0) {
    int32_t width = 0;
    int32_t height = 0;
    if (settings.windowed) {
      int w = 0;
      int h = 0;
      SDL_GetWindowSize(mWindow, &w, &h);
      width = w;
      height = h;
    } else {
      GetDesktopResolution(settings.adapter, &width, &height);
    }
    if (settings.backBufferWidth <= 0) settings.backBufferWidth = width > 0 ? width : 640;
    if (settings.backBufferHeight <= 0) settings.backBufferHeight = height > 0 ? height : 480;
  }
  settings.backBufferCount = 1;
  settings.multisampleType = ClosestMultisample(settings.multisampleType, mCaps.maxMultisample);
  // Any interval other than one becomes immediate, which ApplyWindowMode turns into a swap
  // interval of 0.
  if (settings.presentationInterval != kPresentIntervalOne) {
    settings.presentationInterval = kPresentIntervalImmediate;
  }
  return settings;
}

void TShell::ApplyWindowMode(const TDeviceSettings& settings) {
  if (settings.windowed) {
    // Reads mSettings, still the previous device's settings; CreateDeviceFromSettings replaces
    // them only after this call.
    const bool wasFullscreen = mHasDevice && !mSettings.windowed;
    SDL_SetWindowFullscreen(mWindow, 0);
    SDL_SetWindowSize(mWindow, settings.backBufferWidth, settings.backBufferHeight);
    // Back from full screen: where the window was before, not the corner the
    // full-screen window took.
    if (wasFullscreen && mHasWindowedPosition) {
      SDL_SetWindowPosition(mWindow, mWindowedX, mWindowedY);
    } else if (!mHasDevice || wasFullscreen) {
      SDL_SetWindowPosition(mWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  } else {
    // The position is saved only when a windowed device goes full screen; a
    // full-screen-to-full-screen change keeps the earlier saved position.
    if (mHasDevice && mSettings.windowed) {
      SDL_GetWindowPosition(mWindow, &mWindowedX, &mWindowedY);
      mHasWindowedPosition = true;
    }
    // Cover the display first: without a window manager the full-screen
    // request alone leaves the window as it is.
    SDL_Rect bounds;
    if ((SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) == 0 &&
        SDL_GetDisplayBounds(settings.adapter, &bounds) == 0) {
      SDL_SetWindowPosition(mWindow, bounds.x, bounds.y);
      SDL_SetWindowSize(mWindow, bounds.w, bounds.h);
    }
    SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  // The window is made hidden; the first device is what shows it.
  SDL_ShowWindow(mWindow);
  SDL_GL_SetSwapInterval(settings.presentationInterval == kPresentIntervalOne ? 1 : 0);
}

bool TShell::CreateDeviceFromSettings(const TDeviceSettings& requested) {
  if (!mInitialised || mWindow == nullptr) {
    WriteLogLine("TShell::CreateDeviceFromSettings: no window");
    return false;
  }
  if (!EnsureContext()) {
    // The failure code is set only when no device exists yet; a failed remake leaves a working
    // device and the exit code as they were.
    if (!mHasDevice) mExitCode = kShellExitNoDevice;
    return false;
  }
  TDeviceSettings settings = ClosestValidSettings(requested);
  // Counts the device callbacks now running; each return path below lowers it again.
  ++mInsideCallback;
  bool accepted = true;
  if (mChanging != nullptr) accepted = mChanging(&settings, mChangingContext);
  if (accepted && mAcceptable != nullptr) {
    // The caps carry the chosen adapter and type so the acceptable callback judges these settings.
    mCaps.adapter = settings.adapter;
    mCaps.deviceType = settings.deviceType;
    accepted = mAcceptable(mCaps, settings.adapterFormat, settings.backBufferFormat,
                           settings.windowed, mAcceptableContext);
  }
  if (!accepted) {
    --mInsideCallback;
    WriteLogLine("TShell::CreateDeviceFromSettings: no acceptable device for these settings");
    if (!mHasDevice) mExitCode = kShellExitNoDevice;
    return false;
  }

  const bool firstDevice = !mHasDevice;
  // An existing device gets lost before its back buffer is rebuilt; a first device gets created
  // and then reset instead.
  if (!firstDevice) CallDeviceLost();
  SDL_GL_MakeCurrent(mWindow, mContext);
  ApplyWindowMode(settings);
  if (!mDevice->CreateBackBuffer(settings.backBufferWidth, settings.backBufferHeight,
                                settings.multisampleType)) {
    WriteLogLine(TString::Format("TShell: cannot make a %dx%d back buffer with %d samples",
                                 settings.backBufferWidth, settings.backBufferHeight,
                                 settings.multisampleType));
    --mInsideCallback;
    // A rebuilt device that fails gets destroyed so the engine drops its resources, leaving no
    // device. A first device was never created, so destroyed is not called for it.
    if (!firstDevice && mDestroyed != nullptr) mDestroyed(mDestroyedContext);
    mHasDevice = false;
    mExitCode = kShellExitNoDevice;
    return false;
  }
  // Records the sample count the back buffer actually has, which may differ from the one asked
  // for.
  settings.multisampleType = mDevice->GetBackBufferSamples();
  mSettings = settings;
  mHasDevice = true;
  if (mExitCode == kShellExitNoDevice) mExitCode = 0;
  mDeviceMarkedLost = false;
  bool ok = true;
  // Created runs only for a first device, and reset runs only if created succeeded.
  if (firstDevice && mCreated != nullptr) ok = mCreated(mCreatedContext);
  if (ok) ok = CallDeviceReset();
  --mInsideCallback;
  // Runs after mSettings holds the new mode, since the grabs depend on windowed versus full
  // screen.
  ApplyGrabs();
  if (!ok) WriteLogLine("TShell::CreateDeviceFromSettings: the device callbacks failed");
  return ok;
}

void TShell::CallDeviceLost() {
  if (mLost != nullptr) mLost(mLostContext);
}

bool TShell::CallDeviceReset() {
  return mReset == nullptr || mReset(mResetContext);
}

void TShell::SimulateDeviceLoss() {
  // Without a device, or when it is already lost, nothing happens, so the hook runs once per loss.
  if (!mHasDevice || mDeviceMarkedLost) return;
  mDeviceMarkedLost = true;
  mLostFrameRendered = false;
  mDevice->SetLost(true);
  if (mMarkedLostHook != nullptr) mMarkedLostHook(mMarkedLostContext);
}

// Lost then reset, as for a real loss; the back buffer is rebuilt from the current mSettings, so
// its size and samples stay the same.
void TShell::ResetLostDevice() {
  ++mInsideCallback;
  CallDeviceLost();
  SDL_GL_MakeCurrent(mWindow, mContext);
  mDevice->CreateBackBuffer(mSettings.backBufferWidth, mSettings.backBufferHeight,
                            mSettings.multisampleType);
  mDevice->SetLost(false);
  mDeviceMarkedLost = false;
  CallDeviceReset();
  --mInsideCallback;
}

void TShell::Render3DEnvironment() {
  if (!mHasDevice) return;
  // A lost device draws one frame that finds it lost (its scene cannot
  // begin); the next frame resets it.
  if (mDeviceMarkedLost && mLostFrameRendered) ResetLostDevice();
  if (mDeviceMarkedLost) mLostFrameRendered = true;

  const uint64_t now = SDL_GetPerformanceCounter();
  double elapsed = 0.0;
  // The first frame (counter 0) and paused frames add no time, but the counter still moves on, so
  // time spent paused is never counted after unpausing.
  if (mLastFrameCounter != 0 && !mTimePaused) {
    elapsed = double(now - mLastFrameCounter) / double(SDL_GetPerformanceFrequency());
  }
  mLastFrameCounter = now;
  mElapsed = float(elapsed);
  mTime += elapsed;

  SDL_GL_MakeCurrent(mWindow, mContext);
  if (mFrameMove != nullptr) mFrameMove(mTime, mElapsed, mFrameMoveContext);
  if (mFrameRender != nullptr) mFrameRender(mTime, mElapsed, mFrameRenderContext);

  int drawableWidth = 0;
  int drawableHeight = 0;
  // The back buffer is presented into the drawable's pixel size, which SDL may report differently
  // from the window size on high-DPI displays.
  SDL_GL_GetDrawableSize(mWindow, &drawableWidth, &drawableHeight);
  mDevice->Present(drawableWidth, drawableHeight);
  SDL_GL_SwapWindow(mWindow);
}

}  // namespace TL50
