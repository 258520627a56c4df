// One looping PCM buffer of the mixer core (sound_mixer.h), read by the
// mixer and written by the engine between Lock and Unlock.
//
// Threads: the engine's main and sound threads call the operations, the
// output's thread mixes. Two short locks of its own: the samples' lock,
// held by a mix of this buffer (one output period) and from Lock to Unlock
// (one region being written), and the state's lock (playing, position,
// cursors), held only to read or change those few values, never across a
// mix or a copy. Play, Stop and GetCurrentPosition take only the state's;
// the volume and the status need neither.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "core/sound/device/sound_device.h"

namespace TL50 {

class TSoundMixer;

class TMixerBuffer : public TSoundBuffer {
 public:
  TMixerBuffer(std::shared_ptr<TSoundMixer> mixer, const TSoundBufferDesc& desc);
  ~TMixerBuffer() override;

  // Holds the samples' lock until Unlock, so a mix never reads a region
  // while it is written; a second Lock on the same thread before Unlock is
  // refused, one on another thread waits for the Unlock.
  uint32_t Lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                uint32_t* secondBytes) override;
  uint32_t Unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes) override;
  uint32_t Play(uint32_t flags) override;
  uint32_t Stop() override;
  uint32_t GetCurrentPosition(uint32_t* play, uint32_t* write) override;
  uint32_t SetVolume(int32_t volume) override;
  uint32_t GetStatus(uint32_t* status) override;
  uint32_t Restore() override;
  uint32_t SetNotificationPositions(uint32_t count, const TSoundNotifyPosition* positions) override;

  // The output's thread: adds `frames` output frames of this buffer,
  // resampled to `outputRate`, into the stereo sum and moves on. Nothing
  // when it does not play.
  void MixInto(float* sum, uint32_t frames, uint32_t outputRate);
  bool IsPlaying() const { return mPlaying.load(); }
  // False when the samples could not be allocated.
  bool HasSamples() const { return mSamples != nullptr; }

 private:
  float SampleAt(uint32_t frame, uint32_t channel) const;

  std::shared_ptr<TSoundMixer> mMixer;
  struct TFreeSamples {
    void operator()(int16_t* samples) const { std::free(samples); }
  };
  // Silence until written: calloc, so a large buffer's pages are the
  // system's zero pages until the spooler fills them, instead of being
  // cleared by the thread that makes the sound. Guarded by mSamplesMutex.
  std::unique_ptr<int16_t[], TFreeSamples> mSamples;
  const uint32_t mBytes;
  const uint32_t mChannels;
  const uint32_t mRate;
  const uint32_t mFrames;
  std::mutex mSamplesMutex;
  // The thread between Lock and Unlock; no thread otherwise.
  std::atomic<std::thread::id> mLockOwner{};
  int64_t mLockedAt = 0;  // for the hold probe; the lock owner's
  // Changed under the state's lock; IsPlaying and GetStatus read them
  // without it.
  std::atomic<bool> mPlaying{false};
  std::atomic<bool> mLooping{false};
  // Guarded by mStateMutex.
  std::mutex mStateMutex;
  uint64_t mPosition = 0;       // in frames, 32.32 fixed point
  uint32_t mLastAdvance = 0;    // frames the last mix took
  // Counts Play and Stop calls: a mix during which one came does not make
  // the cursors lag by what it took.
  uint32_t mPlayChanges = 0;
  // Set without any lock, so a volume change never waits for a mix or for
  // a region being written; a mix takes the amplitude once.
  std::atomic<int32_t> mVolume{0};
  std::atomic<float> mAmplitude{1.0f};
};

}  // namespace TL50
