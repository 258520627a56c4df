/*
 * Exercises the software mixer directly: buffers are made from a format description, written
 * through Lock and Unlock, started with Play, and read by Mix into interleaved stereo 16-bit
 * frames. Each test builds its own mixer and checks one rule of that path: volume scaled by
 * 10^(volume/2000), pitch kept across sample rates, saturating sums, cursor motion, single-holder
 * locking, and which calls a held region may block. The last test shows that buffers keep their
 * mixer alive and leave its count when dropped.
 */
#include "platform/sound/mixer/sound_mixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "core/base/device_result_codes.h"

namespace TL50 {
namespace {

// The default of 524288 bytes holds the resampling test's 262144 samples exactly; a failed
// creation records a test failure and returns an empty handle.
TSoundBufferHandle MakeBuffer(TSoundMixer& mixer, uint32_t channels, uint32_t rate, uint32_t bytes = 524288) {
  TSoundBufferDesc desc;
  desc.format.channels = channels;
  desc.format.sampleRate = rate;
  desc.bytes = bytes;
  TSoundBufferHandle buffer;
  EXPECT_EQ(mixer.CreateSoundBuffer(desc, &buffer), kDeviceOk);
  return buffer;
}

// Writes samples from the buffer's start.
void Fill(TSoundBuffer& buffer, const std::vector<int16_t>& samples) {
  // Locking from 0 with no more bytes than the buffer holds never wraps, so the whole copy goes
  // into the first region; an ASSERT failure here returns only from Fill.
  void* first = nullptr;
  void* second = nullptr;
  uint32_t firstBytes = 0, secondBytes = 0;
  const uint32_t bytes = uint32_t(samples.size() * 2);
  ASSERT_EQ(buffer.Lock(0, bytes, &first, &firstBytes, &second, &secondBytes), kDeviceOk);
  std::memcpy(first, samples.data(), bytes);
  ASSERT_EQ(buffer.Unlock(first, firstBytes, second, secondBytes), kDeviceOk);
}

std::vector<int16_t> Mix(TSoundMixer& mixer, uint32_t frames) {
  // The output is always stereo, so frames × 2 samples.
  std::vector<int16_t> out(frames * 2);
  mixer.Mix(out.data(), frames);
  return out;
}

// Rising zero crossings of one channel of interleaved stereo.
int RisingCrossings(const std::vector<int16_t>& stereo, int channel) {
  int crossings = 0;
  // Starting at 2 + channel makes i - 2 the same channel in the previous frame; a crossing is a
  // negative sample followed by a non-negative one.
  for (size_t i = 2 + channel; i < stereo.size(); i += 2) {
    if (stereo[i - 2] < 0 && stereo[i] >= 0) ++crossings;
  }
  return crossings;
}

TEST(SoundMixerTest, VolumeScalesByTenToTheVolumeOverTwoThousand) {
  auto mixer = TSoundMixer::Create();
  // 8192 bytes of mono are 4096 samples of 10000, looping, so every mix reads that level.
  TSoundBufferHandle buffer = MakeBuffer(*mixer, 1, 44100, 8192);
  Fill(*buffer, std::vector<int16_t>(4096, 10000));
  ASSERT_EQ(buffer->Play(kSoundPlayLooping), kDeviceOk);
  const struct {
    int32_t volume;
    uint32_t result;
    int16_t heard;  // after the call
  } cases[] = {
      {0, kDeviceOk, 10000},    {-2000, kDeviceOk, 1000},         {-600, kDeviceOk, 5012},
      {-10000, kDeviceOk, 0},   {1, kDeviceInvalidArgument, 0},   {-10001, kDeviceInvalidArgument, 0},
      {-4000, kDeviceOk, 100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(buffer->SetVolume(c.volume), c.result) << c.volume;
    const std::vector<int16_t> out = Mix(*mixer, 64);
    EXPECT_NEAR(out[10], c.heard, 1) << c.volume;
    EXPECT_EQ(out[10], out[11]) << "a mono buffer plays on both channels";
  }
}

TEST(SoundMixerTest, ResamplingKeepsTheTonesPitch) {
  for (uint32_t rate : {8000u, 16000u, 32000u, 44100u}) {
    SCOPED_TRACE(rate);
    auto mixer = TSoundMixer::Create();
    TSoundBufferHandle buffer = MakeBuffer(*mixer, 1, rate);
    std::vector<int16_t> tone(262144);
    // A 1000 Hz sine at the buffer's own rate, so any resampling error would show up as a
    // different crossing count.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(16000 * std::sin(2 * M_PI * 1000.0 * i / rate));
    Fill(*buffer, tone);
    buffer->Play(kSoundPlayLooping);
    // One second at the output rate holds 1000 periods of the tone.
    const std::vector<int16_t> out = Mix(*mixer, 44100);
    EXPECT_NEAR(RisingCrossings(out, 0), 1000, 2);
    EXPECT_NEAR(RisingCrossings(out, 1), 1000, 2);
  }
}

TEST(SoundMixerTest, FullScaleSoundsClampInsteadOfWrapping) {
  auto mixer = TSoundMixer::Create();
  TSoundBufferHandle a = MakeBuffer(*mixer, 2, 44100, 4096);
  TSoundBufferHandle b = MakeBuffer(*mixer, 2, 44100, 4096);
  std::vector<int16_t> loud(2048);
  // i / 2 picks the frame, so both channels alternate between full positive and full negative each
  // frame; two such buffers summed overflow int16 and must clamp to the extremes.
  for (size_t i = 0; i < loud.size(); ++i) loud[i] = (i / 2) % 2 == 0 ? 32767 : -32768;
  Fill(*a, loud);
  Fill(*b, loud);
  a->Play(kSoundPlayLooping);
  b->Play(kSoundPlayLooping);
  const std::vector<int16_t> out = Mix(*mixer, 512);
  for (size_t i = 0; i < out.size(); ++i) {
    ASSERT_EQ(out[i], (i / 2) % 2 == 0 ? 32767 : -32768) << i;
  }
}

TEST(SoundMixerTest, TheWriteCursorLeadsThePlayCursorByWhatTheLastMixTook) {
  auto mixer = TSoundMixer::Create();
  // 16384 bytes of 16-bit stereo are 4096 frames of 4 bytes.
  TSoundBufferHandle buffer = MakeBuffer(*mixer, 2, 44100, 16384);  // 4096 frames
  uint32_t play = 1, write = 1;
  buffer->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, 0u);
  EXPECT_EQ(write, 0u);
  Mix(*mixer, 1024);  // not playing: nothing moves
  buffer->GetCurrentPosition(&play, &write);
  EXPECT_EQ(write, 0u);

  buffer->Play(kSoundPlayLooping);
  Mix(*mixer, 1024);
  buffer->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, 0u);
  // After one 1024-frame mix the play cursor still shows where that mix began, and write shows
  // where it ended: 1024 × 4 = 4096 bytes on.
  EXPECT_EQ(write, 4096u);
  Mix(*mixer, 1024);
  Mix(*mixer, 1024);
  Mix(*mixer, 1024);
  buffer->GetCurrentPosition(&play, &write);
  // Four mixes cover 16384 bytes, the whole buffer: play sits at the fourth mix's start, 12288,
  // and write has wrapped to 0.
  EXPECT_EQ(play, 12288u);
  EXPECT_EQ(write, 0u) << "a looping buffer wraps";
  uint32_t status = 0;
  buffer->GetStatus(&status);
  EXPECT_EQ(status, kSoundBufferPlaying | kSoundBufferLooping);

