// The metrics: a game-state change of a plain key with the metrics and
// portal handlers installed, against the game state alone (compare the two
// benchmarks of one run); and a status block written to the metrics file,
// against fopen("ab"), fwrite and fclose of the same bytes (one benchmark,
// both in turn).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/file/folders.h"
#include "platform/game_state/game_state.h"
#include "platform/metrics/metrics_line.h"
#include "platform/metrics/vanguard_handler.h"
#include "platform/portal/host_message_sender.h"
#include "platform/portal/portal_bridge.h"

namespace {

using namespace TL50;

class TQuietHost : public IGameStateHost {
 public:
  lua_State* GetGameStateScript() override { return nullptr; }
  float GetMasterVolume() override { return 1.0f; }
  void SetMasterVolume(float) override {}
};

class TNoSender : public THostMessageSender {
 public:
  bool Send(uintptr_t, uint32_t, uint32_t, uint32_t) override { return true; }
};

// A folder in /tmp for the run's files.
std::string Folder() {
  static std::string folder;
  if (folder.empty()) {
    char pattern[] = "/tmp/trellis_metrics_bench_XXXXXX";
    if (mkdtemp(pattern) != nullptr) folder = pattern;
    // The metrics handler writes only in the user folder the engine found.
    SetDataFolders(folder.c_str(), "", "");
  }
  return folder;
}

// The game's own metrics definitions, as its start-up sends them.
void DefineMetrics(TGameState& state) {
  state.SetStateInt("SessionTime", 1);
  state.SetState("begin-session", "SessionData");
  state.SetState("add-value", "1.0");
  for (const char* timer : {"SessionTime", "StoryModePlayTime", "StoryScreenTime", "HelpScreenTime"}) {
    state.SetState("add-timer", timer);
  }
  state.SetState("end-session", "SessionData");
  for (int minutes : {15, 30, 45, 59}) {
    const TString name = TString::Format("begin-elapsed(%d)", minutes);
    state.SetState(name, TString::Format("Progress-%d", minutes));
    state.SetState("add-state", "LastLevelStory");
    state.SetState("end-elapsed", "x");
  }
}

void ChangeAPlainKey(benchmark::State& state, bool handlers) {
  TQuietHost host;
  SetGameStateHost(&host);
  TGameState& gameState = *TGameState::GetInstance();
  if (handlers) {
    auto* metrics = new TVanguardHandler();
    TGameState::AddHandler(metrics);
    gameState.SetState("userdatadir", Folder().c_str());
    DefineMetrics(gameState);
    TPortalBridge::Get().SetSender(std::make_unique<TNoSender>());
    StartOrcaBridge();
  }
  const TString key("HintsUsed");
  const TString values[2] = {TString("3"), TString("4")};
  int i = 0;
  for (auto _ : state) {
    gameState.SetState(key, values[i]);
    i ^= 1;
  }
  DestroyGameState();
  SetGameStateHost(nullptr);
}

void BM_GameStateChangeAlone(benchmark::State& state) { ChangeAPlainKey(state, false); }
BENCHMARK(BM_GameStateChangeAlone);

void BM_GameStateChangeWithMetricsAndPortal(benchmark::State& state) { ChangeAPlainKey(state, true); }
BENCHMARK(BM_GameStateChangeWithMetricsAndPortal);

constexpr int kLinesPerFile = 20000;

// A status block of four values ("add-value", "add-state", "add-timer")
// written by the handler, and the same line's bytes appended by hand
// (fopen "ab", fwrite, fclose), in turn in one loop so that both meet the
// same load; the counters give each one's time and their ratio.
void BM_WriteStatusBlockAgainstAppend(benchmark::State& state) {
  TVanguardHandler handler;
  handler.HandleMessage("userdatadir", Folder().c_str());
  handler.HandleMessage("LastLevelStory", "library");
  handler.HandleMessage("ScreenTime", "1");
  TStatusBlock block("MenuScreen");
  block.AddValue(std::make_shared<TConstValue>("mainmenu"));
  block.AddValue(std::make_shared<TConstValue>("12"));
  block.AddValue(std::make_shared<TStatusValue>("LastLevelStory"));
  block.AddValue(std::make_shared<TElapsedTimeValue>("ScreenTime"));
  const std::string path = handler.GetRecorder().GetMetricsPath().CStr();
  const std::string plainPath = Folder() + "/plain.txt";
  const std::string line = FormatMetricsLine("MenuScreen", MetricsWallClockNow(), 61000,
                                             {TString("mainmenu"), TString("12"), TString("library"), TString("0")});
  using TClock = std::chrono::steady_clock;
  TClock::duration blockTime{}, appendTime{};
  int lines = 0;
  auto writeBlock = [&] {
    const auto start = TClock::now();
    handler.WriteBlock(block, handler.GetRecorder());
    blockTime += TClock::now() - start;
  };
  auto append = [&] {
    const auto start = TClock::now();
    FILE* file = std::fopen(plainPath.c_str(), "ab");
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
    appendTime += TClock::now() - start;
  };
  for (auto _ : state) {
    // Each goes first every other time.
    if (lines % 2 == 0) {
      writeBlock();
      append();
    } else {
      append();
      writeBlock();
    }
    if (++lines == kLinesPerFile) {
      state.PauseTiming();
      std::remove(path.c_str());
      std::remove(plainPath.c_str());
      lines = 0;
      state.ResumeTiming();
    }
  }
  std::remove(path.c_str());
  std::remove(plainPath.c_str());
  const double iterations = double(state.iterations());
  const double blockNs = std::chrono::duration<double, std::nano>(blockTime).count() / iterations;
  const double appendNs = std::chrono::duration<double, std::nano>(appendTime).count() / iterations;
  state.counters["block_ns"] = blockNs;
  state.counters["append_ns"] = appendNs;
  state.counters["ratio"] = blockNs / appendNs;
}
BENCHMARK(BM_WriteStatusBlockAgainstAppend);

}  // namespace
