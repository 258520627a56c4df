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
#include <vector>

#include "bench/recording_render_scene.h"
#include "bench/window_widgets/widget_dialog.h"
#include "core/render/renderer.h"
#include "core/task/task.h"
#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/text/text_graphic.h"
#include "core/window/modal_window.h"
#include "core/window/null_window_host.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/screens/credits.h"

namespace {

using namespace TL50;

using TrellisBench::BenchNow;

constexpr int kCreditsLines = 400;
// The credits window's layout, which the straight draw repeats.
constexpr int kFontSize = 22;
constexpr int kColumnGap = 40;
constexpr int kColumnWidth = 360;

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
    SetTaskPlatformTimer(&TrellisBench::BenchTimer);
    mStart = BenchNow();
    // The window system draws inside the clip rectangle of the screen.
    TRenderer::GetInstance()->PushClipRect(TRect(0, 0, 1024, 768));
    mFiles = {{"bench/credits.txt", CreditsText()},
              {"bench/credits_dialog.lua",
               "MakeDialog{ name = 'creditswindow', CreditsWindow{ name = 'roll', x = 0, y = 0, w = 1024, "
               "h = 768, file = 'bench/credits.txt', time = 30000, columngap = " + std::to_string(kColumnGap) +
                   ", columnwidth = " + std::to_string(kColumnWidth) + ", fontsize = " + std::to_string(kFontSize) +
                   " } }\n"},
              {"bench/credits_main.lua", "return function() DoMainWindow('bench/credits_dialog.lua') end\n"}};
    if (!TrellisBench::RegisterBenchFiles(mFiles, "credits benchmark")) return false;
    TrellisBench::OpenBenchWindows(mHost, mManager, mScript, 1024, 768);
    mScript->RegisterWindowType("CreditsWindow", &TCredits::Create);
    if (!mScript->RunScript("bench/credits_main.lua")) {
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
    TrellisBench::ReleaseBenchAssets(mTextures, mAssets, mFiles);
  }

  void Frame() {
    BenchNow() += 16;
    mManager->Update(0.016f);
    mManager->DrawWindows();
  }

  // The three texts as the credits draw them, at the scroll of the clock.
  void DrawStraight() {
    BenchNow() += 16;
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer->BeginDraw()) return;
    renderer->ClearDepth(1.0f);
    {
      T2dDrawScope scope;
      const int32_t fontSize = kFontSize;
      const float line = mCredits->ScrollAt(BenchNow() - mStart) / float(fontSize);
      const int32_t centre = mCredits->GetWidth() / 2;
      const int32_t height = mCredits->GetHeight() + 2 * fontSize;
      // The credits window's own graphics: only their first shown line
      // changes, as in the window's draw.
      const struct {
        const TTextGraphic* text;
        int32_t x;
      } columns[] = {{mCredits->GetLeftColumn(), centre - kColumnGap / 2 - kColumnWidth},
                     {mCredits->GetRightColumn(), centre + kColumnGap / 2},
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

  TNullWindowHost mHost;
  std::vector<TrellisBench::TBenchFile> mFiles;
  // Kept empty: the credits draw in the built-in font, with no pictures.
  std::vector<TTextureHandle> mTextures;
  std::unique_ptr<TAssetManager> mAssets;
  std::unique_ptr<TWindowManager> mManager;
  std::unique_ptr<TWindowScript> mScript;
  TCredits* mCredits = nullptr;
  uint32_t mStart = 0;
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
