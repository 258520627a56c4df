#include "tools/test_game/test_game.h"

#include <cstdio>

#include "core/base/debug_log.h"
#include "core/settings/global_settings.h"
#include "core/task/task_list.h"
#include "platform/engine/platform.h"
#include "platform/device/device.h"
#include "tools/test_game/demo_sprites.h"

using namespace TL50;

namespace TrellisDemo {

namespace {

constexpr uint32_t kColors[] = {0xFF2E4A62, 0xFF7A9E3B, 0xFFB5542C, 0xFF6C4F8F, 0xFFD9B44A};

TDemoOptions gOptions;
uint32_t gColor = kColors[0];
int32_t gColorIndex = 0;
int32_t gFramesDrawn = 0;
bool gFirstFrameReported = false;

// A colour made from the pointer position: red across, blue down.
uint32_t ColorAt(TPoint point) {
  int32_t width = 1;
  int32_t height = 1;
  bool fullscreen = false;
  TPlatform::GetInstance()->GetDisplayMode(&width, &height, &fullscreen);
  const uint32_t red = uint32_t(point.x < 0 ? 0 : point.x) * 255u / uint32_t(width > 0 ? width : 1);
  const uint32_t blue = uint32_t(point.y < 0 ? 0 : point.y) * 255u / uint32_t(height > 0 ? height : 1);
  return 0xFF000000u | ((red > 255 ? 255 : red) << 16) | (0x60u << 8) | (blue > 255 ? 255 : blue);
}

}  // namespace

void SetDemoOptions(const TDemoOptions& options) { gOptions = options; }

uint32_t GetDemoColor() { return gColor; }

bool DemoInit(const char* /*commandLine*/) {
  const int32_t width = GetGlobalSetting("width", "800").ToInt();
  const int32_t height = GetGlobalSetting("height", "600").ToInt();
  TPlatform::GetInstance()->SetDisplay(width, height, IsEnabled("fullscreen"), false, 0);
  WriteLogLine(TString::Format("trellis-demo: display %dx%d", width, height));
  InitDemoSprites(width, height);
  return true;
}

bool DemoEvent(TInputEvent* event) {
  switch (event->kind) {
    case kInputClose:
      TPlatform::GetInstance()->Quit(0);
      break;
    case kInputKeyDown:
      gColorIndex = (gColorIndex + 1) % int32_t(sizeof(kColors) / sizeof(kColors[0]));
      gColor = kColors[gColorIndex];
      break;
    case kInputLeftDown:
      if (ClickDemoSprites(event->point)) break;
      gColor = ColorAt(event->point);
      break;
    default:
      break;
  }
  return true;
}

// Until there is a window manager the game runs the platform task list
// itself: the update phase each frame step, the draw phase each frame.
static void RunPlatformTasks(int32_t phase) {
  if (TTaskList* tasks = TPlatform::GetInstance()->GetTaskList()) tasks->RunTasks(phase);
}

void DemoDraw() {
  if (TGraphicsDevice* device = GetGraphicsDevice()) {
    device->Clear(0, nullptr, kDeviceClearTarget, gColor, 1.0f, 0);
  }
  if (TPlatform::GetInstance()->IsDeviceReady()) RunPlatformTasks(kTaskDrawPhase);
  ++gFramesDrawn;
  // The quit is read after this frame has been presented.
  if (gOptions.frames > 0 && gFramesDrawn == gOptions.frames) TPlatform::GetInstance()->Quit(0);
}

void DemoUpdate(float /*elapsedSeconds*/) {
  RunPlatformTasks(0);
  // A frame step after a draw: that frame has been presented.
  if (gFramesDrawn > 0 && gOptions.reportFirstFrame && !gFirstFrameReported) {
    gFirstFrameReported = true;
    std::printf("first frame presented\n");
    std::fflush(stdout);
  }
}

void DemoShutdown() {
  ReleaseDemoSprites();
  WriteLogLine(TString::Format("trellis-demo: %d frames drawn", gFramesDrawn));
}

}  // namespace TrellisDemo