  buffer->Stop();
  buffer->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, write);
  buffer->GetStatus(&status);
  EXPECT_EQ(status, 0u);

  // Without looping the buffer stops at its end.
  buffer->Play(0);
  // 5000 frames exceed the 4096 the buffer holds, so a non-looping buffer reaches its end and
  // stops.
  Mix(*mixer, 5000);
  buffer->GetStatus(&status);
  EXPECT_EQ(status, 0u);
}

TEST(SoundMixerTest, LockHandsOutAWrappingRegionOnce) {
  auto mixer = TSoundMixer::Create();
  TSoundBufferHandle buffer = MakeBuffer(*mixer, 2, 44100, 4096);
  void* first = nullptr;
  void* second = nullptr;
  uint32_t firstBytes = 0, secondBytes = 0;
  ASSERT_EQ(buffer->Lock(4000, 200, &first, &firstBytes, &second, &secondBytes), kDeviceOk);
  // From 4000 in a 4096-byte buffer, 96 bytes reach the end and the other 104 wrap to the start.
  EXPECT_EQ(firstBytes, 96u);
  EXPECT_EQ(secondBytes, 104u);
  EXPECT_NE(second, nullptr);
  void* again = nullptr;
  uint32_t againBytes = 0;
  // Only one region may be held at a time, a second Unlock is refused, and an offset equal to the
  // size is out of range.
  EXPECT_EQ(buffer->Lock(0, 4, &again, &againBytes, nullptr, nullptr), kSoundInvalidCall);
  EXPECT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), kDeviceOk);
  EXPECT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), kSoundInvalidCall);
  EXPECT_EQ(buffer->Lock(4096, 4, &first, &firstBytes, nullptr, nullptr), kDeviceInvalidArgument);
}

