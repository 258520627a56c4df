// The mixer core: the sound device as the engine sees it, without any
// audio output of its own. It makes the looping buffers and, when its
// output asks, mixes every playing buffer into interleaved 16-bit stereo
// at the output rate: linear resampling from each buffer's rate, a mono
// buffer on both channels, each buffer scaled by 10^(volume/2000) with
// kSoundVolumeMin as silence, summed in floats and clamped.
//
// Cursors: a buffer's write cursor is where mixing has read up to; its play
// cursor lags by what the last mix took (one output period), which is the
// part being heard. Data behind the write cursor has been used, so writing
// there changes nothing.
//
// Threads: Mix runs on the output's thread (or a test's); everything else
// on the engine's threads. The mixer's own lock guards only its list of
// buffers: Mix holds it while it takes a handle to each (a few copies),
// never while it mixes, so making or dropping a buffer does not wait for a
// mix. Each buffer has its own short locks (mixer_buffer.h): a mix waits
// only for a region of that buffer being written, and the engine's calls
// wait for no mix at all. No engine mutex is taken here. Buffers keep the
// mixer alive through a shared handle, so either may go first; a buffer
// whose last handle goes while a mix holds it is destroyed on the output's
// thread, at the end of that mix.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/sound/device/sound_device.h"

namespace TL50 {

class TMixerBuffer;

class TSoundMixer : public TSoundDevice, public std::enable_shared_from_this<TSoundMixer> {
 public:
  static constexpr uint32_t kOutputRate = 44100;
  static constexpr uint32_t kOutputChannels = 2;

  static std::shared_ptr<TSoundMixer> Create();
  ~TSoundMixer() override;

  // 16-bit PCM of 1 or 2 channels at 1000..192000 Hz, whole sample frames.
  uint32_t CreateSoundBuffer(const TSoundBufferDesc& desc, TSoundBufferHandle* buffer) override;

  // Mixes `frames` output frames (interleaved stereo) and moves every
  // playing buffer on by what it took. One mix at a time.
  void Mix(int16_t* output, uint32_t frames);

  // Buffers alive now.
  size_t GetBufferCount();

 private:
  friend class TMixerBuffer;
  TSoundMixer() = default;

  void Register(const std::shared_ptr<TMixerBuffer>& buffer);
  void Unregister(TMixerBuffer* buffer);

  struct TEntry {
    TMixerBuffer* buffer;
    std::weak_ptr<TMixerBuffer> handle;
  };
  std::mutex mListMutex;
  std::vector<TEntry> mBuffers;  // guarded by mListMutex
  // Mix's own, one mix at a time.
  std::mutex mMixMutex;
  std::vector<std::shared_ptr<TMixerBuffer>> mMixing;
  std::vector<float> mSum;
};

}  // namespace TL50
