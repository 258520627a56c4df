// The sound manager with its instances over a mixer driven by hand.
#include "core/sound/sound_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "core/base/device_result_codes.h"
#include "core/settings/global_settings.h"
#include "core/sound/sound.h"
#include "core/sound/sound_instance.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/core/sound/sound_test_support.h"
#include "tests/platform/sound/sound_test_device.h"

namespace TL50 {
namespace {

class SoundManagerTest : public ::testing::Test {
 protected:
  TSoundManager& Manager() { return *device.manager; }

  // A sound of a fixture (1.5 s mono 440 Hz at half scale by default).
  TSoundHandle Sound(const char* options = "", const char* file = "sine_mono.ogg") {
    TSoundHandle sound = LoadSound(SoundFixture(file).Concat(options), true);
    EXPECT_TRUE(sound);
    return sound;
  }

  // Device periods with a service pass after each; the loudest sample.
  int Pump(int periods = 1) {
    int peak = 0;
    for (int i = 0; i < periods; ++i) {
      peak = std::max(peak, Peak(device.Mix()));
      Manager().ServiceInstances();
      device.Time().Advance(23);
    }
    return peak;
  }

  // What the main thread does to sounds while the sound thread or the
  // output is busy: volumes, a pause and resume, a seek, a new sound.
  TSoundInstanceHandle MainThreadCalls(const TSoundInstanceHandle& held, float seekTo) {
    Manager().SetMasterVolume(0.5f);
    Manager().SetGroupVolume(1, 0.5f);
    held->SetInstanceVolume(0.8f);
    held->SetPaused(true, 0.0f);
    held->SetPaused(false, 0.0f);
    held->SetPosition(seekTo);
    return Sound()->Play();
  }

