// Display set-up: the window on first use, the device for the game's size,
// full screen or window, letterboxing and multisampling, and the display
// queries.
#include "core/settings/global_settings.h"
#include "platform/display/display_math.h"
#include "platform/display/engine_display.h"
#include "platform/platform_data.h"
#include "core/base/command_line.h"

namespace TL50 {

namespace {

// The device notices a changed display this often (the loop renders after
// two timer messages in a row).
constexpr uint32_t kDisplayTimerId = 0;
constexpr uint32_t kDisplayTimerMs = 250;

}  // namespace

void TPlatformData::SetDisplay(int32_t width, int32_t height, bool fullscreen, bool letterboxOn,
                               int32_t multisample) {
  if (!fullscreen && !FitsDesktop(width, height)) fullscreen = true;
  gameWidth = backBufferWidth = width;
  gameHeight = backBufferHeight = height;
  letterbox = letterboxOn;

  int32_t adapter = shell->GetDeviceSettings().adapter;
  if (shell->HasWindow()) adapter = shell->GetAdapterOfPrimaryMonitor();
  if (fullscreen && letterboxOn) {
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    shell->GetDesktopResolution(adapter, &desktopWidth, &desktopHeight);
    LetterboxBackBuffer(width, height, desktopWidth, desktopHeight, &backBufferWidth,
                        &backBufferHeight);
  }

  if (!shell->HasWindow()) {
    const TString title = GetGlobalSetting("windowtitle", "Trellis Application");
    if (!shell->CreateWindow(title.CStr())) {
      shell->PostQuitMessage(-1);
    } else if (instanceLockPath.IsNotEmpty()) {
      // A second copy of the program brings this window to the front.
      instanceLock.RecordWindow(shell->GetNativeWindowId());
    }
  }
  if (services != nullptr) services->SetRendererScreenSize(width, height);

  TDeviceSettings request;
  request.adapter = adapter;
  request.backBufferWidth = backBufferWidth;
  request.backBufferHeight = backBufferHeight;
  request.backBufferCount = 1;
  request.windowed = !fullscreen;
  request.presentationInterval = fullscreen || IsEnabled("vsyncwinmode")
                                     ? kPresentIntervalOne
                                     : kPresentIntervalImmediate;
  // Fewer samples until the device has exactly what was asked for.
  for (int32_t count = multisample;; count -= 2) {
    request.multisampleType = MultisampleType(count);
    const bool created = shell->CreateDeviceFromSettings(request);
    if ((created && shell->GetDeviceSettings().multisampleType == count) || count <= 0) break;
  }

  if (services != nullptr) {
    services->ResetAppliedRenderState();
    services->SetRendererScreenSize(width, height);
  }
  backBufferWidth = shell->GetWindowWidth();
  backBufferHeight = shell->GetWindowHeight();
  shell->SetTimer(kDisplayTimerId, kDisplayTimerMs);
}

bool TPlatformData::SetFullscreen(bool on) {
  // The device's real state: in host mode the display reports windowed
  // whatever it is, and the switch back must still work.
  const bool fullscreenNow = shell->HasDevice() && !shell->IsWindowed();
  if (fullscreenNow == on) return true;
  if (!on) {
    if (!FitsDesktop(gameWidth, gameHeight)) return false;
    backBufferWidth = gameWidth;
    backBufferHeight = gameHeight;
  }
  SetEngineDisplay(*this, gameWidth, gameHeight, on, letterbox, 0);
  return true;
}

bool TPlatformData::SetLetterbox(bool on) {
  bool fullscreen = false;
  GetDisplayMode(nullptr, nullptr, &fullscreen, nullptr, nullptr);
  letterbox = on;
  if (fullscreen) SetEngineDisplay(*this, gameWidth, gameHeight, true, on, 0);
  return true;
}

void TPlatformData::GetDisplayMode(int32_t* width, int32_t* height, bool* fullscreen,
                                   bool* letterboxOut, int32_t* multisample) {
  if (multisample != nullptr) {
    *multisample = MultisampleType(shell->GetDeviceSettings().multisampleType);
  }
  if (letterboxOut != nullptr) *letterboxOut = letterbox;
  if (fullscreen != nullptr) *fullscreen = IsFullscreen();
  if (width != nullptr) *width = gameWidth;
  if (height != nullptr) *height = gameHeight;
}

bool TPlatformData::IsFullscreen() {
  if (IsHostMode()) return false;
  return !shell->IsWindowed();
}

bool TPlatformData::FitsDesktop(int32_t width, int32_t height) {
  int32_t desktopWidth = 0;
  int32_t desktopHeight = 0;
  shell->GetDesktopResolution(0, &desktopWidth, &desktopHeight);
  return FitsDesktopArea(width, height, desktopWidth, desktopHeight, shell->GetFrameMetrics());
}

bool TPlatformData::WindowFitsDesktop() { return FitsDesktop(gameWidth, gameHeight); }

bool TPlatformData::IsWindowedAllowed() {
  return IsEnabled("alwaysallowwindowed") || WindowFitsDesktop();
}

}  // namespace TL50
