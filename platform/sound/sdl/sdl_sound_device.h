// The sound device on SDL's audio output: one output device (44100 Hz,
// stereo, 16-bit, 1024 frames, no format changes allowed) whose callback
// mixes the mixer core's buffers.
//
// Threads: opened and closed on the main thread; the callback runs on
// SDL's audio thread and takes only the mixer's own locks.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/sound/mixer/sound_mixer.h"

namespace TL50 {

class TSdlSoundDevice : public TSoundDevice {
 public:
  static constexpr uint32_t kPeriodFrames = 1024;

  // Starts SDL's audio and opens the output; null with kSoundNoDriver when
  // SDL has no usable output (logged).
  static std::shared_ptr<TSdlSoundDevice> Open(uint32_t* result);
  // Closes the output (waiting for a callback that runs) and stops SDL's
  // audio again.
  ~TSdlSoundDevice() override;

  uint32_t CreateSoundBuffer(const TSoundBufferDesc& desc, TSoundBufferHandle* buffer) override;
  TSoundMixer& GetMixer() { return *mMixer; }

 private:
  TSdlSoundDevice() = default;
  static void Callback(void* mixer, Uint8* stream, int bytes);

  std::shared_ptr<TSoundMixer> mMixer;
  SDL_AudioDeviceID mDevice = 0;
};

}  // namespace TL50
