// One frame of the window system on the recording device: the widget dialog
// of bench/window_widgets (200 buttons, toggles, radio groups, round masked
// buttons, images, texts with a link, text edits and sliders with the demo's
// pictures, built by the window script from the dialog file), 20 pointer
// moves and a click routed through the window manager, its Update and its
// DrawWindows, through the renderer front, the device renderer and the
// recording device. Yardsticks in the same run: an empty frame, and the same
// pictures drawn straight through the renderer with the same viewport and
// clip pushes. Goal: at most 1.5x the straight draw. Reports the device's
// draw calls per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/quads/bench_display.h"
#include "bench/window_widgets/widget_dialog.h"
#include "core/render/renderer.h"
#include "platform/device/recording/recording_device.h"
#include "platform/renderer/dx_renderer_impl.h"
#include "platform/texture/dx_texture_data.h"
#include "platform/texture/texture_formats.h"

namespace {

using namespace TL50;
using TrellisBench::kDialogHeight;
using TrellisBench::kDialogWidth;

// The renderer on the device renderer and the recording device, for the
// dialog's size, with device textures.
class TRecordingScene {
 public:
  TRecordingScene() {
    SetGraphicsDevice(&device);
    SelectTextureFormats(device, 0, 1, TDeviceFormat::kX8R8G8B8);
    InstallDeviceTextures();
    TRenderer::DestroyInstance();
    TRenderer::SetImplFactory([] {
      return std::make_unique<TDxRendererImpl>(std::make_unique<TrellisBench::TBenchDisplay>(kDialogWidth, kDialogHeight));
    });
    TRenderer* renderer = TRenderer::GetInstance();
    TDxRendererImpl::GetInstance()->SetScreenSize(kDialogWidth, kDialogHeight);
    renderer->SetOption("initcache", "1");
    renderer->SetOption("width", "1024");
    renderer->SetOption("height", "768");
    renderer->SetViewport(TRect(0, 0, kDialogWidth, kDialogHeight));
    renderer->PushClipRect(TRect(0, 0, kDialogWidth, kDialogHeight));
  }
  ~TRecordingScene() {
    TRenderer::DestroyInstance();
    TRenderer::SetImplFactory(nullptr);
    SetTextureDataFactory(nullptr);
    SetGraphicsDevice(nullptr);
  }
  TRecordingScene(const TRecordingScene&) = delete;
  TRecordingScene& operator=(const TRecordingScene&) = delete;

  // The draw calls of one frame (the log is emptied first and after).
  template <class Frame>
  double CountDrawCalls(Frame frame) {
    device.ClearCalls();
    frame();
    const int32_t calls = device.CountCalls("DrawPrimitive") + device.CountCalls("DrawIndexedPrimitive");
    device.ClearCalls();
    return double(calls);
  }

  TRecordingDevice device;
};

// The recording device keeps a line per call: the log is emptied every
// frame, in every variant alike, so it does not grow over the run.
void BM_WindowFrame(benchmark::State& state) {
  TRecordingScene scene;
  TrellisBench::TWidgetDialog dialog;
  if (!dialog.Open(TRELLIS_DEMO_DIR, TRELLIS_WIDGET_DIALOG)) {
    state.SkipWithError("the widget dialog did not open");
    return;
  }
  const bool withInput = state.range(0) != 0;
  auto frame = [&] {
    if (withInput) dialog.RouteInput();
    dialog.Update();
    dialog.Draw();
  };
  frame();
  for (auto _ : state) {
    frame();
    scene.device.ClearCalls();
  }
  state.counters["draw_calls_per_frame"] = scene.CountDrawCalls(frame);
}
BENCHMARK(BM_WindowFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The same pictures straight through the renderer: the screen's fill and
// every widget's own drawing (button faces, images, texts, rails and
// thumbs) from a flat list, each inside its viewport and clip.
void BM_StraightDraw(benchmark::State& state) {
  TRecordingScene scene;
  TrellisBench::TWidgetDialog dialog;
  if (!dialog.Open(TRELLIS_DEMO_DIR, TRELLIS_WIDGET_DIALOG)) {
    state.SkipWithError("the widget dialog did not open");
    return;
  }
  dialog.RouteInput();
  dialog.Update();
  dialog.Draw();
  dialog.CollectPictures();
  for (auto _ : state) {
    dialog.DrawStraight();
    scene.device.ClearCalls();
  }
  state.counters["draw_calls_per_frame"] = scene.CountDrawCalls([&] { dialog.DrawStraight(); });
  state.counters["windows_drawn"] = double(dialog.GetPictureCount());
}
BENCHMARK(BM_StraightDraw)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
  TRecordingScene scene;
  TRenderer* renderer = TRenderer::GetInstance();
  auto frame = [&] {
    if (!renderer->BeginDraw()) return;
    renderer->ClearDepth(1.0f);
    renderer->EndDraw(1);
  };
  for (auto _ : state) {
    frame();
    scene.device.ClearCalls();
  }
  state.counters["draw_calls_per_frame"] = scene.CountDrawCalls(frame);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
