// The sound manager with its own thread and a mixer mixing on another, as
// the running program has them. The ThreadSanitizer build runs these.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "core/sound/sound.h"
#include "core/sound/sound_instance.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/core/sound/sound_test_support.h"
#include "tests/platform/sound/sound_test_device.h"

namespace TL50 {
namespace {

// A device output: mixes a period every few milliseconds until stopped.
class TOutputThread {
 public:
  // The thread starts in this initialiser, so the mixer must outlive the object; it mixes on its
  // own thread while the main thread and the manager's sound thread change the state being mixed.
  explicit TOutputThread(TSoundMixer& mixer)
      : mThread([this, &mixer] {
          // 2048 samples hold 1024 interleaved stereo frames, the count passed to Mix below.
          std::vector<int16_t> out(2048);
          while (!mStop.load()) {
            mixer.Mix(out.data(), 1024);
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
          }
        }) {}
  // Sets the flag and then joins, so the loop finishes at most one more period and a 4 ms sleep
  // before the thread ends.
  ~TOutputThread() {
    mStop = true;
    mThread.join();
  }

 private:
  // Declared before mThread, so it is already false when the thread, built after it, first reads
  // it.
  std::atomic<bool> mStop{false};
  std::thread mThread;
};

// Opens ".empty" files as sources with no data at all.
class TEmptyBuilder : public TSoundDataSourceBuilder {
 public:
  TSoundDataSourceHandle Build(const TString&, bool) override {
    return std::make_shared<TToneSource>(44100, 1, 0, 0.0);
  }
};

// Polls every 2 ms and gives up after 10 seconds, returning false so an EXPECT fails instead of
// the test hanging.
bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class SoundThreadTest : public ::testing::Test {
 protected:
  TFileTestTree tree;
  TSoundBuildersInstalled builders;
  // true gives the manager its own sound thread; being declared last, it is built after the file
  // tree and builders and destroyed before them.
  TMixerSoundManager device{true};
};

TEST_F(SoundThreadTest, VolumesPausesAndNewSoundsDuringServicePasses) {
  TOutputThread output(*device.mixer);
  TSoundManager& manager = *device.manager;
  std::vector<TSoundHandle> sounds = {
      LoadSound(SoundFixture("sine_mono.ogg").Concat("?inmemory"), true),
      LoadSound(SoundFixture("chord_stereo.ogg").Concat("?group=1"), true),
      LoadSound(SoundFixture("tone16_mono.spx").Concat("?group=2,inmemory"), true),
  };
  std::vector<TSoundInstanceHandle> playing;
  // The fixed seed repeats the same sequence of calls on every run, though not the same thread
  // interleaving.
  std::mt19937 random(7);
  for (int step = 0; step < 150; ++step) {
    manager.SetMasterVolume(float(random() % 100) / 100.0f);
    manager.SetGroupVolume(int32_t(random() % 4), float(random() % 100) / 100.0f);
    // Step 0 plays, so the vector is never empty when indexed below; steps 0, 20, 40, … start
    // looping sounds and the other tens start one-shots.
    if (step % 10 == 0) playing.push_back(sounds[random() % sounds.size()]->Play(step % 20 == 0, 0.05f));
    TSoundInstanceHandle& some = playing[random() % playing.size()];
    switch (random() % 5) {
      case 0: some->SetPaused(true, 0.03f); break;
      case 1: some->SetPaused(false, 0.0f); break;
      case 2: some->SetInstanceVolume(0.5f); break;
      case 3: manager.SetSuspended(step % 2 == 0); break;
      default: some->AddNextSound(sounds[0]); break;
    }
    // The 2 ms sleep gives the sound and output threads time to run between ticks.
    manager.FrameTick();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Unsuspends before killing so the 0.02 s fades can progress and the instance count can reach
  // zero.
  manager.SetSuspended(false);
  for (const auto& instance : playing) instance->Kill(0.02f);
  EXPECT_TRUE(WaitFor([&] { return manager.GetInstanceCount() == 0; }));
}

TEST_F(SoundThreadTest, AnEmptyLoopingSoundEndsAndPlayStillReturns) {
  TEmptyBuilder empty;
  // The builder lives on the stack, so it is unregistered before the test returns.
  RegisterDataSourceBuilder("empty", &empty);
  tree.Write("nothing.empty", "");
  TSoundHandle sound = LoadSound("::nothing.empty", true);
  ASSERT_TRUE(sound);
  TSoundInstanceHandle looping = sound->Play(true);
  ASSERT_TRUE(looping);
  // The sound thread services it meanwhile; the main thread is not held up.
  TSoundInstanceHandle other = LoadSound(SoundFixture("sine_mono.ogg"), true)->Play();
  EXPECT_TRUE(other);
  // A looping source with no data must still end instead of looping forever.
  EXPECT_TRUE(WaitFor([&] { return looping->IsDonePlaying(); }));
  RegisterDataSourceBuilder("empty", nullptr);
}

}  // namespace
}  // namespace TL50
