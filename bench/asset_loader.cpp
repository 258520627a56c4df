// Background loader throughput and main-thread stalls: 200 assets whose
// load takes 1 ms each are queued at once and loaded by the loader thread,
// while the main thread keeps doing its part (emptying the held list and
// running main-thread finishes). Reports the time until the last one is
// loaded against the 200 ms of pure load work, and the longest single
// main-thread call into the loader (queueing and emptying), which bounds
// how long the main thread ever waits on the loader's lock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "core/asset/asset_manager.h"

namespace {

using namespace TL50;
using Clock = std::chrono::steady_clock;

constexpr int kAssets = 200;
constexpr auto kLoadTime = std::chrono::milliseconds(1);

// A load that keeps the loader thread busy for 1 ms, as decoding would.
class TBusyAsset : public TAsset {
 public:
  bool Load() override {
    const auto end = Clock::now() + kLoadTime;
    while (Clock::now() < end) {
    }
    return true;
  }
};

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void BM_LoaderQueue200(benchmark::State& state) {
  TAssetManager manager;
  if (GetAssetManager() != &manager) {
    state.SkipWithError("another asset manager is the process's");
    return;
  }
  manager.ReleaseHeldAssets();  // start-up: the loader thread runs from here
  double worstTotalMs = 0;
  double worstCallUs = 0;
  for (auto _ : state) {
    std::vector<std::shared_ptr<TBusyAsset>> assets;
    for (int i = 0; i < kAssets; ++i) assets.push_back(std::make_shared<TBusyAsset>());
    double maxCallUs = 0;
    const auto start = Clock::now();
    for (const auto& asset : assets) {
      const auto before = Clock::now();
      asset->RequestLoad(false);
      maxCallUs = std::max(maxCallUs, Microseconds(Clock::now() - before));
    }
    for (;;) {
      const auto before = Clock::now();
      manager.ReleaseHeldAssets();
      maxCallUs = std::max(maxCallUs, Microseconds(Clock::now() - before));
      if (assets.back()->GetLoadState() == kAssetLoaded &&
          std::all_of(assets.begin(), assets.end(),
                      [](const auto& a) { return a->GetLoadState() == kAssetLoaded; })) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    const double totalMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    state.SetIterationTime(totalMs / 1000.0);
    worstTotalMs = std::max(worstTotalMs, totalMs);
    worstCallUs = std::max(worstCallUs, maxCallUs);
  }
  const double workMs = kAssets * std::chrono::duration<double, std::milli>(kLoadTime).count();
  state.counters["worst_total_ms"] = worstTotalMs;
  state.counters["worst_vs_work"] = worstTotalMs / workMs;  // goal: at most 1.2
  state.counters["max_main_call_us"] = worstCallUs;         // goal: at most 1000
}
BENCHMARK(BM_LoaderQueue200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
