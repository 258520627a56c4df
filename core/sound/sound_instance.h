// TSoundInstance: one playing occurrence of a sound, with its own streaming
// buffer (TSoundInstanceData), pause state, loop flag, clock and fades. The
// sound manager keeps it alive until it is done; callers keep the handle
// TSound::Play returned to pause, fade, stop, seek or chain sounds.
//
// With the global setting "warnondeadsound" on (read when the instance is
// made) the instance holds its sound only weakly: when a grouped or looping
// sound is dropped by everyone else, the instance is killed at the next
// service pass, with a log line.
//
// Threads: every control operation on the main thread; IsDonePlaying and
// Update on the sound thread during a service pass. The flags are atomic;
// the current sound is swapped under a lock of its own; the clock is paused
// and resumed under the instance data's lock, which the sound thread holds
// while it reads the clock.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "core/base/tstring.h"
#include "core/sound/sound_instance_data.h"
#include "core/task/clock.h"

namespace TL50 {

class TSound;

class TSoundInstance : public std::enable_shared_from_this<TSoundInstance> {
 public:
  TSoundInstance(const std::shared_ptr<TSound>& sound, bool loop);
  virtual ~TSoundInstance();
  TSoundInstance(const TSoundInstance&) = delete;
  TSoundInstance& operator=(const TSoundInstance&) = delete;

  // Gives the instance data a weak handle to this instance (for moving on
  // to a queued sound); call once the instance is in a shared handle.
  void LinkSpooler();
  // Takes the manager's suspension, starts playing unless suspended (with a
  // fade-in over that many seconds), and starts the clock at 0.
  void Start(float fadeInSeconds);

  // Stops at once (0) or after fading out; the instance is then done.
  void Kill(float fadeOutSeconds);
  // Pauses or resumes for the owner, with a fade in seconds. A killed
  // instance is killed again by a pause; its resume does nothing.
  void SetPaused(bool pause, float fadeSeconds);
  // Pauses or resumes for the manager (the application's activity); the
  // owner's pause is kept.
  void SetSuspended(bool suspend);

  // The mixer volume (master x group), from the manager.
  void SetVolume(float volume);
  // The instance's own factor, clamped to 0..1.
  void SetInstanceVolume(float volume);
  void SetPosition(float seconds);
  // Queues the sound after the current one; nothing for an empty handle.
  void AddNextSound(const std::shared_ptr<TSound>& sound);

  // Sound thread: the refill step.
  void Update();
  // Sound thread: whether playback has ended for good (see the header).
  bool IsDonePlaying();

  // The current sound: empty when "warnondeadsound" is on and it is gone.
  std::shared_ptr<TSound> GetSound();
  // The current sound's group, or the group at creation when it is gone.
  int32_t GetGroup();
  bool IsLooping() const { return mLooping; }
  bool IsPaused() const { return mPaused.load(); }
  bool IsSuspended() const { return mSuspended.load(); }
  // The play time; read it on the main thread.
  TClockHandle GetClock() const { return mClock; }

  // The spooler moved on to the sound (TSoundManager::OnNextSound).
  void SetCurrentSound(const std::shared_ptr<TSound>& sound);
  TSoundInstanceData& GetData() { return *mData; }

 private:
  void PauseClock(bool pause);

  std::atomic<bool> mPaused{false};
  std::atomic<bool> mSuspended{false};
  std::atomic<bool> mKilled{false};
  bool mLooping;
  std::atomic<int32_t> mGroup;
  TClockHandle mClock;
  bool mWarnOnDeadSound;
  std::mutex mSoundMutex;  // guards the two sound handles
  std::weak_ptr<TSound> mWeakSound;
  TString mName;
  std::shared_ptr<TSound> mSound;
  std::unique_ptr<TSoundInstanceData> mData;
};

using TSoundInstanceHandle = std::shared_ptr<TSoundInstance>;

}  // namespace TL50
