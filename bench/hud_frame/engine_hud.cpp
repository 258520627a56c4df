// The engine drawing the HUD frame of hud.lua on the OpenGL device of the
// drawing benchmarks' shared engine window: ten quill buttons, the tool tip
// of the first (the pointer rests on it), the full hint charge, a sparkle of
// 200 live particles and the software cursor, with the game's window types,
// the window script and the demo's pictures. Each frame moves the clock on
// 16 ms, routes the pointer's move (and at first its hover), runs the
// effects' shared step task and the window manager's Update and DrawWindows,
// and presents. Frames
// are timed after a warm-up (a particle life and more), for at least 20
// frames and 2 seconds; the mean is printed as
// "engine hud_frame_ms M fps F live L", the line the LOVE program prints too.
#include <SDL2/SDL.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/quads/engine_window.h"
#include "bench/quads/frame_timing.h"
#include "bench/window_widgets/widget_dialog.h"
#include "core/asset/asset_manager.h"
#include "core/sprite/sprite.h"
#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/window/null_window_host.h"
#include "core/window/screen.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/app/window_script_globals.h"
#include "game/hud/fx_sprite_anim_task.h"
#include "game/hud/hint_timer_window.h"
#include "game/hud/quill_button.h"
#include "game/hud/static_particle.h"
#include "game/windows/custom_cursor.h"
#include "game/windows/hint_timer.h"

using namespace TL50;
using namespace TrellisBench;

namespace {

constexpr const char* kFrameName = "bench/hud_frame.lua";
constexpr const char* kMainName = "bench/hud_main.lua";
constexpr const char* kSparkleName = "fx/hud_bench.lua";
// The pointer rests on the first quill button.
const TPoint kPointer(100, 660);

// The demo pictures the frame shows (and the particle dot), by asset name.
std::vector<std::string> PictureNames() {
  std::vector<std::string> names = {"ui/hud/quill_normal",   "ui/hud/quill_pressed",  "ui/hud/quill_rollover",
                                    "ui/hud/quill_disabled", "popups/left_tooltip",   "popups/middle_tooltip",
                                    "popups/right_tooltip",  "cursor/cursor",         "fx/dot"};
  for (int step = 1; step <= 9; ++step) names.push_back("ui/hud/hint_charge" + std::to_string(step));
  return names;
}

// The demo's sparkle fed fast enough to keep its 200 particles live (300 a
// second for a 0.9-second life, where the demo feeds 120); empty when the
// effect no longer reads as expected.
std::string SparkleOf200(std::string effect) {
  const std::string rate = "rate(120, ";
  const size_t at = effect.find(rate);
  if (at == std::string::npos || effect.find("SetNumParticles(200)") == std::string::npos) return "";
  return effect.replace(at, rate.size(), "rate(300, ");
}

class THudFrame {
 public:
  bool Open() {
    SetTaskPlatformTimer(&BenchTimer);
    mFiles.push_back({kFrameName, ReadWholeFile(TRELLIS_HUD_FRAME)});
    mFiles.push_back({kSparkleName, SparkleOf200(ReadWholeFile(std::filesystem::path(TRELLIS_DEMO_DIR) / "fx" /
                                                                "sparkle.lua"))});
    mFiles.push_back({kMainName, "return function() DoMainWindow('" + std::string(kFrameName) + "') end\n"});
    for (const std::string& name : PictureNames()) {
      mFiles.push_back({name + ".png", ReadWholeFile(std::filesystem::path(TRELLIS_DEMO_DIR) / (name + ".png"))});
    }
    if (!RegisterBenchFiles(mFiles, "bench_engine_hud")) return false;
    mAssets = std::make_unique<TAssetManager>();
    if (!LoadBenchTextures(*mAssets, PictureNames(), mTextures, "bench_engine_hud")) return false;

    TScreen* screen = OpenBenchWindows(mHost, mManager, mScript, kDialogWidth, kDialogHeight);
    TWindowScriptGlobals::CreateInstance();
    THintTimer::CreateInstance();
    mManager->RegisterWindowType("StaticParticle", &TStaticParticle::Create);
    mManager->RegisterWindowType("HintTimer", &THintTimerWindow::Create);
    mManager->RegisterWindowType("QuillButton", &TQuillButton::Create);
    auto* cursor = new TCustomCursor();
    mManager->AddOverlayWindow(cursor);
    cursor->SetCursor(TSprite::Create(0, GetTexture("cursor/cursor")), TVec2(0.0f, 0.0f));
    if (!mScript->RunScript(TString(kMainName))) {
      std::fprintf(stderr, "bench_engine_hud: the frame's main script did not start\n");
      return false;
    }
    TModalWindow* hud = mManager->GetTopModal();
    if (hud == nullptr || hud == screen || hud->GetChildren().size() != 12) {
      std::fprintf(stderr, "bench_engine_hud: the HUD frame was not built (%zu windows)\n",
                   hud != nullptr && hud != screen ? hud->GetChildren().size() : size_t(0));
      return false;
    }
    mSparkle = static_cast<TStaticParticle*>(hud->FindWindow("sparkle", -1));
    if (mSparkle == nullptr || !mSparkle->GetEffect()) {
      std::fprintf(stderr, "bench_engine_hud: the sparkle has no effect\n");
      return false;
    }
    THintTimer::GetInstance()->Init(9, 100);
    THintTimer::GetInstance()->Fill();
    return true;
  }