  TFileTestTree tree;
  TSoundBuildersInstalled builders;
  TMixerSoundManager device;
};

TEST_F(SoundManagerTest, GroupVolumesMultiplyTheMasterVolume) {
  Manager().SetMasterVolume(0.5f);
  Manager().SetGroupVolume(1, 0.8f);
  Manager().SetGroupVolume(-1, 0.3f);
  EXPECT_FLOAT_EQ(Manager().GetGroupVolume(-1), 0.5f) << "-1 is the master, whatever was stored for it";
  EXPECT_FLOAT_EQ(Manager().GetGroupVolume(1), 0.4f);
  EXPECT_FLOAT_EQ(Manager().GetGroupVolume(7), 0.5f) << "a group never given a volume";
  EXPECT_FLOAT_EQ(Manager().GetEffectiveVolume(1), 0.4f);
  EXPECT_FLOAT_EQ(Manager().GetEffectiveVolume(7), 0.5f);
}

TEST_F(SoundManagerTest, InstancesPlayAtTheirGroupsVolume) {
  TSoundInstanceHandle plain = Sound()->Play();
  ASSERT_TRUE(plain);
  Pump(2);
  const int full = Pump(4);
  EXPECT_NEAR(full, 16384, 300);
  // Another group's volume leaves group 0 alone; the master reaches it.
  Manager().SetGroupVolume(3, 0.0f);
  EXPECT_NEAR(Pump(4), full, 300);
  Manager().SetMasterVolume(0.5f);  // -2500: a factor of 10^-1.25
  EXPECT_NEAR(Pump(4), full * 0.0562, 30);
  plain->Kill(0.0f);

  TSoundInstanceHandle grouped = Sound("?group=3")->Play();
  Pump(4);
  EXPECT_EQ(Pump(4), 0);
  EXPECT_FALSE(grouped->IsDonePlaying());
}

TEST_F(SoundManagerTest, MasterVolumeZeroSilencesWithoutStopping) {
  TSoundInstanceHandle instance = Sound()->Play(true);
  Pump(3);
  Manager().SetMasterVolume(0.0f);
  EXPECT_EQ(Pump(10), 0);
  uint32_t status = 0;
  instance->GetData().GetBuffer()->GetStatus(&status);
  EXPECT_EQ(status & kSoundBufferPlaying, kSoundBufferPlaying);
  EXPECT_FALSE(instance->IsPaused());
  EXPECT_FALSE(instance->IsDonePlaying());
  Manager().SetMasterVolume(1.0f);
  EXPECT_GT(Pump(3), 15000);
}

TEST_F(SoundManagerTest, SuspensionKeepsTheOwnersPause) {
  TSoundInstanceHandle instance = Sound()->Play(true);
  Pump(3);
  instance->SetPaused(true, 0.0f);
  const uint32_t pausedAt = instance->GetClock()->Now();
  Manager().SetSuspended(true);
  device.Time().Advance(500);
  Manager().SetSuspended(false);
  EXPECT_TRUE(instance->IsPaused());
  EXPECT_EQ(Pump(5), 0);
  // The clock runs again with the application, though the sound stays paused.
  EXPECT_GT(instance->GetClock()->Now(), pausedAt);
  instance->SetPaused(false, 0.0f);
  EXPECT_GT(Pump(3), 15000);

  // A sound started while the application is inactive starts suspended.
  Manager().SetSuspended(true);
  TSoundInstanceHandle later = Sound("?group=1")->Play();
  EXPECT_TRUE(later->IsSuspended());
  EXPECT_EQ(later->GetClock()->Now(), 0u);
  device.Time().Advance(100);
  EXPECT_EQ(later->GetClock()->Now(), 0u);
  Manager().SetSuspended(false);
  EXPECT_FALSE(later->IsSuspended());
  device.Time().Advance(100);
  EXPECT_EQ(later->GetClock()->Now(), 100u);
  EXPECT_GT(Pump(3), 15000);
}

TEST_F(SoundManagerTest, PausingTwiceDoesNothingAndPausingAKilledInstanceKillsIt) {
  TSoundInstanceHandle instance = Sound()->Play(true);
  Pump(2);
  instance->SetPaused(true, 1.0f);   // fades out
  instance->SetPaused(true, 0.0f);   // the same value: ignored, the fade goes on
  EXPECT_GT(Pump(1), 0);
  device.Time().Advance(1001);
  Pump(2);
  EXPECT_EQ(Pump(2), 0);
  EXPECT_FALSE(instance->IsDonePlaying()) << "a paused instance is never done";

  instance->Kill(5.0f);
  instance->SetPaused(true, 0.0f);
  EXPECT_TRUE(instance->IsDonePlaying());
  Pump(1);
  EXPECT_EQ(Manager().GetInstanceCount(), 0u);
}

TEST_F(SoundManagerTest, AQueuedSoundBringsItsOwnGroup) {
  Manager().SetGroupVolume(2, 0.0f);
  TSoundInstanceHandle instance = Sound("", "chord_stereo.ogg")->Play();
  TSoundHandle next = Sound("?group=2", "chord_stereo.ogg");
  instance->AddNextSound(next);
  EXPECT_GT(Pump(100), 10000);
  EXPECT_EQ(instance->GetGroup(), 0);
  // Ten seconds on, the spooler has reached the second sound: the instance
  // takes its group from then on.
  Pump(350);
  EXPECT_EQ(instance->GetGroup(), 2);
  EXPECT_EQ(instance->GetSound(), next);
  EXPECT_EQ(Pump(10), 0);
  EXPECT_FALSE(instance->IsDonePlaying());
}

TEST_F(SoundManagerTest, WarnOnDeadSoundKillsAnInstanceWhoseSoundIsGone) {
  SetGlobalSetting("warnondeadsound", "1");
  TSoundHandle sound = Sound("?group=1");
  TSoundInstanceHandle instance = sound->Play(true);
  Pump(2);
  EXPECT_EQ(instance->GetSound(), sound);
  sound.reset();
  Pump(1);
  EXPECT_EQ(instance->GetSound(), nullptr);
  EXPECT_EQ(Manager().GetInstanceCount(), 0u);
  EXPECT_EQ(tree.CountLogLines("::IsDonePlaying() notices no owner - calls Kill."), 1);
  SetGlobalSetting("warnondeadsound", "0");

  // Without the setting the instance keeps its sound alive.
  TSoundHandle kept = Sound("?group=1");
  std::weak_ptr<TSound> watch = kept;
  TSoundInstanceHandle playing = kept->Play(true);
  kept.reset();
  Pump(3);
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(Manager().GetInstanceCount(), 1u);
}

TEST_F(SoundManagerTest, DeletingTheManagerStopsEverySoundAtOnce) {
  TSoundInstanceHandle a = Sound()->Play(true);
  TSoundInstanceHandle b = Sound("?group=1")->Play(false, 2.0f);
  Pump(3);
  device.manager.reset();
  EXPECT_EQ(GetSoundManager(), nullptr);
  EXPECT_TRUE(a->IsDonePlaying());
  EXPECT_TRUE(b->IsDonePlaying());
  EXPECT_EQ(Peak(device.Mix()), 0);
}

// A source whose next read can be held at a gate, as a long decode holds
// the sound thread, and that remembers where it was last read.
class TGatedSource : public TToneSource {
 public:
  using TToneSource::TToneSource;
  uint32_t Read(void* destination, uint32_t offset, uint32_t count) override {
    {
      std::unique_lock<std::mutex> lock(mMutex);
      mLastOffset = offset;
      if (mArmed) {
        mArmed = false;
        mInside = true;
        mChanged.notify_all();
        mChanged.wait_for(lock, std::chrono::seconds(5), [this] { return mReleased; });
        mInside = false;
      }
    }
    return TToneSource::Read(destination, offset, count);
  }
  void Arm() {
    std::lock_guard<std::mutex> lock(mMutex);
    mArmed = true;
    mReleased = false;
  }
  bool WaitInside() {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, std::chrono::seconds(5), [this] { return mInside; });
  }
  bool StillInside() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mInside;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mMutex);
    mReleased = true;
    mChanged.notify_all();
  }
  uint32_t LastOffset() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLastOffset;
  }

 private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  bool mArmed = false;
  bool mInside = false;
  bool mReleased = false;
  uint32_t mLastOffset = 0;
};

