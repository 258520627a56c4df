// SDL's audio output end to end, through its "disk" driver, which writes
// what the device plays to a file (at several times real time here).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "core/sound/sound.h"
#include "core/sound/sound_instance.h"
#include "core/sound/sound_manager.h"
#include "core/sound/sound_manager_data.h"
#include "platform/sound/sdl/sdl_sound_device.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/core/sound/sound_test_support.h"
#include "tests/platform/scoped_environment.h"

namespace TL50 {
namespace {

// Plays a test sound through the SDL device, with the manager's device opener pointed at that
// device. It then reads back the raw file the disk driver wrote and checks the tone's length,
// channels and pitch.
TEST(SdlDiskOutputTest, TheToneIsWrittenAtItsPitchThenSilence) {
  TFileTestTree tree;
  TSoundBuildersInstalled builders;
  const std::string output = tree.Path("output.raw");
  {
    TScopedEnvironment environment;
    environment.Set("SDL_AUDIODRIVER", "disk");
    environment.Set("SDL_DISKAUDIOFILE", output);
    environment.Set("SDL_DISKAUDIODELAY", "5");  // ms per 1024-frame period
    uint32_t result = 0;
    std::shared_ptr<TSdlSoundDevice> device = TSdlSoundDevice::Open(&result);
    // Open can succeed on some driver other than disk, and only the disk driver writes the file,
    // so the test is skipped in either case.
    if (!device || std::string(SDL_GetCurrentAudioDriver()) != "disk") {
      GTEST_SKIP() << "SDL has no disk audio driver here";
    }
    // The opener hands the manager the device opened above. It is cleared right after the manager
    // is built, so later managers do not pick up this device.
    TSoundManagerData::SetDeviceOpener([device](uint32_t* code) -> TSoundDeviceHandle {
      *code = 0;
      return device;
    });
    auto manager = std::make_unique<TSoundManager>();
    TSoundManagerData::SetDeviceOpener(nullptr);
    TSoundInstanceHandle instance = LoadSound(SoundFixture("sine_mono.ogg"), true)->Play();
    ASSERT_TRUE(instance);
    // The wait is capped at 20 s, so a sound that never finishes fails the assertion below instead
    // of hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!instance->IsDonePlaying() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(instance->IsDonePlaying());
    // The pause lets the device write silence after the tone, which the trailing-silence check
    // needs.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The manager is released first and the device last, so nothing still feeds the device when it
    // closes and the file is complete before it is read.
    manager.reset();
    instance.reset();
    device.reset();
  }

  std::ifstream in(output, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file is read as interleaved 16-bit stereo samples in the machine's byte order, and an odd
  // trailing byte is dropped.
  std::vector<int16_t> stereo(bytes.size() / 2);
  std::memcpy(stereo.data(), bytes.data(), stereo.size() * 2);
  // Zero samples are trimmed from both ends, leaving the span from the first to the last non-zero
  // sample.
  size_t first = 0;
  while (first < stereo.size() && stereo[first] == 0) ++first;
  size_t last = stereo.size();
  while (last > first && stereo[last - 1] == 0) --last;
  ASSERT_LT(first, last) << "nothing was heard";
  // Two samples make one stereo frame.
  const size_t frames = (last - first) / 2;
  // 1.5 s of tone, then silence to the end of what the device wrote.
  EXPECT_NEAR(double(frames), 1.5 * 44100, 300.0);
  // More than 4410 zero samples (44100 / 10) must follow the tone.
  EXPECT_GT(stereo.size() - last, size_t(44100 / 10));
  int crossings = 0;
  // Only the left channel is walked, in steps of two, counting each step from negative to
  // non-negative as one upward crossing.
  for (size_t i = first + 2; i < last; i += 2) {
    if (stereo[i - 2] < 0 && stereo[i] >= 0) ++crossings;
    ASSERT_EQ(stereo[i], stereo[i + 1]) << "a mono sound on both channels";
  }
  // One upward crossing per cycle gives 440 × 1.5 = 660.
  EXPECT_NEAR(crossings, 660, 3);  // 440 Hz for 1.5 s
}

}  // namespace
}  // namespace TL50
