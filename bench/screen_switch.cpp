// Screen switches in the game on the demo tree: from a button press to the
// first presented frame of the screen the press opens, per screen, with the
// screen's pictures cached (each screen is opened and closed once before
// the timing). The game runs its own start-up and callbacks in a window of
// the X server (run under Xvfb at 1024 x 768); its main loop is a bench
// menu with one button that opens the screen under test (DoModal of its
// script), and Escape closes the screen again. The press goes in through
// the game's event callback as the window procedure would hand it over;
// the time runs until the frame move that follows the presented frame in
// which the new screen is the top modal window. Goal: within one 60 Hz
// frame (16.7 ms). Screens without a cancel button (the main menu, the
// cinematic) are closed by a close message to the window, as a button's
// close would post it.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/script/script_message.h"
#include "core/settings/global_settings.h"
#include "core/window/modal_window.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/app/game_entry.h"
#include "platform/engine/platform.h"
#include "platform/main/engine_main.h"

namespace {

using namespace TL50;
namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

constexpr const char kMenuName[] = "benchmenu";

// The game's main loop: a player and the demo's asset list loaded (as the
// loading screen loads it: the screens' pictures stay cached), then the
// bench menu for ever. The menu's button opens the script named by
// gBenchScreen.
constexpr const char kMainLoop[] =
    "return function()\n"
    "  CreateNewUser('Bench')\n"
    "  Load('lists/play.lua', 'playassets')\n"
    "  while true do DoModal('scripts/bench_menu.lua') end\n"
    "end\n";
constexpr const char kMenu[] =
    "ReadFile('scripts/game_widgets.lua')\n"
    "MakeDialog{ name = 'benchmenu',\n"
    "  Bitmap{ name = 'backdrop', x = 0, y = 0, image = 'ui/widgets/backdrop', scale = 16 },\n"
    "  GameButton{ name = 'go', x = 452, y = 364, label = '#Go' } }\n"
    "while true do\n"
    "  local msg = WaitForMessage()\n"
    "  if msg ~= nil and msg.type == kButtonPress and msg.name == 'go' then DoModal(gBenchScreen) end\n"
    "end\n";

// A program folder with a copy of the demo tree as its assets, the bench's
// own main loop and menu among the demo scripts; a home for the user data.
class TBenchProgram {
 public:
  TBenchProgram() {
    char pattern[] = "/tmp/trellis_switch_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    mRoot = pattern;
    const fs::path demo = TRELLIS_DEMO_DIR;
    const fs::path assets = mRoot / "assets";
    // A copy: the asset-name map does not follow links to folders.
    fs::copy(demo, assets, fs::copy_options::recursive);
    fs::remove(assets / "scripts" / "mainloop.lua");
    std::ofstream(assets / "scripts" / "mainloop.lua") << kMainLoop;
    std::ofstream(assets / "scripts" / "bench_menu.lua") << kMenu;
    fs::create_directories(mRoot / "home");
    setenv("HOME", (mRoot / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (mRoot / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (mRoot / "home").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    fs::current_path(mRoot);
  }
  ~TBenchProgram() {
    std::error_code ignored;
    fs::remove_all(mRoot, ignored);
  }

  // The settings of the demo tree, with this folder as the program's.
  void LoadSettings() const {
    LoadGlobalSettings();
    const std::string folder = mRoot.string() + "/";
    SetGlobalSetting("programdir", folder.c_str());
    SetGlobalSetting("exepath", (folder + "ambervale").c_str());
    SetGlobalSetting("startupdir", folder.c_str());
    SetupGameSettings();
  }

 private:
  fs::path mRoot;
};

enum class TPhase { kStarting, kPress, kWaitShown, kShown, kClosing, kDone };

struct TSwitchRun {
  benchmark::State* state = nullptr;
  const char* script = nullptr;
  const char* screenName = nullptr;
  bool closesOnEscape = true;
  TPhase phase = TPhase::kStarting;
  bool warmedUp = false;
  bool timing = false;
  int settledFrames = 0;
  int frames = 0;
  TClock::time_point pressed;
  int pressFrame = 0;
  double worst = 0.0;
  double framesTaken = 0.0;
  // Frames of the menu alone, between switches: their count and seconds.
  TClock::time_point lastUpdate;
  int idleFrames = 0;
  double idleSeconds = 0.0;
  bool failed = false;
};
TSwitchRun gRun;

std::string TopName() {
  TWindowManager* manager = GetWindowManager();
  TModalWindow* top = manager != nullptr ? manager->GetTopModal() : nullptr;
  return top != nullptr ? std::string(top->GetName().CStr()) : std::string();
}

void Send(int32_t kind, int32_t x, int32_t y, int32_t code) {
  TInputEvent event;
  event.kind = kind;
  event.point = TPoint(x, y);
  event.code = code;
  GameHandleEvent(&event);
}

void Finish(bool failed) {
  gRun.failed = failed;
  gRun.phase = TPhase::kDone;
  TPlatform::GetInstance()->Quit(0);
}

void BenchUpdate(float elapsed) {
  if (gRun.phase == TPhase::kDone) return GameUpdate(elapsed);
  // Nothing of this kind takes seconds: a stuck run ends.
  if (++gRun.frames > 20000) return Finish(true);
  const TClock::time_point now = TClock::now();
  if (gRun.phase == TPhase::kClosing && gRun.settledFrames > 0) {
    ++gRun.idleFrames;
    gRun.idleSeconds += std::chrono::duration<double>(now - gRun.lastUpdate).count();
  }
  gRun.lastUpdate = now;
  switch (gRun.phase) {
    case TPhase::kStarting:
    case TPhase::kClosing:
      // The menu, drawn a few times over, before the next press.
      gRun.settledFrames = TopName() == kMenuName ? gRun.settledFrames + 1 : 0;
      if (gRun.settledFrames >= 5) gRun.phase = TPhase::kPress;
      break;
    case TPhase::kPress:
      if (gRun.warmedUp) {
        if (!gRun.state->KeepRunning()) return Finish(false);
        gRun.timing = true;
      }
      gRun.pressed = TClock::now();
      gRun.pressFrame = gRun.frames;
      Send(kInputMove, 512, 384, 0);
      Send(kInputLeftDown, 512, 384, 0);
      Send(kInputLeftUp, 512, 384, 0);
      gRun.phase = TPhase::kWaitShown;
      break;
    case TPhase::kShown: {
      const double seconds = std::chrono::duration<double>(TClock::now() - gRun.pressed).count();
      if (gRun.timing) {
        gRun.state->SetIterationTime(seconds);
        if (seconds > gRun.worst) gRun.worst = seconds;
        gRun.framesTaken += gRun.frames - gRun.pressFrame;
      }
      gRun.warmedUp = true;
      gRun.settledFrames = 0;
      if (gRun.closesOnEscape) {
        // Escape: the key and its character, which the cancel button hears.
        Send(kInputKeyDown, 0, 0, 27);
        Send(kInputChar, 0, 0, 27);
        Send(kInputKeyUp, 0, 0, 27);
      } else if (TModalWindow* top = GetWindowManager()->GetTopModal()) {
        GetWindowManager()->PostMessage(new TMessage(kCloseWindow, top->GetSerialString(), nullptr));
      }
      gRun.phase = TPhase::kClosing;
      break;
    }
    default:
      break;
  }
  GameUpdate(elapsed);
}

void BenchDraw() {
  GameDraw();
  if (gRun.phase == TPhase::kWaitShown && TopName() == gRun.screenName) gRun.phase = TPhase::kShown;
}

bool BenchInit(const char* commandLine) {
  if (!GameInit(commandLine)) return false;
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr || manager->GetScript() == nullptr) return false;
  const std::string script = std::string("gBenchScreen = '") + gRun.script + "'";
  return manager->GetScript()->DoLuaString(script.c_str());
}

void BM_ScreenSwitch(benchmark::State& state, const char* script, const char* screenName,
                     bool closesOnEscape = true) {
  if (getenv("DISPLAY") == nullptr) {
    state.SkipWithError("needs a display (run under Xvfb)");
    return;
  }
  static TBenchProgram program;
  program.LoadSettings();
  gRun = TSwitchRun();
  gRun.state = &state;
  gRun.script = script;
  gRun.screenName = screenName;
  gRun.closesOnEscape = closesOnEscape;
  EngineMain("", BenchInit, GameHandleEvent, BenchDraw, BenchUpdate, GameShutdown, false);
  ClearGlobalSettings();
  if (gRun.failed || gRun.phase != TPhase::kDone) {
    std::fprintf(stderr, "screen switch: stuck in phase %d after %d frames\n", int(gRun.phase), gRun.frames);
    state.SkipWithError("the screen never showed");
    return;
  }
  state.counters["worst_ms"] = gRun.worst * 1000.0;
  // Frame moves from the press to the one after the new screen's first
  // frame: 1 when the screen is built and drawn in the press's own frame.
  state.counters["frames"] = gRun.framesTaken / double(state.iterations());
  // A frame of the menu alone, for scale.
  if (gRun.idleFrames > 0) state.counters["menu_frame_ms"] = gRun.idleSeconds * 1000.0 / gRun.idleFrames;
}
BENCHMARK_CAPTURE(BM_ScreenSwitch, mainmenu, "scripts/mainmenu.lua", "mainmenu", false)
    ->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenSwitch, options, "scripts/optionsmenu.lua", "optionsmenu")
    ->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenSwitch, help, "scripts/help.lua", "help")
    ->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenSwitch, credits, "scripts/creditswindow.lua", "creditswindow")
    ->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenSwitch, hiscores, "scripts/hiscores.lua", "hiscores")
    ->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenSwitch, cinematic, "scripts/intro.lua", "intro", false)
    ->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenSwitch, map, "scripts/map.lua", "chaptermap")
    ->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
