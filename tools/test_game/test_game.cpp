/*
 * Ties the demo's parts together. DemoInit opens the display from the "width", "height" and
 * "fullscreen" settings and starts each part. DemoEvent offers each event to the console first,
 * then to the text and particle demos, then to its own colour handling and finally to the window
 * manager. DemoDraw draws either the screen or the quads and sprites, then the text, the particles
 * and the model corner. DemoUpdate advances game time and every part; the count of drawn frames
 * lets the game quit after a set number of frames and print the first-frame report on the step
 * after the first draw.
 */
#include "tools/test_game/test_game.h"

#include <cstdio>

#include "core/base/debug_log.h"
#include "core/render/renderer.h"
#include "core/settings/global_settings.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "platform/engine/platform.h"
#include "tools/test_game/demo_console.h"
#include "tools/test_game/demo_panel.h"
#include "tools/test_game/demo_quads.h"
#include "tools/test_game/demo_sounds.h"
#include "tools/test_game/demo_sprites.h"
#include "tools/test_game/model_demo.h"
#include "tools/test_game/particle_demo.h"
#include "tools/test_game/text_demo.h"

using namespace TL50;

namespace TrellisDemo {

namespace {

constexpr uint32_t kColors[] = {0xFF2E4A62, 0xFF7A9E3B, 0xFFB5542C, 0xFF6C4F8F, 0xFFD9B44A};

TDemoOptions gOptions;
uint32_t gColor = kColors[0];
int32_t gColorIndex = 0;
int32_t gFramesDrawn = 0;
// This is the sum of every elapsedSeconds passed to DemoUpdate, and the quads animate from it.
float gSeconds = 0.0f;
bool gFirstFrameReported = false;

// A colour made from the pointer position: red across, blue down.
uint32_t ColorAt(TPoint point) {
  int32_t width = 1;
  int32_t height = 1;
  bool fullscreen = false;
  TPlatform::GetInstance()->GetDisplayMode(&width, &height, &fullscreen);
  // Red and blue scale the pointer position over the display size, with negatives clamped to 0, a
  // zero size taken as 1 and results capped at 255; green is fixed at 0x60. On an 800x600 display,
  // point (400, 150) gives red 127 and blue 63, so the colour is 0xFF7F603F.
  const uint32_t red = uint32_t(point.x < 0 ? 0 : point.x) * 255u / uint32_t(width > 0 ? width : 1);
  const uint32_t blue = uint32_t(point.y < 0 ? 0 : point.y) * 255u / uint32_t(height > 0 ? height : 1);
  return 0xFF000000u | ((red > 255 ? 255 : red) << 16) | (0x60u << 8) | (blue > 255 ? 255 : blue);
}

}  // namespace

void SetDemoOptions(const TDemoOptions& options) { gOptions = options; }

uint32_t GetDemoColor() { return gColor; }

float GetDemoSeconds() { return gSeconds; }

bool DemoInit(const char* /*commandLine*/) {
  // The display is 800x600 when the settings give no size.
  const int32_t width = GetGlobalSetting("width", "800").ToInt();
  const int32_t height = GetGlobalSetting("height", "600").ToInt();
  TPlatform::GetInstance()->SetDisplay(width, height, IsEnabled("fullscreen"), false, 0);
  WriteLogLine(TString::Format("trellis-demo: display %dx%d", width, height));
  InitDemoSprites(width, height);
  RegisterDemoWindowTypes();
  TWindowManager* manager = GetWindowManager();
  if (manager != nullptr && manager->GetScript() != nullptr) {
    manager->GetScript()->RunScript("scripts/demo_mainloop.lua");
  }
  DemoConsoleInit();
  StartDemoSounds();
  TextDemoStart();
  ParticleDemoStart();
  ModelDemoStart();
  return true;
}

bool DemoEvent(TInputEvent* event) {
  // The console sees every event but the close request first.
  if (event->kind != kInputClose && DemoConsoleEvent(*event)) return true;
  TextDemoEvent(*event);
  ParticleDemoEvent(*event);
  switch (event->kind) {
    case kInputClose:
      TPlatform::GetInstance()->Quit(0);
      break;
    case kInputKeyDown:
      if (event->code == kDemoMuteKey) ToggleDemoMute();
      // Any key, the mute key included, moves on to the next colour, wrapping from the fifth back
      // to the first.
      gColorIndex = (gColorIndex + 1) % int32_t(sizeof(kColors) / sizeof(kColors[0]));
      gColor = kColors[gColorIndex];
      break;
    case kInputLeftDown:
      gColor = ColorAt(event->point);
      PlayDemoClick();
      // Without a screen no backdrop takes the click to the sprites.
      if (GetWindowManager() == nullptr || GetWindowManager()->GetTopModal() == nullptr) {
        ClickDemoSprites(event->point);
      }
      break;
    default:
      break;
  }
  // Every event the console did not take reaches the window manager, and every path reports the
  // event as handled.
  if (TWindowManager* manager = GetWindowManager()) manager->HandleInput(*event);
  return true;
}

void DemoDraw() {
  // The window manager draws the screen, whose backdrop draws the quads;
  // without a screen the game draws them in a frame of its own.
  TWindowManager* manager = GetWindowManager();
  if (manager != nullptr && manager->GetTopModal() != nullptr) {
    manager->DrawWindows();
  } else if (TRenderer::GetInstance()->BeginDraw()) {
    int32_t width = 0;
    int32_t height = 0;
    bool fullscreen = false;
    TPlatform::GetInstance()->GetDisplayMode(&width, &height, &fullscreen);
    DrawDemoQuads(gColor, gSeconds, width, height);
    DrawDemoSprites();
    TRenderer::GetInstance()->EndDraw(1);
  }
  TextDemoDraw();
  ParticleDemoDraw();
  {
    int32_t width = 0;
    int32_t height = 0;
    bool fullscreen = false;
    TPlatform::GetInstance()->GetDisplayMode(&width, &height, &fullscreen);
    // The model demo needs the current display size because it draws into the display's
    // bottom-right corner.
    ModelDemoDraw(width, height);
  }
  ++gFramesDrawn;
  // The quit is read after this frame has been presented.
  if (gOptions.frames > 0 && gFramesDrawn == gOptions.frames) TPlatform::GetInstance()->Quit(0);
}

void DemoUpdate(float elapsedSeconds) {
  gSeconds += elapsedSeconds;
  if (TWindowManager* manager = GetWindowManager()) manager->Update(elapsedSeconds);
  TextDemoUpdate(elapsedSeconds);
  ParticleDemoUpdate(elapsedSeconds);
  ModelDemoUpdate(elapsedSeconds);
  // A frame step after a draw: that frame has been presented.
  if (gFramesDrawn > 0 && gOptions.reportFirstFrame && !gFirstFrameReported) {
    gFirstFrameReported = true;
    std::printf("first frame presented\n");
    std::fflush(stdout);
  }
}

void DemoShutdown() {
  DemoConsoleShutdown();
  StopDemoSounds();
  ParticleDemoStop();
  ModelDemoStop();
  ReleaseDemoSprites();
  TextDemoStop();
  ReleaseDemoQuads();
  WriteLogLine(TString::Format("trellis-demo: %d frames drawn", gFramesDrawn));
}

}  // namespace TrellisDemo
