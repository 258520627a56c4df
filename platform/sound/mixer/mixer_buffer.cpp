/*
 * Implements a looping PCM buffer that the engine fills and the mixer reads. Lock hands out up to
 * two pointers into the ring of samples and keeps the samples' mutex held until Unlock. Play and
 * Stop flip the playing state. MixInto, called from TSoundMixer::Mix, resamples the 16-bit frames
 * into the float sum and advances a 32.32 position. GetCurrentPosition derives both cursors from
 * that position and from the frames the last mix took; volume and status are atomics read without
 * either mutex.
 */
#include "platform/sound/mixer/mixer_buffer.h"

#include <cmath>

#include "core/base/device_result_codes.h"
#include "core/sound/sound_hold_probe.h"
#include "platform/sound/mixer/sound_mixer.h"

namespace TL50 {

namespace {

constexpr uint64_t kOne = uint64_t(1) << 32;  // one frame in 32.32 fixed point

}  // namespace

// calloc counts 16-bit samples, so bytes/2 of them; for example, 4096 bytes with a block align of
// 4 give 2048 samples and 1024 frames.
TMixerBuffer::TMixerBuffer(std::shared_ptr<TSoundMixer> mixer, const TSoundBufferDesc& desc)
    : mMixer(std::move(mixer)),
      mSamples(static_cast<int16_t*>(std::calloc(desc.bytes / 2, sizeof(int16_t)))),
      mBytes(desc.bytes),
      mChannels(desc.format.channels),
      mRate(desc.format.sampleRate),
      mFrames(desc.bytes / desc.format.BlockAlign()) {}

// mMixer is a shared handle, so the mixer still exists here to drop this buffer from its list.
TMixerBuffer::~TMixerBuffer() { mMixer->Unregister(this); }

uint32_t TMixerBuffer::Lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                            uint32_t* secondBytes) {
  if (first == nullptr || firstBytes == nullptr) return kDeviceBadPointer;
  // A region may wrap past the end but never be longer than the whole buffer, and it must start
  // inside it.
  if (offset >= mBytes || bytes == 0 || bytes > mBytes) return kDeviceInvalidArgument;
  // The samples' mutex is not recursive, so a second Lock on the owning thread is refused instead
  // of blocking forever.
  if (mLockOwner.load() == std::this_thread::get_id()) return kSoundInvalidCall;
  // Locked here and released only in Unlock, so the mutex stays held after this call returns.
  mSamplesMutex.lock();
  mLockOwner = std::this_thread::get_id();
  mLockedAt = SoundHoldStart();
  uint8_t* base = reinterpret_cast<uint8_t*>(mSamples.get());
  // Wrap example: with mBytes 4096, offset 3072 and bytes 2048, toEnd is 1024. The first part is
  // 1024 bytes at base+3072 and the second is 1024 bytes at base. When the region fits, the second
  // part is null with 0 bytes.
  const uint32_t toEnd = mBytes - offset;
  *first = base + offset;
  *firstBytes = bytes < toEnd ? bytes : toEnd;
  if (second != nullptr) *second = bytes > toEnd ? base : nullptr;
  if (secondBytes != nullptr) *secondBytes = bytes > toEnd ? bytes - toEnd : 0;
  return kDeviceOk;
}

uint32_t TMixerBuffer::Unlock(void*, uint32_t, void*, uint32_t) {
  // The pointers are not used. Only the thread that locked may release, and a thread that never
  // locked gets kSoundInvalidCall.
  if (mLockOwner.load() != std::this_thread::get_id()) return kSoundInvalidCall;
  SoundHoldEnd(TSoundLock::kMixerSamples, TSoundHolder::kRefill, mLockedAt);
  // The owner is cleared before the mutex is freed, so the next thread to lock never sees a stale
  // owner.
  mLockOwner = std::thread::id();
  mSamplesMutex.unlock();  // the hold taken by Lock
  return kDeviceOk;
}

uint32_t TMixerBuffer::Play(uint32_t flags) {
  std::lock_guard<std::mutex> lock(mStateMutex);
  // The position is left as it is, so playing again after Stop resumes where the mix last stopped
  // reading.
  mPlaying = true;
  mLooping = (flags & kSoundPlayLooping) != 0;
  // The bump tells a mix running now not to set mLastAdvance from the frames it took.
  ++mPlayChanges;
  return kDeviceOk;
}

uint32_t TMixerBuffer::Stop() {
  std::lock_guard<std::mutex> lock(mStateMutex);
  mPlaying = false;
  // With no advance, the play cursor equals the write cursor while stopped.
  mLastAdvance = 0;
  ++mPlayChanges;
  return kDeviceOk;
}

uint32_t TMixerBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) {
  std::lock_guard<std::mutex> lock(mStateMutex);
  const uint32_t frame = uint32_t(mPosition >> 32);
  // Example: mFrames 1024, frame 100 and mLastAdvance 300 give (100+1024-300)%1024 = 824, so play
  // is 3296 bytes and write is 400 bytes for stereo.
  const uint32_t heard = (frame + mFrames - mLastAdvance % mFrames) % mFrames;
  const uint32_t blockAlign = mChannels * 2;
  if (play != nullptr) *play = heard * blockAlign;
  if (write != nullptr) *write = frame * blockAlign;
  return kDeviceOk;
}

