// The streaming instance over the mixer core, mixed and refilled by hand.
#include "core/sound/sound_instance_data.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/sound/ogg/ogg_data_source.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/core/sound/sound_test_support.h"
#include "tests/platform/sound/sound_test_device.h"

namespace TL50 {
namespace {

// Half the stream buffer in bytes; the play cursor passing it means the second half is playing,
// which the first test compares against IsDone.
constexpr uint32_t kHalf = kSoundBufferBytes / 2;

class SoundInstanceDataTest : public ::testing::Test {
 protected:
  // Each call makes a fresh clock, resumes it so it runs from the start, and stores it in the
  // fixture so it stays alive with the instance built on it.
  std::unique_ptr<TSoundInstanceData> Make(TSoundDataSourceHandle source, bool loop = false) {
    clock = TClock::Create();
    clock->Resume();
    return std::make_unique<TSoundInstanceData>(clock, source, nullptr, loop);
  }

  // One device period, then the refill step, as the sound thread would.
  std::vector<int16_t> Step(TSoundInstanceData& data) {
    // Mixing first moves the buffer's cursors, so the following Update sees the new play position
    // when it refills; the 23 ms advance then moves the shared device time that the fades and the
    // deviceless path read.
    std::vector<int16_t> out = device.Mix();
    data.Update();
    device.Time().Advance(23);
    return out;
  }

  TFileTestTree tree;
  TMixerSoundManager device;
  TClockHandle clock;
};

TEST_F(SoundInstanceDataTest, AShortSoundIsDoneWhenItsSilentHalfStartsPlaying) {
  auto tone = std::make_shared<TToneSource>(44100, 1, 44100, 440.0);  // 1 s, 88200 bytes
  auto data = Make(tone);
  data->Play(true, 0.0f);
  data->Update();  // the first half, then the buffer starts

  std::vector<int16_t> heard;
  int steps = 0;
  // The 400-step cap makes an instance that never finishes fail the test instead of hanging it.
  while (!data->IsDone() && steps < 400) {
    const std::vector<int16_t> out = Step(*data);
    heard.insert(heard.end(), out.begin(), out.end());
    ++steps;
    uint32_t play = 0, write = 0;
    data->GetBuffer()->GetCurrentPosition(&play, &write);
    // Done exactly at the first refill that sees the silent half playing.
    EXPECT_EQ(data->IsDone(), play > kHalf) << "step " << steps;
  }
  ASSERT_TRUE(data->IsDone());
  // The whole tone was heard, then only silence.
  std::vector<int16_t> left;
  // Even indices are the left channel of the interleaved stereo output, where the mono tone also
  // plays.
  for (size_t i = 0; i < heard.size(); i += 2) left.push_back(heard[i]);
  // 88200 bytes are the tone's 44100 samples; memcmp checks the first 44100 heard samples byte for
  // byte, and the loop below requires zeros from sample 44100 on.
  std::vector<uint8_t> pcm(88200);
  tone->Read(pcm.data(), 0, 88200);
  EXPECT_EQ(0, std::memcmp(left.data(), pcm.data(), 88200));
  for (size_t i = 44100; i < left.size(); ++i) ASSERT_EQ(left[i], 0) << i;
  // Status starts at 1, so a call that wrote nothing would fail the check; 0 means the buffer is
  // stopped.
  uint32_t status = 1;
  data->GetBuffer()->GetStatus(&status);
  EXPECT_EQ(status, 0u);

  // Resuming a finished instance does not start its buffer again.
  data->Pause(false, 0.0f);
  data->GetBuffer()->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(Peak(device.Mix()), 0);
}

TEST_F(SoundInstanceDataTest, QueuedSoundsPlayBackToBackWithoutAGap) {
  auto first = std::make_shared<TToneSource>(44100, 1, 30000, 440.0);
  auto second = std::make_shared<TToneSource>(44100, 1, 250000, 660.0);  // spans a half
  auto data = Make(first);
  data->PushSource(nullptr, second);
  // 30000 + 250000 = 280000 frames, and 280000 / 44100 ≈ 6.349 s, so the length counts both
  // sources.
  EXPECT_NEAR(data->GetTotalLength(), 280000 / 44100.0f, 1e-3f);
  data->Play(true, 0.0f);
  data->Update();
  std::vector<int16_t> left;
  for (int steps = 0; !data->IsDone() && steps < 1000; ++steps) {
    const std::vector<int16_t> out = Step(*data);
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  }
  ASSERT_TRUE(data->IsDone());
  ASSERT_GE(left.size(), 280000u);
  std::vector<int16_t> expected(280000);
  // Read counts bytes: 30000 samples are 60000 bytes, and the second source's 500000 bytes land
  // right after them at sample 30000, so any gap shifts the comparison and fails it.
  first->Read(expected.data(), 0, 60000);
  second->Read(expected.data() + 30000, 0, 500000);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), left.begin()));
}