// A region being written holds up the mix of its own buffer, which never
// reads it half written, and nothing else: the calls the engine's main
// thread makes (cursors, play, stop, volume, status, on that buffer or
// another, making and dropping buffers) go on meanwhile, while a mix waits
// for the region.
TEST(SoundMixerTest, ARegionBeingWrittenHoldsUpOnlyTheMixOfItsBuffer) {
  auto mixer = TSoundMixer::Create();
  TSoundBufferHandle held = MakeBuffer(*mixer, 1, 44100, 8192);
  TSoundBufferHandle other = MakeBuffer(*mixer, 1, 44100, 8192);
  Fill(*other, std::vector<int16_t>(4096, 100));
  held->Play(kSoundPlayLooping);
  other->Play(kSoundPlayLooping);
  void* first = nullptr;
  void* second = nullptr;
  uint32_t firstBytes = 0, secondBytes = 0;
  // The whole of held stays locked, so the output thread's mix of it must wait until the region is
  // unlocked below.
  ASSERT_EQ(held->Lock(0, 8192, &first, &firstBytes, &second, &secondBytes), kDeviceOk);
  std::vector<int16_t> mixed(2048);
  std::thread output([&] { mixer->Mix(mixed.data(), 1024); });
  // Each of these calls must finish within 5 s while the region is still held and the mix is
  // waiting.
  std::future<void> calls = std::async(std::launch::async, [&] {
    uint32_t play = 0, write = 0, status = 0;
    held->GetCurrentPosition(&play, &write);
    held->GetStatus(&status);
    held->SetVolume(-600);
    held->Stop();
    held->Play(kSoundPlayLooping);
    other->Stop();
    other->Play(kSoundPlayLooping);
    { TSoundBufferHandle brief = MakeBuffer(*mixer, 2, 22050, 4096); }
    mixer->GetBufferCount();
  });
  const bool done = calls.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  EXPECT_TRUE(done) << "the calls waited for the region being written";
  // Writing and unlocking the region lets the waiting mix finish, so the join below returns.
  for (uint32_t i = 0; i < firstBytes / 2; ++i) static_cast<int16_t*>(first)[i] = 1000;
  ASSERT_EQ(held->Unlock(first, firstBytes, second, secondBytes), kDeviceOk);
  output.join();
  calls.wait();
}

TEST(SoundMixerTest, BuffersKeepTheMixerAliveAndLeaveItWhenDestroyed) {
  auto mixer = TSoundMixer::Create();
  TSoundBufferHandle buffer = MakeBuffer(*mixer, 1, 22050, 4096);
  std::weak_ptr<TSoundMixer> watch = mixer;
  EXPECT_EQ(mixer->GetBufferCount(), 1u);
  // The buffer still holds the mixer, which stays alive and keeps serving it until the buffer
  // goes.
  mixer.reset();
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(buffer->Play(kSoundPlayLooping), kDeviceOk);
  buffer.reset();
  EXPECT_TRUE(watch.expired());

  auto other = TSoundMixer::Create();
  { TSoundBufferHandle gone = MakeBuffer(*other, 2, 44100, 4096); }
  EXPECT_EQ(other->GetBufferCount(), 0u);
  TSoundBufferDesc odd;
  // Three channels are refused with kSoundBadFormat, and the handle is left empty.
  odd.format.channels = 3;
  odd.bytes = 4096;
  TSoundBufferHandle refused;
  EXPECT_EQ(other->CreateSoundBuffer(odd, &refused), kSoundBadFormat);
  EXPECT_FALSE(refused);
}

}  // namespace
}  // namespace TL50
