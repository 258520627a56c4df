// The engine drawing the widget dialog (dialog.lua, the demo's widget
// pictures) on the OpenGL device of the drawing benchmarks' shared engine
// window: each frame routes 20 pointer moves and a click, runs the window
// manager's Update and DrawWindows and presents. Frames are timed after a
// warm-up, for at least 20 frames and 2 seconds; the mean is printed as
// "engine widgets_frame_ms M fps F", the line the LOVE program prints too.
#include <SDL2/SDL.h>

#include <cstdio>

#include "bench/quads/engine_window.h"
#include "bench/quads/frame_timing.h"
#include "bench/window_widgets/widget_dialog.h"
#include "core/text/mini_vec_draw.h"

using namespace TrellisBench;

int main() {
  TEngineBenchWindow window;
  if (!window.Open("engine widgets", kDialogWidth, kDialogHeight)) {
    std::fprintf(stderr, "bench_engine_widgets: no OpenGL window\n");
    return 1;
  }
  // The glyph rasteriser calibrates its lines with a render-target pass,
  // which cannot open inside a frame: make it between frames, as the
  // engine's display set-up does.
  TL50::THvMiniVecDraw::GetInstance();
  int status = 1;
  {
    TWidgetDialog dialog;
    if (dialog.Open(TRELLIS_DEMO_DIR, TRELLIS_WIDGET_DIALOG)) {
      auto frame = [&] {
        dialog.RouteInput();
        dialog.Update();
        dialog.Draw();
        window.Present();
        SDL_PumpEvents();
      };
      const double frameMs = TimeFrames(frame, 10, 2.0);
      std::printf("engine widgets_frame_ms %.3f fps %.1f\n", frameMs, 1000.0 / frameMs);
      std::fflush(stdout);
      status = 0;
    }
  }
  TL50::THvMiniVecDraw::DestroyInstance();
  return status;
}
