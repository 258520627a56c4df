// The sound thread's load with 16 looping instances (8 streamed Ogg Vorbis,
// 4 decoded into memory, 4 streamed Speex) on the mixer core:
//
// BM_SoundThreadPerAudioSecond runs the service passes by hand, one per
// 30 ms of audio, mixing the device's periods in between, and reports the
// CPU time the passes took per second of audio ("pass_cpu_share", against
// the real-time limit of 1) and the mixer's share ("mix_cpu_share").
//
// BM_MainThreadWaits runs the real sound thread with a mixing thread
// standing in for the audio output (a period of 1024 frames every 23.2 ms),
// in blocks of one second: the 16 sounds play, then the control, in which
// they are suspended (nothing plays; the passes and mixes still run). In
// both the main thread makes the same calls, one round a millisecond: a
// master volume change and an instance's volume change, and every 50th
// round the previous short sound killed and a new one started. It reports:
// - the calls that took 2 ms or more, per 1000 calls, with the 16 playing
//   ("waits_2ms_16") and in the control ("waits_2ms_none"), the calls made
//   ("calls_16", "calls_none") and the longest call of each
//   ("longest_16_us", "longest_none_us"). On a shared machine
//   a call may wait for the processor whatever it locks: the control tells
//   that apart.
// - how long the sound thread and the mixing thread held each lock the
//   main thread takes ("hold_<lock>_<holder>_us", the longest, and
//   "..._p99_us", the 99th percentile): the manager's lock held by a
//   service pass, an instance's by a refill, and the mixer's (its list's
//   and its buffers' state locks) by a refill and by a mix; and, for
//   comparison, the buffers' sample locks, which only a refill's copy and a
//   mix take ("hold_samples_refill", "hold_samples_mix"). A holder that
//   loses the processor holds on meanwhile: on a loaded machine the longest
//   holds are the scheduler's.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/sound/ogg/ogg_data_source.h"
#include "core/sound/sound.h"
#include "core/sound/sound_hold_probe.h"
#include "core/sound/sound_instance.h"
#include "core/sound/sound_manager.h"
#include "core/sound/sound_manager_data.h"
#include "core/sound/speex/speex_data_source.h"
#include "core/task/task.h"
#include "platform/sound/mixer/sound_mixer.h"

namespace {

using namespace TL50;

TString Fixture(const char* name) {
  return TString("::").Concat((std::string(TRELLIS_SOUND_FIXTURE_DIR) + "/" + name).c_str());
}

double ThreadCpuSeconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

uint32_t gFakeNow = 0;
uint32_t FakeNow() { return gFakeNow; }

// The manager on a mixer, with the 16 instances playing.
struct TSixteen {
  explicit TSixteen(bool runThread) : mixer(TSoundMixer::Create()) {
    RegisterOggBuilder();
    RegisterSpeexBuilder();
    std::shared_ptr<TSoundMixer> device = mixer;
    TSoundManagerData::SetDeviceOpener([device](uint32_t* result) -> TSoundDeviceHandle {
      *result = 0;
      return device;
    });
    manager = std::make_unique<TSoundManager>(runThread);
    TSoundManagerData::SetDeviceOpener(nullptr);
    // Without an asset cache every LoadSound is a sound (and source) of its own.
    for (int i = 0; i < 8; ++i) Add(Fixture("chord_stereo.ogg"));
    for (int i = 0; i < 4; ++i) Add(Fixture("sine_mono.ogg").Concat("?inmemory"));
    for (int i = 0; i < 4; ++i) Add(Fixture("chord8_stereo.spx"));
  }
  void Add(const TString& name) {
    TSoundHandle sound = LoadSound(name, true);
    if (sound) instances.push_back(sound->Play(true));
  }

