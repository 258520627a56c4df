// One frame of the window system on a recording implementation (no device):
// a dialog of 200 filled windows built by the window script from a
// description, 20 pointer moves and a click routed through the window
// manager, its Update and its DrawWindows. Yardsticks in the same run: an
// empty frame, and the same 201 fills drawn straight through the renderer
// with the same viewport and clip pushes. Goal: at most 1.5x the straight
// draw. Reports the device draw calls and the window fills per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/render/recording/recording_renderer_impl.h"
#include "core/render/renderer.h"
#include "core/task/task.h"
#include "core/task/task_list.h"
#include "core/window/modal_window.h"
#include "core/window/screen.h"
#include "core/window/null_window_host.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "core/window/window_style.h"

namespace {

using namespace TL50;

uint32_t gNow = 1000;
int64_t gFills = 0;
uint32_t Now() { return gNow; }

// A window that fills itself with its style's colour and takes clicks.
class TFillWindow : public TWindow {
 public:
  static TWindow* Create() { return new TFillWindow(); }
  void Init(TWindowStyle& style) override {
    TWindow::Init(style);
    mColor = style.GetColor("color", TColor(0.5f, 0.5f, 0.5f, 1.0f));
  }
  void Draw() override {
    ++gFills;
    TRenderer::GetInstance()->FillRect(GetClientRect(), mColor);
  }
  bool OnMouseDown(const TPoint&) override { return true; }
  bool OnMouseUp(const TPoint&) override { return true; }

 private:
  TColor mColor;
};

// 200 windows in a 20 x 10 grid inside one panel.
const char kDialog[] =
    "local children = {}\n"
    "for i = 0, 199 do\n"
    "  children[#children + 1] = Fill{ name = 'w' .. i, x = (i % 20) * 50 + 2, y = (i - i % 20) / 20 * 70 + 2,"
    "                                  w = 46, h = 66, color = Color(i, 100, 200) }\n"
    "end\n"
    "children.name = 'panel'; children.w = 1004; children.h = 704; children.x = 10; children.y = 30\n"
    "MakeDialog{ Fill(children) }\n";

class TRendererScope {
 public:
  TRendererScope() {
    TRenderer::DestroyInstance();
    TRenderer::SetImplFactory([this] {
      auto made = std::make_unique<TRecordingRendererImpl>(false);
      impl = made.get();
      return made;
    });
    TRenderer* renderer = TRenderer::GetInstance();
    renderer->SetViewport(TRect(0, 0, 1024, 768));
    renderer->PushClipRect(TRect(0, 0, 1024, 768));
  }
  ~TRendererScope() {
    TRenderer::DestroyInstance();
    TRenderer::SetImplFactory(nullptr);
  }
  TRecordingRendererImpl* impl = nullptr;
};

void BM_WindowFrame(benchmark::State& state) {
  SetTaskPlatformTimer(&Now);
  TRendererScope scope;
  TNullWindowHost host;
  int64_t frames = 0;
  int64_t drawCalls = 0;
  {
    TWindowManager manager(&host);
    manager.SetRootModal(new TScreen());
    TWindowScript script;
    manager.SetWindowScript(&script);
    script.RegisterWindowType("Fill", &TFillWindow::Create);
    auto* dialog = new TModalWindow();
    dialog->SetName("dialog");
    manager.PushModal(dialog);
    script.DoLuaString(TString(kDialog));

    TInputEvent move;
    move.kind = kInputMove;
    TInputEvent down = move;
    down.kind = kInputLeftDown;
    down.point = TPoint(500, 400);
    TInputEvent up = down;
    up.kind = kInputLeftUp;
    const int64_t before = scope.impl->GetDrawCallCount();
    gFills = 0;
    const bool withInput = state.range(0) != 0;
    for (auto _ : state) {
      for (int i = 0; withInput && i < 20; ++i) {
        move.point = TPoint(40 + i * 45, 60 + i * 30);
        manager.HandleInput(move);
      }
      if (withInput) {
        manager.HandleInput(down);
        manager.HandleInput(up);
      }
      gNow += 16;
      manager.Update(0.016f);
      manager.DrawWindows();
      ++frames;
    }
    drawCalls = scope.impl->GetDrawCallCount() - before;
    host.GetTaskList()->RemoveTask(&script);
    manager.CloseAll();
    manager.SetWindowScript(nullptr);
  }
  state.counters["draw_calls_per_frame"] = double(drawCalls) / double(frames);
  // FillRect is a device call of its own (not a draw call): one per window.
  state.counters["window_fills_per_frame"] = double(gFills) / double(frames);
  SetTaskPlatformTimer(nullptr);
}
BENCHMARK(BM_WindowFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The same pictures straight through the renderer: the screen's fill, the
// dialog, the panel and its 200 windows, each inside its viewport and clip.
void BM_StraightDraw(benchmark::State& state) {
  TRendererScope scope;
  TRenderer* renderer = TRenderer::GetInstance();
  struct TFill {
    TRect screen;
    TRect clip;
    TColor color;
    bool fills;
  };
  std::vector<TFill> fills;
  const TRect full(0, 0, 1024, 768);
  fills.push_back({full, full, TColor(0, 0, 0, 0), true});
  fills.push_back({full, full, TColor(0, 0, 0, 0), false});
  const TRect panel(10, 30, 1014, 734);
  fills.push_back({panel, panel, TColor(0.5f, 0.5f, 0.5f, 1), true});
  for (int i = 0; i < 200; ++i) {
    const int32_t x = 10 + (i % 20) * 50 + 2;
    const int32_t y = 30 + (i / 20) * 70 + 2;
    const TRect rect(x, y, x + 46, y + 66);
    TRect clip;
    clip.Intersect(rect, panel);
    fills.push_back({rect, clip, TColor(float(i) / 255.0f, 0.4f, 0.8f, 1), true});
  }
  const int64_t before = scope.impl->GetDrawCallCount();
  int64_t frames = 0;
  for (auto _ : state) {
    renderer->BeginDraw();
    renderer->ClearDepth(1.0f);
    for (const TFill& fill : fills) {
      renderer->PushViewport(fill.screen);
      renderer->PushClipRect(fill.clip);
      if (fill.fills) renderer->FillRect(TRect(0, 0, fill.screen.GetWidth(), fill.screen.GetHeight()), fill.color);
      renderer->PopViewport();
      renderer->PopClipRect();
    }
    renderer->EndDraw(1);
    ++frames;
  }
  state.counters["draw_calls_per_frame"] = double(scope.impl->GetDrawCallCount() - before) / double(frames);
}
BENCHMARK(BM_StraightDraw)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
  TRendererScope scope;
  TRenderer* renderer = TRenderer::GetInstance();
  for (auto _ : state) {
    renderer->BeginDraw();
    renderer->ClearDepth(1.0f);
    renderer->EndDraw(1);
  }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
