// TSoundManager: the process-wide owner of everything that plays: the
// master volume, the volumes of the numbered groups, the live instances,
// the sound device and the sound thread that keeps every playing
// instance's buffer filled. The engine makes one at start-up and deletes it
// at shut-down; GetSoundManager finds it.
//
// Volumes are linear factors: an instance plays at master x group (a group
// never given a volume plays at the master volume), times its own volume
// and fade.
//
// Threads: the main thread changes volumes, suspends, adds instances and
// delivers notifications; the sound thread runs a service pass about every
// 30 ms. A pass holds the manager's lock only to drop the finished
// instances and give the others their volumes; it refills (decodes) after
// letting go of it. Lock order: the manager's lock, then an instance's,
// then the device's own.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>

#include "core/base/mutex.h"
#include "core/base/thread.h"
#include "core/sound/sound_notification.h"

namespace TL50 {

class TSound;
class TSoundInstance;
class TSoundManager;
class TSoundManagerData;

// Sleeps 30 ms, then runs a service pass, until stopped.
class TSoundThread : public TThread {
 public:
  static constexpr uint32_t kPeriodMs = 30;

  explicit TSoundThread(TSoundManager* manager) : mManager(manager) {}
  ~TSoundThread() override;
  void Run(std::atomic<bool>* stopFlag) override;

 private:
  TSoundManager* mManager;
};

class TSoundManager {
 public:
  // Becomes the process's manager, opens the device and, with runThread,
  // starts the sound thread (without it, ServiceInstances is the caller's).
  explicit TSoundManager(bool runThread = true);
  // Stops the thread, kills every live instance at once and closes the
  // device.
  virtual ~TSoundManager();
  TSoundManager(const TSoundManager&) = delete;
  TSoundManager& operator=(const TSoundManager&) = delete;

  void SetMasterVolume(float volume);
  void SetGroupVolume(int32_t group, float volume);
  // Main thread: group -1 is the master volume; a group with a volume gives
  // master x group; any other the master volume.
  float GetGroupVolume(int32_t group);
  // The same under the lock: the volume instances of the group are given.
  float GetEffectiveVolume(int32_t group);
  // Gives every live instance its group's volume.
  void ApplyVolumes();

  void AddInstance(const std::shared_ptr<TSoundInstance>& instance);
  // Suspends (the application is inactive) or resumes every live instance.
  void SetSuspended(bool suspended);
  bool IsSuspended() const { return mSuspended.load(); }

  // The sound thread's step: drops the instances that are done and refills
  // the others.
  void ServiceInstances();
  // A spooler moved on: the instance's current sound becomes this one.
  void OnNextSound(const std::shared_ptr<TSoundInstance>& instance, const std::shared_ptr<TSound>& sound);
  void PostNotification(const TSoundNotification& notification);

  // The main thread's frame step; the shell calls it on every second
  // frame-move step.
  void FrameTick() { Update(); }
  // Delivers the notifications that are due (main thread).
  void Update();

  size_t GetInstanceCount();

 private:
  std::deque<std::unique_ptr<TSoundNotification>> mNotifications;
  std::unique_ptr<TSoundManagerData> mDevice;
  std::atomic<bool> mSuspended{false};
  std::unique_ptr<TSoundThread> mThread;
  float mMasterVolume = 1.0f;
  std::map<int32_t, float> mGroupVolumes;
  std::set<std::shared_ptr<TSoundInstance>> mInstances;
  TMutex mMutex;
};

// The process's manager; null before it is made and after it is deleted.
TSoundManager* GetSoundManager();

}  // namespace TL50