  std::shared_ptr<TSoundMixer> mixer;
  std::unique_ptr<TSoundManager> manager;
  std::vector<TSoundInstanceHandle> instances;
};

void BM_SoundThreadPerAudioSecond(benchmark::State& state) {
  SetTaskPlatformTimer(&FakeNow);
  TSixteen sounds(false);
  if (sounds.instances.size() != 16) {
    state.SkipWithError("fixtures missing");
    return;
  }
  std::vector<int16_t> out(2048);
  double passCpu = 0;
  double mixCpu = 0;
  int seconds = 0;
  uint32_t audioMs = 0;
  uint32_t nextPassMs = 0;
  for (auto _ : state) {
    // One second of audio: 44100 frames in periods of 1024.
    for (int frames = 0; frames < 44100; frames += 1024) {
      double before = ThreadCpuSeconds();
      sounds.mixer->Mix(out.data(), 1024);
      mixCpu += ThreadCpuSeconds() - before;
      audioMs += 1024 * 1000 / 44100;
      while (nextPassMs <= audioMs) {
        gFakeNow = nextPassMs;
        before = ThreadCpuSeconds();
        sounds.manager->ServiceInstances();
        passCpu += ThreadCpuSeconds() - before;
        nextPassMs += TSoundThread::kPeriodMs;
      }
    }
    ++seconds;
  }
  state.counters["pass_cpu_share"] = passCpu / seconds;
  state.counters["mix_cpu_share"] = mixCpu / seconds;
  sounds.instances.clear();
  sounds.manager.reset();
  SetTaskPlatformTimer(nullptr);
}
BENCHMARK(BM_SoundThreadPerAudioSecond)->Unit(benchmark::kMillisecond)->Iterations(20);

// Hold times without a lock of their own: 1-microsecond bins per lock and
// holder.
struct THoldTimes {
  static constexpr int kBins = 20000;  // the last also counts anything longer
  std::atomic<uint64_t> bins[kBins];
  std::atomic<int64_t> longestNs;
  std::atomic<uint64_t> count;
};
THoldTimes gHolds[4][3];

void RecordHold(TSoundLock lock, TSoundHolder holder, int64_t heldNs) {
  THoldTimes& times = gHolds[int(lock)][int(holder)];
  const int64_t bin = std::min<int64_t>(heldNs / 1000, THoldTimes::kBins - 1);
  times.bins[bin].fetch_add(1, std::memory_order_relaxed);
  times.count.fetch_add(1, std::memory_order_relaxed);
  int64_t longest = times.longestNs.load(std::memory_order_relaxed);
  while (heldNs > longest && !times.longestNs.compare_exchange_weak(longest, heldNs)) {
  }
}

double PercentileUs(const THoldTimes& times, double fraction) {
  const uint64_t count = times.count.load();
  const uint64_t rank = uint64_t(double(count) * fraction);
  uint64_t seen = 0;
  for (int bin = 0; bin < THoldTimes::kBins; ++bin) {
    seen += times.bins[bin].load();
    if (seen > rank) return double(bin + 1);  // the bin's upper edge
  }
  return 0.0;
}

// The main thread's calls of one arm.
struct TCallWaits {
  uint64_t calls = 0;
  uint64_t waits = 0;  // 2 ms or more
  double longestUs = 0;
  void Add(std::chrono::steady_clock::duration took) {
    const double us = std::chrono::duration<double, std::micro>(took).count();
    ++calls;
    if (us >= 2000.0) ++waits;
    longestUs = std::max(longestUs, us);
  }
  double PerThousand(uint64_t count) const { return calls == 0 ? 0.0 : 1000.0 * double(count) / double(calls); }
};

void BM_MainThreadWaits(benchmark::State& state) {
  for (auto& row : gHolds) {
    for (THoldTimes& times : row) {
      for (auto& bin : times.bins) bin = 0;
      times.longestNs = 0;
      times.count = 0;
    }
  }
  SetSoundHoldObserver(&RecordHold);
  TSixteen sounds(true);
  std::atomic<bool> stop{false};
  std::thread output([&] {
    std::vector<int16_t> out(2048);
    while (!stop.load()) {
      sounds.mixer->Mix(out.data(), 1024);
      std::this_thread::sleep_for(std::chrono::microseconds(23220));
    }
  });
  TSoundHandle click = LoadSound(Fixture("sine_mono.ogg").Concat("?inmemory"), true);
  TSoundInstanceHandle clicking;
  TCallWaits playing;
  TCallWaits control;
  using TSteady = std::chrono::steady_clock;
  // Each call timed on its own.
  auto timed = [](TCallWaits& waits, const std::function<void()>& call) {
    const auto before = TSteady::now();
    call();
    waits.Add(TSteady::now() - before);
  };
  constexpr int kBlocks = 40;  // of one second, half of them the control
  for (auto _ : state) {
    for (int block = 0; block < kBlocks; ++block) {
      const bool quiet = block % 2 == 1;
      sounds.manager->SetSuspended(quiet);
      TCallWaits& waits = quiet ? control : playing;
      const auto blockEnd = TSteady::now() + std::chrono::seconds(1);
      for (int i = 0; TSteady::now() < blockEnd; ++i) {
        timed(waits, [&] { sounds.manager->SetMasterVolume(i % 2 == 0 ? 0.9f : 1.0f); });
        timed(waits, [&] { sounds.instances[i % 16]->SetInstanceVolume(i % 2 == 0 ? 0.8f : 1.0f); });
        if (i % 50 == 0 && click) {
          if (clicking) timed(waits, [&] { clicking->Kill(0.0f); });
          timed(waits, [&] { clicking = click->Play(); });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  }
  sounds.manager->SetSuspended(false);
  state.counters["waits_2ms_16"] = playing.PerThousand(playing.waits);
  state.counters["waits_2ms_none"] = control.PerThousand(control.waits);
  state.counters["calls_16"] = double(playing.calls);
  state.counters["calls_none"] = double(control.calls);
  state.counters["longest_16_us"] = playing.longestUs;
  state.counters["longest_none_us"] = control.longestUs;
  const struct {
    const char* name;
    TSoundLock lock;
    TSoundHolder holder;
  } holds[] = {
      {"hold_manager_pass", TSoundLock::kManager, TSoundHolder::kServicePass},
      {"hold_instance_refill", TSoundLock::kInstance, TSoundHolder::kRefill},
      {"hold_mixer_refill", TSoundLock::kMixer, TSoundHolder::kRefill},
      {"hold_mixer_mix", TSoundLock::kMixer, TSoundHolder::kMix},
      {"hold_samples_refill", TSoundLock::kMixerSamples, TSoundHolder::kRefill},
      {"hold_samples_mix", TSoundLock::kMixerSamples, TSoundHolder::kMix},
  };
  for (const auto& hold : holds) {
    const THoldTimes& times = gHolds[int(hold.lock)][int(hold.holder)];
    state.counters[std::string(hold.name) + "_us"] = double(times.longestNs.load()) / 1000.0;
    state.counters[std::string(hold.name) + "_p99_us"] = PercentileUs(times, 0.99);
  }
  stop = true;
  output.join();
  clicking.reset();
  sounds.instances.clear();
  sounds.manager.reset();
  SetSoundHoldObserver(nullptr);
}
BENCHMARK(BM_MainThreadWaits)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
