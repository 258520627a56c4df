// The sound thread's load with 16 looping instances (8 streamed Ogg Vorbis,
// 4 decoded into memory, 4 streamed Speex) on the mixer core:
//
// BM_SoundThreadPerAudioSecond runs the service passes by hand, one per
// 30 ms of audio, mixing the device's periods in between, and reports the
// CPU time the passes took per second of audio ("pass_cpu_share", against
// the real-time limit of 1) and the mixer's share ("mix_cpu_share").
//
// BM_MainThreadWaitOnManager runs the real sound thread with a mixing
// thread standing in for the audio output, while the main thread changes
// the master volume every millisecond and, every 50th time, starts a short
// sound. It reports the longest volume change ("longest_wait_us"), which
// waits only while a service pass hands out volumes, never while a refill
// decodes, and the longest start of a sound ("longest_play_us"), which
// also makes the sound's buffer.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/sound/ogg/ogg_data_source.h"
#include "core/sound/sound.h"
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

void BM_MainThreadWaitOnManager(benchmark::State& state) {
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
  auto microseconds = [](std::chrono::steady_clock::duration took) {
    return std::chrono::duration<double, std::micro>(took).count();
  };
  double longestUs = 0;
  double longestPlayUs = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const auto before = std::chrono::steady_clock::now();
      sounds.manager->SetMasterVolume(i % 2 == 0 ? 0.9f : 1.0f);
      const auto changed = std::chrono::steady_clock::now();
      longestUs = std::max(longestUs, microseconds(changed - before));
      if (i % 50 == 0 && click) {
        click->Play();
        longestPlayUs = std::max(longestPlayUs, microseconds(std::chrono::steady_clock::now() - changed));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  state.counters["longest_wait_us"] = longestUs;
  state.counters["longest_play_us"] = longestPlayUs;
  stop = true;
  output.join();
  sounds.instances.clear();
  sounds.manager.reset();
}
BENCHMARK(BM_MainThreadWaitOnManager)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