TEST_F(SoundInstanceDataTest, ALoopingSoundIsNeverDone) {
  // At 441 Hz and 44100 Hz a period is exactly 100 samples, so the 10000-sample source holds 100
  // whole periods.
  auto tone = std::make_shared<TToneSource>(44100, 1, 10000, 441.0);
  auto data = Make(tone, true);
  data->PushSource(nullptr, std::make_shared<TToneSource>(44100, 1, 10000, 0.0));
  data->Play(true, 0.0f);
  data->Update();
  std::vector<int16_t> left;
  for (int steps = 0; steps < 600; ++steps) {  // 14 s
    const std::vector<int16_t> out = Step(*data);
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  }
  EXPECT_FALSE(data->IsDone());
  // The front source repeats; the queued one is never reached.
  for (size_t i = 0; i + 10000 < left.size(); i += 997) ASSERT_EQ(left[i], left[i + 10000]) << i;
  // A loud tail shows the output never moved on to the queued 0 Hz source.
  EXPECT_GT(Peak(std::vector<int16_t>(left.end() - 20000, left.end())), 10000);
}

TEST_F(SoundInstanceDataTest, AFadeOutStepsDownAtEveryPassAndThenStops) {
  // A constant level shows the volume directly.
  struct TLevel : TSoundDataSource {
    uint32_t Read(void* d, uint32_t offset, uint32_t count) override {
      const uint32_t size = 882000;
      if (offset >= size) return 0;
      const uint32_t bytes = std::min(count, size - offset);
      int16_t* out = static_cast<int16_t*>(d);
      for (uint32_t i = 0; i < bytes / 2; ++i) out[i] = 20000;
      return bytes;
    }
    uint64_t GetSize() override { return 882000; }
    uint32_t GetSampleRate() override { return 44100; }
    uint32_t GetChannels() override { return 1; }
    float GetLength() override { return 10.0f; }
  };
  auto data = Make(std::make_shared<TLevel>());
  data->Play(true, 0.0f);
  data->SetVolume(1.0f);
  data->Update();
  EXPECT_EQ(device.Mix(64)[0], 20000);

  data->Stop(2.0f);
  int previous = 20000;
  int passes = 0;
  while (!data->IsDone() && passes < 100) {
    // Each pass is 30 ms of device time, with SetVolume then Update, as the service pass calls
    // them.
    device.Time().Advance(30);
    data->SetVolume(1.0f);  // the service pass
    data->Update();
    const int now = device.Mix(64)[0];
    if (!data->IsDone()) {
      EXPECT_LT(now, previous) << "pass " << passes;
    }
    previous = now;
    ++passes;
  }
  EXPECT_TRUE(data->IsDone());
  // A 2000 ms fade at 30 ms per pass takes 2000 / 30 + 1 = 67 passes, give or take one.
  EXPECT_NEAR(passes, 2000 / 30 + 1, 1);
  EXPECT_EQ(Peak(device.Mix()), 0);
}

TEST_F(SoundInstanceDataTest, AFadeInOfZeroStartsAtFullVolumeAndOneSecondStartsSilent) {
  auto tone = std::make_shared<TToneSource>(44100, 1, 44100, 441.0);
  auto loud = Make(tone);
  loud->Play(true, 0.0f);
  loud->Update();
  EXPECT_GT(Peak(device.Mix()), 15000);
  // Dropping the loud instance leaves only the quiet one in the later mixes.
  loud.reset();

  auto quiet = Make(tone);
  quiet->Play(true, 1.0f);
  quiet->Update();
  EXPECT_EQ(Peak(device.Mix()), 0);
  // 1001 ms is just past the 1 s fade-in; SetVolume applies the level now due.
  device.Time().Advance(1001);
  quiet->SetVolume(1.0f);
  EXPECT_GT(Peak(device.Mix()), 15000);
}