  ~THudFrame() {
    CloseBenchWindows(mHost, mManager, mScript);
    THintTimer::DestroyInstance();
    TWindowScriptGlobals::DestroyInstance();
    TFxSpriteAnimTask::DestroyUnlistedInstance();
    ReleaseBenchAssets(mTextures, mAssets, mFiles);
  }

  void Frame() {
    BenchNow() += 16;
    TInputEvent event;
    event.kind = kInputMove;
    event.point = kPointer;
    mManager->HandleInput(event);
    // The pointer rests there: one hover, as the platform sends it.
    if (!mHovered) {
      event.kind = kInputHover;
      mManager->HandleInput(event);
      mHovered = true;
    }
    if (TFxSpriteAnimTask* task = TFxSpriteAnimTask::PeekInstance()) task->Animate();
    mManager->Update(0.016f);
    mManager->DrawWindows();
  }

  int LiveParticles() const { return int(mSparkle->GetEffect()->GetParticleSystem().GetCollection().GetLiveCount()); }

 private:
  TNullWindowHost mHost;
  std::vector<TBenchFile> mFiles;
  std::unique_ptr<TAssetManager> mAssets;
  std::vector<TTextureHandle> mTextures;
  std::unique_ptr<TWindowManager> mManager;
  std::unique_ptr<TWindowScript> mScript;
  TStaticParticle* mSparkle = nullptr;
  bool mHovered = false;
};

}  // namespace

int main() {
  TEngineBenchWindow window;
  if (!window.Open("engine hud", kDialogWidth, kDialogHeight)) {
    std::fprintf(stderr, "bench_engine_hud: no OpenGL window\n");
    return 1;
  }
  // The glyph rasteriser calibrates between frames, as the display set-up
  // has it do.
  THvMiniVecDraw::GetInstance();
  int status = 1;
  {
    THudFrame hud;
    if (hud.Open()) {
      const double frameMs = TimeFrames(
          [&] {
            hud.Frame();
            window.Present();
            SDL_PumpEvents();
          },
          120, 2.0);
      std::printf("engine hud_frame_ms %.3f fps %.1f live %d\n", frameMs, 1000.0 / frameMs, hud.LiveParticles());
      std::fflush(stdout);
      status = 0;
    }
  }
  THvMiniVecDraw::DestroyInstance();
  return status;
}