class TGatedBuilder : public TSoundDataSourceBuilder {
 public:
  explicit TGatedBuilder(std::shared_ptr<TGatedSource> source) : mSource(std::move(source)) {}
  TSoundDataSourceHandle Build(const TString&, bool) override { return mSource; }

 private:
  std::shared_ptr<TGatedSource> mSource;
};

// The sound thread decodes holding neither the manager's lock nor the
// instance's: what the main thread does meanwhile does not wait for it.
TEST_F(SoundManagerTest, DecodingHoldsNoLockTheMainThreadWaitsFor) {
  auto source = std::make_shared<TGatedSource>(44100, 2, 44100 * 10, 440.0);
  TGatedBuilder builder(source);
  RegisterDataSourceBuilder("gated", &builder);
  tree.Write("held.gated", "x");
  TSoundInstanceHandle held = LoadSound("::held.gated", true)->Play(true);
  ASSERT_TRUE(held);
  Manager().ServiceInstances();  // the first half
  source->Arm();
  std::thread pass([this] { Manager().ServiceInstances(); });  // the second, held in its decode
  ASSERT_TRUE(source->WaitInside());
  TSoundInstanceHandle other = MainThreadCalls(held, 5.0f);
  EXPECT_EQ(Manager().GetInstanceCount(), 2u);
  EXPECT_TRUE(source->StillInside()) << "the main thread waited for the decode";
  source->Release();
  pass.join();
  // The half decoded before the seek is dropped: the next pass decodes it
  // again from 5 s on.
  Manager().ServiceInstances();
  EXPECT_EQ(source->LastOffset(), 5u * 44100 * 4);
  RegisterDataSourceBuilder("gated", nullptr);
}

