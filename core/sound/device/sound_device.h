// The sound device the streaming instances play through: it makes looping
// PCM buffers, and each buffer offers the few operations streaming needs
// (lock and unlock a region, play, stop, read the cursors, set the volume).
// Every operation answers a device-layer result code
// (core/base/device_result_codes.h): kDeviceOk, or a failure that callers
// log as a "DX Error" line.
//
// The implementations live in the platform layer: a mixer that SDL's audio
// output drives, and no device at all when there is no output.
//
// Threads: buffers are made on the main thread and then used by the main
// thread and the sound thread under the owning instance's lock; an
// implementation guards its own state against its output thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace TL50 {

// GetStatus bits.
constexpr uint32_t kSoundBufferPlaying = 0x1;
constexpr uint32_t kSoundBufferLost = 0x2;
constexpr uint32_t kSoundBufferLooping = 0x4;

// Play flags.
constexpr uint32_t kSoundPlayLooping = 0x1;

// Buffer volumes, in hundredths of a decibel of attenuation.
constexpr int32_t kSoundVolumeMin = -10000;  // silence
constexpr int32_t kSoundVolumeMax = 0;       // the samples as they are

// The notification offset that stands for "when the buffer stops".
constexpr uint32_t kSoundNotifyAtStop = 0xFFFFFFFF;

// 16-bit signed little-endian PCM.
struct TSoundFormat {
  uint32_t channels = 2;
  uint32_t sampleRate = 44100;
  uint32_t bitsPerSample = 16;
  uint32_t BlockAlign() const { return channels * bitsPerSample / 8; }
};

struct TSoundBufferDesc {
  TSoundFormat format;
  uint32_t bytes = 0;
};

struct TSoundNotifyPosition {
  uint32_t offset = 0;
  uint32_t event = 0;
};

class TSoundBuffer {
 public:
  virtual ~TSoundBuffer() = default;
  // Hands out `bytes` bytes from `offset` for writing: the first part up to
  // the end of the buffer, the rest (when the region wraps) from its start.
  // Must be followed by Unlock on the same thread.
  virtual uint32_t Lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                        uint32_t* secondBytes) = 0;
  virtual uint32_t Unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes) = 0;
  // Starts playing from the play cursor; with kSoundPlayLooping it wraps at
  // the end instead of stopping.
  virtual uint32_t Play(uint32_t flags) = 0;
  // Stops; the cursor stays where it is.
  virtual uint32_t Stop() = 0;
  // The byte offsets being heard now and from which writing is safe.
  virtual uint32_t GetCurrentPosition(uint32_t* play, uint32_t* write) = 0;
  // kSoundVolumeMin..kSoundVolumeMax; anything else is refused.
  virtual uint32_t SetVolume(int32_t volume) = 0;
  virtual uint32_t GetStatus(uint32_t* status) = 0;
  // Takes the memory of a lost buffer back.
  virtual uint32_t Restore() = 0;
  // Registers offsets at which the device would signal events.
  virtual uint32_t SetNotificationPositions(uint32_t count, const TSoundNotifyPosition* positions) = 0;
};

using TSoundBufferHandle = std::shared_ptr<TSoundBuffer>;

class TSoundDevice {
 public:
  virtual ~TSoundDevice() = default;
  virtual uint32_t CreateSoundBuffer(const TSoundBufferDesc& desc, TSoundBufferHandle* buffer) = 0;
};

using TSoundDeviceHandle = std::shared_ptr<TSoundDevice>;

// Opens the device: a device, or null with the failure's result code.
using TSoundDeviceOpener = std::function<TSoundDeviceHandle(uint32_t* result)>;

}  // namespace TL50
