/*
 * Owns the list of live buffers and turns them into one output period. CreateSoundBuffer validates
 * the format, makes a TMixerBuffer holding a shared handle to this mixer and registers it by raw
 * pointer with a weak handle. Mix promotes those weak handles to strong ones under the list mutex,
 * mixes outside it, then rounds and clamps the float sum into 16-bit samples. A buffer's
 * destructor unregisters itself.
 */
#include "platform/sound/mixer/sound_mixer.h"

#include <algorithm>
#include <cmath>

#include "core/base/device_result_codes.h"
#include "core/sound/sound_hold_probe.h"
#include "platform/sound/mixer/mixer_buffer.h"

namespace TL50 {

// The constructor is private and shared_from_this needs a shared owner, so every mixer is made
// here.
std::shared_ptr<TSoundMixer> TSoundMixer::Create() { return std::shared_ptr<TSoundMixer>(new TSoundMixer()); }

TSoundMixer::~TSoundMixer() = default;

uint32_t TSoundMixer::CreateSoundBuffer(const TSoundBufferDesc& desc, TSoundBufferHandle* buffer) {
  if (buffer == nullptr) return kDeviceBadPointer;
  // Cleared first, so each failure leaves the caller with an empty handle.
  buffer->reset();
  const TSoundFormat& format = desc.format;
  if (format.bitsPerSample != 16 || format.channels < 1 || format.channels > 2 || format.sampleRate < 1000 ||
      format.sampleRate > 192000) {
    return kSoundBadFormat;
  }
  // The size must hold whole frames, because the mixer steps through frames.
  if (desc.bytes == 0 || desc.bytes % format.BlockAlign() != 0) return kDeviceInvalidArgument;
  auto made = std::make_shared<TMixerBuffer>(shared_from_this(), desc);
  if (!made->HasSamples()) return kDeviceOutOfMemory;
  Register(made);
  *buffer = std::move(made);
  return kDeviceOk;
}

void TSoundMixer::Mix(int16_t* output, uint32_t frames) {
  std::lock_guard<std::mutex> mixing(mMixMutex);
  {
    std::lock_guard<std::mutex> lock(mListMutex);
    TSoundHold hold(TSoundLock::kMixer, TSoundHolder::kMix);
    for (const TEntry& entry : mBuffers) {
      // A buffer whose last handle is already gone fails to lock and is skipped; the strong copies
      // keep the others alive through the mix.
      if (std::shared_ptr<TMixerBuffer> buffer = entry.handle.lock()) mMixing.push_back(std::move(buffer));
    }
  }
  mSum.assign(size_t(frames) * kOutputChannels, 0.0f);
  for (const std::shared_ptr<TMixerBuffer>& buffer : mMixing) {
    if (buffer->IsPlaying()) buffer->MixInto(mSum.data(), frames, kOutputRate);
  }
  // Dropping the copies here may run a buffer's destructor on this thread; its Unregister takes
  // the list mutex, which is no longer held.
  mMixing.clear();
  for (size_t i = 0; i < mSum.size(); ++i) {
    // Rounded, then clamped to the 16-bit range: a sum of 40000.4 becomes 32767.
    const float value = std::nearbyint(mSum[i]);
    output[i] = int16_t(std::clamp(value, -32768.0f, 32767.0f));
  }
}

size_t TSoundMixer::GetBufferCount() {
  std::lock_guard<std::mutex> lock(mListMutex);
  return mBuffers.size();
}

void TSoundMixer::Register(const std::shared_ptr<TMixerBuffer>& buffer) {
  std::lock_guard<std::mutex> lock(mListMutex);
  // The raw pointer is the key, because the destructor calling Unregister has only this, and its
  // weak handle has already expired.
  mBuffers.push_back({buffer.get(), buffer});
}

void TSoundMixer::Unregister(TMixerBuffer* buffer) {
  std::lock_guard<std::mutex> lock(mListMutex);
  mBuffers.erase(std::remove_if(mBuffers.begin(), mBuffers.end(),
                                [buffer](const TEntry& entry) { return entry.buffer == buffer; }),
                 mBuffers.end());
}

}  // namespace TL50
