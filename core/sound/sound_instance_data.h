// The streaming side of one sound instance: its spooled queue, one looping
// device buffer of kSoundBufferBytes refilled half by half by the sound
// thread, the volume with its fades, and pause and stop. Without a sound
// device there is no buffer: the instance plays silently and ends when its
// clock passes the length of what it queued.
//
// Threads: Play, Stop, Pause, SetPosition, SetInstanceVolume and
// AddNextSound come from the main thread; Update and SetVolume from the
// sound thread as well. Every operation takes the object's own recursive
// lock, but a refill decodes outside it: the queue and its read position
// (the spooler) belong to the sound thread, which alone reads the sources.
// The main thread's seeks and queued sounds wait under the lock until the
// next refill takes them, and a half decoded while a seek or restart came
// is dropped and decoded again. The lock order is manager, then this
// object, then the device's own.
#pragma once

#include <atomic>
#include <deque>
#include <memory>

#include "core/base/mutex.h"
#include "core/sound/device/sound_device.h"
#include "core/sound/sound_fader.h"
#include "core/sound/sound_spooler.h"
#include "core/task/clock.h"

namespace TL50 {

// Every instance's buffer: about 2.97 s of 44.1 kHz stereo.
constexpr uint32_t kSoundBufferBytes = 524288;

class TSoundInstanceData : public TSoundSpooler {
 public:
  // weakSounds: the queue keeps its sounds only weakly (see TSoundSpooler).
  TSoundInstanceData(const TClockHandle& clock, const TSoundDataSourceHandle& source,
                     const std::shared_ptr<TSound>& sound, bool loop, bool weakSounds = false);
  ~TSoundInstanceData() override;

  // Starts playing (from the start with restart), fading in from silence
  // over fadeIn seconds when it is above 0.
  void Play(bool restart, float fadeIn);
  // Stops at once, or fades out and then stops. Playback is then done.
  void Stop(float fadeOut);
  // Pauses (at once, or after fading out) or resumes. Nothing once done.
  void Pause(bool pause, float fade);
  // The mixer volume (master x group); applies the fade and the instance's
  // own volume and sets the buffer's attenuation.
  void SetVolume(float volume);
  // The instance's own factor, clamped to 0..1.
  void SetInstanceVolume(float volume);
  // Moves the read position; past the total length it marks the end of the
  // data.
  void SetPosition(float seconds);
  // Queues the sound after the current one (loading it first).
  void AddNextSound(const std::shared_ptr<TSound>& sound);
  // The refill step (sound thread): fills the half the cursors make due;
  // false once nothing plays any more.
  bool Update();
  void SetPlaying(bool playing);

  // Playback has ended for good.
  bool IsDone() const { return mDone.load(); }
  // The lock guarding the object (and the instance's clock).
  TMutex& GetMutex() { return mMutex; }
  // The buffer, or null without a device.
  const TSoundBufferHandle& GetBuffer() const { return mBuffer; }

 private:
  // Sets the buffer's attenuation (restoring a lost buffer first).
  void ApplyAttenuation(int32_t attenuation);
  void StartBuffer();
  void StopBuffer();
  // Under the lock, on the sound thread: the queued sounds and the seek the
  // main thread left go to the spooler.
  void TakeRequests();

  float mVolume = 1.0f;
  float mInstanceVolume = 1.0f;
  std::unique_ptr<TSoundFader> mFader;
  int32_t mLastHalf = 2;
  int32_t mEndHalf = 0;
  TSoundBufferHandle mBuffer;
  TSoundNotifyPosition mNotifyPositions[3];
  uint32_t mBufferSize = kSoundBufferBytes;
  bool mRestartPending = false;
  bool mPlaying = false;
  std::atomic<bool> mDone{false};
  bool mLoop;
  bool mEndOfData = false;
  bool mGainWarned = false;
  // Left by the main thread for the next refill.
  std::deque<TEntry> mQueuedEntries;
  bool mSeekPending = false;
  float mSeekSeconds = 0.0f;
  // Counts seeks (restarts included): a refill that sees it change while it
  // decodes drops what it decoded.
  uint32_t mSeekCount = 0;
  // The lengths of the queue and of the sounds waiting for it, in seconds,
  // for seeks and for the clock without a device (the queue itself is the
  // sound thread's).
  float mQueuedLength = 0.0f;
  int32_t mRefusedAttenuation = 1;  // no refused value yet (valid ones are <= 0)
  TMutex mMutex;
  TClockHandle mClock;
};

}  // namespace TL50
