// A sound manager whose device is a mixer core with no audio output of its
// own. Without the sound thread, the test mixes and services by hand on a
// fake platform timer; with it, on the real one.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "core/sound/sound_manager.h"
#include "core/sound/sound_manager_data.h"
#include "platform/sound/mixer/sound_mixer.h"
#include "tests/core/task/fake_time.h"

namespace TL50 {

class TMixerSoundManager {
 public:
  explicit TMixerSoundManager(bool runThread = false) : mixer(TSoundMixer::Create()) {
    if (!runThread) fakeTime = std::make_unique<TFakeTaskTime>();
    std::shared_ptr<TSoundMixer> device = mixer;
    TSoundManagerData::SetDeviceOpener([device](uint32_t* result) -> TSoundDeviceHandle {
      *result = 0;
      return device;
    });
    manager = std::make_unique<TSoundManager>(runThread);
    TSoundManagerData::SetDeviceOpener(nullptr);
  }

  // Mixes one device period and returns it (interleaved stereo).
  std::vector<int16_t> Mix(uint32_t frames = 1024) {
    std::vector<int16_t> out(frames * 2);
    mixer->Mix(out.data(), frames);
    return out;
  }

  TFakeTaskTime& Time() { return *fakeTime; }

  std::unique_ptr<TFakeTaskTime> fakeTime;
  std::shared_ptr<TSoundMixer> mixer;
  std::unique_ptr<TSoundManager> manager;
};

// The largest absolute sample.
inline int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
  return peak;
}

}  // namespace TL50