TEST_F(SoundInstanceDataTest, GainsTheDeviceRefusesKeepThePreviousVolume) {
  auto data = Make(std::make_shared<TToneSource>(44100, 1, 44100 * 5, 441.0));
  data->Play(true, 0.0f);
  data->Update();
  data->SetVolume(0.5f);
  const int half = Peak(device.Mix());
  // 0.0562 is 10^(-2500 / 2000), the mixer's scale for -2500, so a gain of 0.5 is expected to give
  // 16384 × 0.0562 ≈ 921.
  EXPECT_NEAR(half, 16384 * 0.0562, 30);
  // Above 1 the attenuation is positive: refused and logged once, however
  // often the pass repeats it.
  for (int i = 0; i < 5; ++i) data->SetVolume(1.5f);
  EXPECT_NEAR(Peak(device.Mix()), half, 30);
  EXPECT_EQ(tree.CountLogLines("DX Error: E_INVALIDARG"), 1);
  // A gain that is no number is silence, with one log line.
  for (int i = 0; i < 5; ++i) data->SetVolume(std::nanf(""));
  EXPECT_EQ(Peak(device.Mix()), 0);
  EXPECT_EQ(tree.CountLogLines("is no number"), 1);
}

TEST_F(SoundInstanceDataTest, SeekingPastTheEndEndsAfterWhatIsBuffered) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "looping" : "once");
    auto source = std::make_shared<TOggDataSource>();
    ASSERT_TRUE(source->Open(SoundFixture("sine_mono.ogg"), true));
    auto data = Make(source, loop);
    data->Play(true, 0.0f);
    // 100 s lies well past the fixture's end.
    data->SetPosition(100.0f);
    int steps = 0;
    for (; !data->IsDone() && steps < 400; ++steps) Step(*data);
    // A loop starts again from the top; a single pass ends.
    EXPECT_EQ(data->IsDone(), !loop);
    if (loop) {
      // After the loop restarts from the top, the tone is loud again.
      EXPECT_GT(Peak(device.Mix()), 10000);
    }
  }
}

TEST_F(SoundInstanceDataTest, AnEmptyLoopingSourceEndsInsteadOfSpinning) {
  // A zero-length looping source yields nothing on each pass; the 300-step cap turns an endless
  // restart into a failure.
  auto data = Make(std::make_shared<TToneSource>(44100, 1, 0, 0.0), true);
  data->Play(true, 0.0f);
  for (int steps = 0; !data->IsDone() && steps < 300; ++steps) Step(*data);
  EXPECT_TRUE(data->IsDone());
}

TEST_F(SoundInstanceDataTest, WithoutADeviceTheClockEndsTheSoundUnlessItLoops) {
  // With no manager there is no device, so the instance gets no buffer and only its clock tells
  // when the sound ends.
  device.manager.reset();  // no manager, no device
  auto data = Make(std::make_shared<TToneSource>(44100, 2, 44100, 440.0));
  EXPECT_EQ(data->GetBuffer(), nullptr);
  data->Play(true, 0.0f);
  EXPECT_TRUE(data->Update());
  // 999 ms of the 1 s sound: Update still reports it playing; 2 ms more passes the end, so Update
  // returns false and IsDone turns true.
  device.Time().Advance(999);
  EXPECT_TRUE(data->Update());
  EXPECT_FALSE(data->IsDone());
  device.Time().Advance(2);
  EXPECT_FALSE(data->Update());
  EXPECT_TRUE(data->IsDone());
  EXPECT_EQ(tree.CountLogLines("No DirectSound handle found"), 1);

  // A looping instance plays on until it is stopped.
  auto looping = Make(std::make_shared<TToneSource>(44100, 2, 44100, 440.0), true);
  looping->Play(true, 0.0f);
  // Ten passes of 1000 ms take it well past the sound's 1 s length, yet a looping instance keeps
  // reporting true.
  for (int pass = 0; pass < 10; ++pass) {
    device.Time().Advance(1000);
    EXPECT_TRUE(looping->Update());
  }
  EXPECT_FALSE(looping->IsDone());
  looping->Stop(0.0f);
  EXPECT_TRUE(looping->IsDone());
}

}  // namespace
}  // namespace TL50