uint32_t TMixerBuffer::SetVolume(int32_t volume) {
  if (volume > kSoundVolumeMax || volume < kSoundVolumeMin) return kDeviceInvalidArgument;
  mVolume = volume;
  // Gain is 10^(volume/2000): -2000 gives 0.1 and 0 gives 1.0. The minimum is exact silence, which
  // MixInto uses to skip the arithmetic.
  mAmplitude = volume <= kSoundVolumeMin ? 0.0f : float(std::pow(10.0, volume / 2000.0));
  return kDeviceOk;
}

uint32_t TMixerBuffer::GetStatus(uint32_t* status) {
  if (status == nullptr) return kDeviceBadPointer;
  *status = (mPlaying ? kSoundBufferPlaying : 0) | (mPlaying && mLooping ? kSoundBufferLooping : 0);
  return kDeviceOk;
}

// The buffer's memory is never taken away.
uint32_t TMixerBuffer::Restore() { return kDeviceOk; }

// Positions are checked and accepted; nothing waits on them.
uint32_t TMixerBuffer::SetNotificationPositions(uint32_t count, const TSoundNotifyPosition* positions) {
  if (count > 0 && positions == nullptr) return kDeviceBadPointer;
  for (uint32_t i = 0; i < count; ++i) {
    // kSoundNotifyAtStop is the one offset allowed outside the buffer.
    if (positions[i].offset != kSoundNotifyAtStop && positions[i].offset >= mBytes) return kDeviceInvalidArgument;
  }
  return kDeviceOk;
}

float TMixerBuffer::SampleAt(uint32_t frame, uint32_t channel) const {
  // Samples are interleaved, so a frame's channels sit next to each other.
  return float(mSamples[size_t(frame) * mChannels + channel]);
}

void TMixerBuffer::MixInto(float* sum, uint32_t frames, uint32_t outputRate) {
  uint64_t position;
  bool looping;
  uint32_t changes;
  {
    // The state is snapshotted and its lock released before the samples' lock is taken, so the two
    // are never held together here.
    std::lock_guard<std::mutex> lock(mStateMutex);
    TSoundHold hold(TSoundLock::kMixer, TSoundHolder::kMix);
    if (!mPlaying) return;
    position = mPosition;
    looping = mLooping;
    changes = mPlayChanges;
  }
  // Example: a 22050 Hz buffer mixed at 44100 gives a step of 2^31, half a source frame per output
  // frame.
  const uint64_t step = (uint64_t(mRate) << 32) / outputRate;
  const uint64_t end = uint64_t(mFrames) << 32;
  const uint32_t startFrame = uint32_t(position >> 32);
  const float amplitude = mAmplitude.load();
  bool ended = false;
  {
    std::lock_guard<std::mutex> lock(mSamplesMutex);
    TSoundHold hold(TSoundLock::kMixerSamples, TSoundHolder::kMix);
    for (uint32_t i = 0; i < frames; ++i) {
      const uint32_t frame = uint32_t(position >> 32);
      // The low 32 bits are the fraction of the way to the next frame, used to interpolate
      // linearly between the two samples.
      const float fraction = float(position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
      uint32_t next = frame + 1;
      // At the last frame a looping buffer interpolates towards frame 0, while a one-shot buffer
      // holds its last sample.
      if (next >= mFrames) next = looping ? 0 : frame;
      // Silent buffers still advance, so their cursors keep moving.
      if (amplitude > 0.0f) {
        const float left = SampleAt(frame, 0) + (SampleAt(next, 0) - SampleAt(frame, 0)) * fraction;
        const float right =
            mChannels == 1 ? left : SampleAt(frame, 1) + (SampleAt(next, 1) - SampleAt(frame, 1)) * fraction;
        sum[2 * i] += left * amplitude;
        sum[2 * i + 1] += right * amplitude;
      }
      position += step;
      if (position >= end) {
        // A one-shot buffer stops at its end: the rest of this period is left untouched and its
        // position goes back to 0.
        if (!looping) {
          position = 0;
          ended = true;
          break;
        }
        // Looping keeps the fraction past the end, so the resampling phase carries over the wrap.
        position -= end;
      }
    }
  }
  std::lock_guard<std::mutex> lock(mStateMutex);
  TSoundHold hold(TSoundLock::kMixer, TSoundHolder::kMix);
  // Only mixes move the position. The frames this mix took are the ones
  // being heard next, unless a Play or Stop came meanwhile: that one
  // decides whether the buffer plays.
  mPosition = position;
  // A Play or Stop during the mix has the last word on mPlaying, so an ended one-shot is not
  // marked stopped here.
  if (changes != mPlayChanges) {
    mLastAdvance = 0;
    return;
  }
  const uint32_t endFrame = uint32_t(position >> 32);
  // Modular so a wrap counts correctly: with mFrames 1024, start 1000 and end 488, the mix took
  // 512 frames.
  mLastAdvance = (endFrame + mFrames - startFrame) % mFrames;
  if (ended) mPlaying = false;
}

}  // namespace TL50
