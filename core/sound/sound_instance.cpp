/*
 * Wraps one TSoundInstanceData and keeps two reasons to be still apart: the owner's pause and the
 * manager's suspension. The data and the clock stay paused while either is set, and each setter
 * touches the data only when the other flag is clear. With "warnondeadsound", IsDonePlaying on the
 * sound thread kills a grouped or looping instance whose sound has expired.
 */
#include "core/sound/sound_instance.h"

#include "core/base/debug_log.h"
#include "core/settings/global_settings.h"
#include "core/sound/sound.h"
#include "core/sound/sound_manager.h"

namespace TL50 {

TSoundInstance::TSoundInstance(const std::shared_ptr<TSound>& sound, bool loop)
    : mLooping(loop),
      mGroup(sound->GetGroup()),
      mClock(TClock::Create()),
      mWarnOnDeadSound(IsEnabled("warnondeadsound")),
      mSound(sound) {
  if (mWarnOnDeadSound) {
    mWeakSound = sound;
    mName = sound->GetFileName();
    mSound.reset();
  }
  // With "warnondeadsound" nothing of the instance keeps the sound alive.
  mData = std::make_unique<TSoundInstanceData>(mClock, sound->GetDataSource(), sound, loop, mWarnOnDeadSound);
}

TSoundInstance::~TSoundInstance() { mData.reset(); }

void TSoundInstance::LinkSpooler() { mData->SetOwner(weak_from_this()); }

void TSoundInstance::PauseClock(bool pause) {
  // When there is no device, the sound thread reads this clock under the same lock, so switching
  // it here does not race that read.
  TMutexLock lock(mData->GetMutex());
  if (pause) {
    mClock->Pause();
  } else {
    mClock->Resume();
  }
}

void TSoundInstance::Start(float fadeInSeconds) {
  TSoundManager* manager = GetSoundManager();
  // This is read before playing: a suspended instance does not play now, and the manager's later
  // SetSuspended(false) resumes its data and clock.
  SetSuspended(manager != nullptr && manager->IsSuspended());
  if (!mSuspended.load()) mData->Play(true, fadeInSeconds);
  mPaused = false;
  TMutexLock lock(mData->GetMutex());
  mClock->Reset();
  // A suspended instance's clock waits for the application, as its sound does.
  if (!mSuspended.load()) mClock->Resume();
}

void TSoundInstance::Kill(float fadeOutSeconds) {
  mKilled = true;
  mData->Stop(fadeOutSeconds);
}

void TSoundInstance::SetPaused(bool pause, float fadeSeconds) {
  // Example: after Kill(2.0f) the fade-out is running; a SetPaused(true) then calls Stop(0) and
  // cuts the fade short.
  if (mKilled.load()) {
    if (pause) Kill(0.0f);
    return;
  }
  if (pause == mPaused.load()) return;
  mPaused = pause;
  // While suspended, the data and clock are already paused, so only the flag changes; resuming
  // from suspension then honours it.
  if (mSuspended.load()) return;
  mData->Pause(pause, fadeSeconds);
  PauseClock(pause);
}

void TSoundInstance::SetSuspended(bool suspend) {
  if (mKilled.load()) {
    if (suspend) Kill(0.0f);
    return;
  }
  if (suspend == mSuspended.load()) return;
  mSuspended = suspend;
  if (!mPaused.load()) mData->Pause(suspend, 0.0f);
  PauseClock(suspend);
}

void TSoundInstance::SetVolume(float volume) { mData->SetVolume(volume); }

void TSoundInstance::SetInstanceVolume(float volume) { mData->SetInstanceVolume(volume); }

void TSoundInstance::SetPosition(float seconds) { mData->SetPosition(seconds); }

void TSoundInstance::AddNextSound(const std::shared_ptr<TSound>& sound) {
  if (sound) mData->AddNextSound(sound);
}

void TSoundInstance::Update() { mData->Update(); }

bool TSoundInstance::IsDonePlaying() {
  // Only grouped or looping instances are checked here; an ungrouped one-shot ends when its data
  // runs out.
  if ((GetGroup() != 0 || mLooping) && mWarnOnDeadSound) {
    bool gone;
    TString name;
    {
      // The name is copied under the lock so that the log line and Kill run outside it.
      std::lock_guard<std::mutex> lock(mSoundMutex);
      gone = mWeakSound.expired();
      name = mName;
    }
    if (gone) {
      WriteLogLine(TString::Format("TSoundInstance[%p:%s]::IsDonePlaying() notices no owner - calls Kill.",
                                   static_cast<const void*>(this), name.CStr()));
      Kill(0.0f);
      return true;
    }
  }
  return mData->IsDone();
}

std::shared_ptr<TSound> TSoundInstance::GetSound() {
  std::lock_guard<std::mutex> lock(mSoundMutex);
  if (std::shared_ptr<TSound> sound = mWeakSound.lock()) return sound;
  return mSound;
}

int32_t TSoundInstance::GetGroup() {
  std::shared_ptr<TSound> sound = GetSound();
  return sound ? sound->GetGroup() : mGroup.load();
}

void TSoundInstance::SetCurrentSound(const std::shared_ptr<TSound>& sound) {
  if (!sound) return;
  std::lock_guard<std::mutex> lock(mSoundMutex);
  if (mWarnOnDeadSound) {
    mWeakSound = sound;
    mName = sound->GetFileName();
  } else {
    mSound = sound;
  }
}

}  // namespace TL50