// Every instance of a streamed sound reads its one source. A looping one
// starts the Speex decoder over from the top on the sound thread each time
// the sound ends, and the main thread makes the next instance of the sound
// from what the source states. Here the main thread sees a pass end only
// through a relaxed flag: nothing orders the pass's decoding before the next
// Play, as nothing does in the running program (the sound thread only sleeps
// between passes), so ThreadSanitizer sees the two as concurrent. A join
// before the Play would order them and hide a race between them.
TEST_F(SoundManagerTest, AStreamedSpeexSoundPlayedAgainWhileTheSoundThreadDecodesIt) {
  // 4 s without a stated size, and 1.5 s with "WAVESIZE:": each fills a new
  // instance's first half more than three times over.
  for (const char* file : {"deb_voice8.spx", "tone16_mono.spx"}) {
    SCOPED_TRACE(file);
    TSoundHandle voice = Sound("", file);
    std::vector<TSoundInstanceHandle> playing = {voice->Play(true)};
    ASSERT_TRUE(playing.back());
    for (int pass = 0; pass < 4; ++pass) {
      std::atomic<bool> passed{false};
      std::thread soundThread([&] {
        Manager().ServiceInstances();
        passed.store(true, std::memory_order_relaxed);
      });
      while (!passed.load(std::memory_order_relaxed)) std::this_thread::yield();
      playing.push_back(voice->Play(true));
      soundThread.join();
      ASSERT_TRUE(playing.back());
    }
    EXPECT_GT(Pump(2), 0);
    for (const auto& instance : playing) instance->Kill(0.0f);
    Pump(1);
    EXPECT_EQ(Manager().GetInstanceCount(), 0u);
  }
}

// While the output mixes an instance's buffer (here: a region of it being
// written, which holds that mix up), a service pass may wait for it, but no
// call of the main thread does: volumes, pauses, seeks, new sounds and
// kills go on.
TEST_F(SoundManagerTest, AMixInProgressHoldsUpNoMainThreadCall) {
  TSoundInstanceHandle held = Sound()->Play(true);
  ASSERT_TRUE(held);
  Pump(2);
  const TSoundBufferHandle& buffer = held->GetData().GetBuffer();
  ASSERT_TRUE(buffer);
  void* first = nullptr;
  void* second = nullptr;
  uint32_t firstBytes = 0, secondBytes = 0;
  ASSERT_EQ(buffer->Lock(0, 4096, &first, &firstBytes, &second, &secondBytes), kDeviceOk);
  std::thread pass([this] { Manager().ServiceInstances(); });
  std::future<void> calls = std::async(std::launch::async, [&] {
    TSoundInstanceHandle other = MainThreadCalls(held, 0.5f);
    Manager().SetSuspended(true);
    Manager().SetSuspended(false);
    other->Kill(0.0f);
    Manager().GetInstanceCount();
  });
  const bool done = calls.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  EXPECT_TRUE(done) << "the main thread waited for the mix";
  ASSERT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), kDeviceOk);
  pass.join();
  calls.wait();
  EXPECT_GT(Pump(4), 0) << "the instance plays on";
}

class CountingListener : public TSoundListener {
 public:
  void OnAdvance(const TSoundInstanceHandle&) override { ++advances; }
  void OnFinish(const TSoundInstanceHandle&) override { ++finishes; }
  int advances = 0;
  int finishes = 0;
};

TEST_F(SoundManagerTest, NotificationsAreDeliveredOncePerUpdateAndKeptUntilDue) {
  CountingListener listener;
  TSoundInstanceHandle instance = Sound()->Play();
  TSoundNotification advance;
  advance.instance = instance;
  advance.listener = &listener;
  TSoundNotification finish = advance;
  finish.threshold = 1000;
  Manager().PostNotification(finish);
  Manager().PostNotification(advance);
  Manager().Update();
  EXPECT_EQ(listener.advances, 1);
  EXPECT_EQ(listener.finishes, 0);
  device.Time().Advance(1000);
  Manager().FrameTick();
  EXPECT_EQ(listener.finishes, 1);
  Manager().Update();
  EXPECT_EQ(listener.finishes, 1);

  // The spooler posts them when it has a listener.
  instance->GetData().SetListener(&listener);
  instance->AddNextSound(Sound("", "tone16_mono.spx"));
  Pump(150);
  Manager().Update();
  EXPECT_EQ(listener.advances, 2);
}

}  // namespace
}  // namespace TL50
