// The credits screen with a 400-line credits file (two name columns and a
// header every tenth line): one frame of the window system (its Update and
// DrawWindows, the credits scrolling on a clock that moves 16 ms a frame)
// against drawing the credits' three text graphics straight through the
// renderer at the same scroll. The renderer is the recording renderer that
// keeps no calls, so the figures are the engine's own work. Goal: the frame
// at most 1.2x the straight draw.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/recording_render_scene.h"
#include "bench/window_widgets/widget_dialog.h"
#include "core/file/asset_map.h"
#include "core/render/renderer.h"
#include "core/task/task.h"
#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/text/text_graphic.h"
#include "core/window/modal_window.h"
#include "core/window/null_window_host.h"
#include "core/window/screen.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/screens/credits.h"

namespace {

using namespace TL50;

constexpr int kCreditsLines = 400;

uint32_t gNow = 1000;
uint32_t BenchTimer() { return gNow; }

std::string CreditsText() {
  std::string text;
  for (int i = 0; i < kCreditsLines; ++i) {
    if (i % 10 == 0) {
      text += "[Department number " + std::to_string(i / 10) + "]\n";
    } else {
      text += "Person " + std::to_string(i) + " Surname|Role of person " + std::to_string(i) + "\n";
    }
  }
  return text;
}

// The window system without an engine object, with the credits screen as
// its main window: 1024 x 768, the three texts in the built-in font.
class TCreditsScreen {
 public:
  bool Open() {
    SetTaskPlatformTimer(&BenchTimer);
    // The window system draws inside the clip rectangle of the screen.
    TRenderer::GetInstance()->PushClipRect(TRect(0, 0, 1024, 768));
    mFiles[0] = CreditsText();
    mFiles[1] =
        "MakeDialog{ name = 'creditswindow', CreditsWindow{ name = 'roll', x = 0, y = 0, w = 1024, h = 768, "
        "file = 'bench/credits.txt', time = 30000, columngap = 40, columnwidth = 360, fontsize = 22 } }\n";
    mFiles[2] = "return function() DoMainWindow('bench/credits_dialog.lua') end\n";
    for (int i = 0; i < 3; ++i) RegisterMemoryFile(kFileNames[i], mFiles[i].data(), uint32_t(mFiles[i].size()));
    TrellisBench::OpenBenchWindows(mHost, mManager, mScript, 1024, 768);
    mScript->RegisterWindowType("CreditsWindow", &TCredits::Create);
    if (!mScript->RunScript(kFileNames[2])) {
      std::fprintf(stderr, "credits benchmark: the credits script did not start\n");
      return false;
    }
    TModalWindow* dialog = mManager->GetTopModal();
    mCredits = dialog != nullptr ? WindowCast<TCredits>(dialog->FindWindow("roll", -1)) : nullptr;
    if (mCredits == nullptr || mCredits->GetScrollDistance() <= 0) {
      std::fprintf(stderr, "credits benchmark: no credits to scroll\n");
      return false;
    }
    return true;
  }

  ~TCreditsScreen() {
    TrellisBench::CloseBenchWindows(mHost, mManager, mScript);
    TFontCache::ReleaseAll();
    THvMiniVecDraw::DestroyInstance();
    for (const char* name : kFileNames) RegisterMemoryFile(name, nullptr, 0);
    SetTaskPlatformTimer(nullptr);
  }

  void Frame() {
    gNow += 16;
    mManager->Update(0.016f);
    mManager->DrawWindows();
  }

  // The three texts as the credits draw them, at the scroll of the clock.
  void DrawStraight() {
    gNow += 16;
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer->BeginDraw()) return;
    renderer->ClearDepth(1.0f);
    {
      T2dDrawScope scope;
      const int32_t fontSize = 22;
      const float line = mCredits->ScrollAt(gNow - mStart) / float(fontSize);
      const int32_t centre = mCredits->GetWidth() / 2;
      const int32_t height = mCredits->GetHeight() + 2 * fontSize;
      // The credits window's own graphics: only their first shown line
      // changes, as in the window's draw.
      const struct {
        const TTextGraphic* text;
        int32_t x;
      } columns[] = {{mCredits->GetLeftColumn(), centre - 20 - 360},
                     {mCredits->GetRightColumn(), centre + 20},
                     {mCredits->GetHeaderColumn(), 0}};
      for (const auto& column : columns) {
        auto* text = const_cast<TTextGraphic*>(column.text);
        text->SetFirstShownLine(line);
        text->Draw(float(column.x), float(-fontSize), height, 1.0f, 1.0f, TTextureHandle());
      }
    }
    renderer->EndDraw(1);
  }

 private:
  static constexpr const char* kFileNames[3] = {"bench/credits.txt", "bench/credits_dialog.lua",
                                                "bench/credits_main.lua"};

  TNullWindowHost mHost;
  std::string mFiles[3];
  std::unique_ptr<TWindowManager> mManager;
  std::unique_ptr<TWindowScript> mScript;
  TCredits* mCredits = nullptr;
  uint32_t mStart = 1000;
};

// The credits opened and drawn once, then the measured step each iteration.
void RunCredits(benchmark::State& state, void (TCreditsScreen::*step)()) {
  TRecordingRenderScene scene;
  TCreditsScreen credits;
  if (!credits.Open()) {
    state.SkipWithError("the credits screen did not open");
    return;
  }
  credits.Frame();
  for (auto _ : state) (credits.*step)();
}

void BM_CreditsFrame(benchmark::State& state) { RunCredits(state, &TCreditsScreen::Frame); }
BENCHMARK(BM_CreditsFrame)->Unit(benchmark::kMicrosecond);

void BM_CreditsTextsStraight(benchmark::State& state) { RunCredits(state, &TCreditsScreen::DrawStraight); }
BENCHMARK(BM_CreditsTextsStraight)->Unit(benchmark::kMicrosecond);

}  // namespace
