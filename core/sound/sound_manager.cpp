/*
 * Keeps the one process-wide manager in an atomic pointer and serves two sides: the sound thread's
 * service passes and the main thread's volume, suspension and notification calls. A pass works in
 * two phases: under the manager's lock it drops finished instances and gives the live ones their
 * volume, then it refills them without the lock. Notifications are delivered by Update with the
 * lock released around each listener call. Shutdown stops the thread before touching the instances
 * and closes the device last.
 */
#include "core/sound/sound_manager.h"

#include <chrono>
#include <thread>
#include <vector>

#include "core/sound/sound.h"
#include "core/sound/sound_hold_probe.h"
#include "core/sound/sound_instance.h"
#include "core/sound/sound_manager_data.h"
#include "core/task/clock.h"

namespace TL50 {

namespace {

std::atomic<TSoundManager*> gManager{nullptr};

}  // namespace

TSoundManager* GetSoundManager() { return gManager.load(); }

// ---- The sound thread --------------------------------------------------------

TSoundThread::~TSoundThread() { Stop(); }

void TSoundThread::Run(std::atomic<bool>* stopFlag) {
  while (!stopFlag->load()) {
    // The flag is checked again after sleeping, so a stop that arrives during the sleep skips the
    // pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(kPeriodMs));
    if (stopFlag->load()) break;
    mManager->ServiceInstances();
  }
}

// ---- The manager --------------------------------------------------------------

TSoundManager::TSoundManager(bool runThread) {
  gManager.store(this);
  mDevice = std::make_unique<TSoundManagerData>();
  if (runThread) {
    mThread = std::make_unique<TSoundThread>(this);
    mThread->Start();
  }
}

TSoundManager::~TSoundManager() {
  // The thread is stopped first, so no pass runs while the instances are killed and taken out.
  mThread.reset();
  std::set<std::shared_ptr<TSoundInstance>> instances;
  {
    TMutexLock lock(mMutex);
    for (const auto& instance : mInstances) instance->Kill(0.0f);
    instances.swap(mInstances);
    mNotifications.clear();
  }
  // Instances that only the manager held go here, before the device.
  instances.clear();
  mDevice.reset();
  gManager.store(nullptr);
}

void TSoundManager::SetMasterVolume(float volume) {
  {
    TMutexLock lock(mMutex);
    mMasterVolume = volume;
  }
  ApplyVolumes();
}

void TSoundManager::SetGroupVolume(int32_t group, float volume) {
  {
    // A service pass reads the map: the entry is added under the lock.
    TMutexLock lock(mMutex);
    mGroupVolumes[group] = volume;
  }
  ApplyVolumes();
}

// Example: a master volume of 0.8 with group 3 set to 0.5 gives 0.4, while group 7, never set,
// gives 0.8.
float TSoundManager::GetGroupVolume(int32_t group) {
  if (group == -1) return mMasterVolume;
  const auto entry = mGroupVolumes.find(group);
  return entry != mGroupVolumes.end() ? mMasterVolume * entry->second : mMasterVolume;
}

float TSoundManager::GetEffectiveVolume(int32_t group) {
  TMutexLock lock(mMutex);
  const auto entry = mGroupVolumes.find(group);
  return entry != mGroupVolumes.end() ? mMasterVolume * entry->second : mMasterVolume;
}

void TSoundManager::ApplyVolumes() {
  TMutexLock lock(mMutex);
  for (const auto& instance : mInstances) instance->SetVolume(GetEffectiveVolume(instance->GetGroup()));
}

void TSoundManager::AddInstance(const std::shared_ptr<TSoundInstance>& instance) {
  if (!instance) return;
  TMutexLock lock(mMutex);
  mInstances.insert(instance);
}

void TSoundManager::SetSuspended(bool suspended) {
  // A repeated value returns at once. The flag is stored before the loop, so an instance started
  // meanwhile reads it in its own Start.
  if (suspended == mSuspended.load()) return;
  mSuspended = suspended;
  TMutexLock lock(mMutex);
  for (const auto& instance : mInstances) instance->SetSuspended(suspended);
}

void TSoundManager::ServiceInstances() {
  // Instances dropped here may take their sounds and buffers with them:
  // they go after the lock is given back.
  std::vector<std::shared_ptr<TSoundInstance>> finished;
  std::vector<std::shared_ptr<TSoundInstance>> live;
  {
    TMutexLock lock(mMutex);
    TSoundHold hold(TSoundLock::kManager, TSoundHolder::kServicePass);
    for (auto it = mInstances.begin(); it != mInstances.end();) {
      const std::shared_ptr<TSoundInstance>& instance = *it;
      if (instance->IsDonePlaying()) {
        finished.push_back(instance);
        it = mInstances.erase(it);
        continue;
      }
      // SetVolume also evaluates the instance's fader, so this call on each pass is what moves
      // fades on and stops or pauses at their end.
      instance->SetVolume(GetEffectiveVolume(instance->GetGroup()));
      live.push_back(instance);
      ++it;
    }
  }
  // The refills decode: not under the lock, which the main thread takes for
  // volume changes, suspension and new sounds. Only this thread refills.
  for (const std::shared_ptr<TSoundInstance>& instance : live) instance->Update();
}

void TSoundManager::OnNextSound(const std::shared_ptr<TSoundInstance>& instance,
                                const std::shared_ptr<TSound>& sound) {
  if (instance && sound) instance->SetCurrentSound(sound);
}

void TSoundManager::PostNotification(const TSoundNotification& notification) {
  TMutexLock lock(mMutex);
  mNotifications.push_back(std::make_unique<TSoundNotification>(notification));
}

void TSoundManager::Update() {
  mMutex.Lock();
  size_t count = mNotifications.size();
  // Taking the count first keeps records that are put back this round from being looked at again
  // in the same call.
  while (count-- > 0 && !mNotifications.empty()) {
    std::unique_ptr<TSoundNotification> record = std::move(mNotifications.front());
    mNotifications.pop_front();
    // The lock is given up around the listener calls, so a listener that calls back into the
    // manager, such as PostNotification, does not wait on it.
    mMutex.Unlock();
    bool keep = false;
    std::shared_ptr<TSoundInstance> instance = record->instance.lock();
    if (instance && record->listener != nullptr) {
      // Threshold 0 reports an advance at once. Otherwise, with threshold 5000 and the clock at
      // 4200, the record goes to the back of the queue; once the clock reaches 5000, OnFinish is
      // called. A dead instance or a missing listener drops the record.
      if (record->threshold == 0) {
        record->listener->OnAdvance(instance);
      } else if (instance->GetClock()->Now() < record->threshold) {
        keep = true;
      } else {
        record->listener->OnFinish(instance);
      }
    }
    mMutex.Lock();
    if (keep) mNotifications.push_back(std::move(record));
  }
  mMutex.Unlock();
}

size_t TSoundManager::GetInstanceCount() {
  TMutexLock lock(mMutex);
  return mInstances.size();
}

}  // namespace TL50
