#include "core/sound/sound_instance_data.h"

#include <cmath>
#include <cstring>

#include "core/base/debug_log.h"
#include "core/base/device_result_codes.h"
#include "core/base/typed_format.h"
#include "core/sound/device/sound_device_error.h"
#include "core/sound/sound.h"
#include "core/sound/sound_hold_probe.h"
#include "core/sound/sound_manager_data.h"
#include "core/sound/sound_volume.h"

namespace TL50 {

namespace {

constexpr const char kFile[] = "sound_instance_data";

// A decoded half goes into the device buffer in pieces of this size.
constexpr uint32_t kHandOverPiece = 4096;

// Every refill decodes here first. Only the sound thread refills, so in the
// running program there is one; a thread that refills by hand gets its own.
uint8_t* Scratch() {
  thread_local std::unique_ptr<uint8_t[]> scratch(new uint8_t[kSoundBufferBytes]);
  return scratch.get();
}

}  // namespace

TSoundInstanceData::TSoundInstanceData(const TClockHandle& clock, const TSoundDataSourceHandle& source,
                                       const std::shared_ptr<TSound>& sound, bool loop, bool weakSounds)
    : TSoundSpooler(sound, source, weakSounds), mLoop(loop), mQueuedLength(GetTotalLength()), mClock(clock) {
  TSoundBufferDesc desc;
  desc.format.channels = GetChannels();
  desc.format.sampleRate = GetSampleRate();
  desc.format.bitsPerSample = 16;
  desc.bytes = mBufferSize;
  mNotifyPositions[0] = {0, 1};
  mNotifyPositions[1] = {mBufferSize / 2, 2};
  mNotifyPositions[2] = {kSoundNotifyAtStop, 3};

  TSoundDeviceHandle device = GetSoundDevice();
  if (!device) {
    WriteLogLine(TString("Warning: No DirectSound handle found. No sound device on system?"));
    return;
  }
  if (!TRELLIS_SOUND_CALL(device->CreateSoundBuffer(desc, &mBuffer), kFile)) {
    mBuffer.reset();
    return;
  }
  // Nothing waits on the positions: the sound thread polls the cursors.
  if (TRELLIS_SOUND_CALL(mBuffer->SetNotificationPositions(2, mNotifyPositions), kFile)) mRestartPending = true;
}

TSoundInstanceData::~TSoundInstanceData() {
  Stop(0.0f);
  mBuffer.reset();
}

void TSoundInstanceData::StartBuffer() { TRELLIS_SOUND_CALL(mBuffer->Play(kSoundPlayLooping), kFile); }

void TSoundInstanceData::StopBuffer() { TRELLIS_SOUND_CALL(mBuffer->Stop(), kFile); }

void TSoundInstanceData::Play(bool restart, float fadeIn) {
  TMutexLock lock(mMutex);
  mFader.reset();
  if (fadeIn > 0.0f) mFader = std::make_unique<TSoundFader>(fadeIn, 0.0f, 1.0f, false, false);
  SetVolume(mVolume);
  if (restart && mBuffer) {
    StopBuffer();
    // Refilled from the first half, so the buffer starts again with data.
    mPlaying = false;
    mLastHalf = 2;
    mEndHalf = 0;
  }
  if (restart) SetPosition(0.0f);
  if (mBuffer && !mPlaying) {
    mRestartPending = true;
    mPlaying = true;
  }
}

void TSoundInstanceData::Stop(float fadeOut) {
  TMutexLock lock(mMutex);
  mFader.reset();
  if (!mBuffer || !mPlaying) {
    mDone = true;
    mRestartPending = true;
    return;
  }
  if (fadeOut > 0.0f) {
    mFader = std::make_unique<TSoundFader>(fadeOut, 1.0f, 0.0f, true, false);
    return;
  }
  StopBuffer();
  mPlaying = false;
  mDone = true;
  mRestartPending = true;
}

void TSoundInstanceData::Pause(bool pause, float fade) {
  TMutexLock lock(mMutex);
  // A finished instance stays finished: nothing refills its buffer any more.
  if (mDone) return;
  mFader.reset();
  if (!pause) {
    if (mBuffer) {
      StartBuffer();
      mPlaying = true;
    }
    return;
  }
  if (fade > 0.0f) {
    mFader = std::make_unique<TSoundFader>(fade, 1.0f, 0.0f, false, true);
    return;
  }
  if (mBuffer && mPlaying) {
    StopBuffer();
    mPlaying = false;
  }
}

void TSoundInstanceData::SetVolume(float volume) {
  TMutexLock lock(mMutex);
  mVolume = volume;
  float factor = 1.0f;
  if (mFader) {
    bool finished = false;
    factor = mFader->Evaluate(&finished);
    if (finished) {
      std::unique_ptr<TSoundFader> fader = std::move(mFader);
      if (fader->StopsAtEnd()) {
        Stop(0.0f);
      } else if (fader->PausesAtEnd()) {
        Pause(true, 0.0f);
      }
    }
  }
  float gain = mVolume * factor * mInstanceVolume;
  if (!std::isfinite(gain)) {
    if (!mGainWarned) {
      WriteLogLine(TString::Format("TSoundInstanceData::SetVolume: gain %f is no number; the sound is silenced",
                                   double(gain)));
    }
    mGainWarned = true;
    gain = 0.0f;
  }
  ApplyAttenuation(GainToAttenuation(gain));
}

void TSoundInstanceData::ApplyAttenuation(int32_t attenuation) {
  if (!mBuffer) return;
  uint32_t status = 0;
  TRELLIS_SOUND_CALL(mBuffer->GetStatus(&status), kFile);
  if ((status & kSoundBufferLost) != 0) TRELLIS_SOUND_CALL(mBuffer->Restore(), kFile);
  const uint32_t result = mBuffer->SetVolume(attenuation);
  // A refused value is logged once, not on every pass that repeats it.
  if (result == kDeviceOk) {
    mRefusedAttenuation = 1;
  } else if (attenuation != mRefusedAttenuation) {
    LogSoundDeviceError(result, kFile, __LINE__);
    mRefusedAttenuation = attenuation;
  }
}

void TSoundInstanceData::SetInstanceVolume(float volume) {
  TMutexLock lock(mMutex);
  mInstanceVolume = volume > 1.0f ? 1.0f : volume > 0.0f ? volume : 0.0f;
  SetVolume(mVolume);
}

void TSoundInstanceData::SetPosition(float seconds) {
  TMutexLock lock(mMutex);
  // The read position is the sound thread's: its next refill seeks.
  mSeekPending = true;
  mSeekSeconds = seconds;
  ++mSeekCount;
  mEndOfData = mQueuedLength <= seconds;
}

void TSoundInstanceData::TakeRequests() {
  for (TEntry& entry : mQueuedEntries) mQueue.push_back(std::move(entry));
  mQueuedEntries.clear();
  if (mSeekPending) Seek(mSeekSeconds);
  mSeekPending = false;
}

void TSoundInstanceData::AddNextSound(const std::shared_ptr<TSound>& sound) {
  // Loading may wait for the loader thread: not while holding the lock.
  sound->EnsureLoaded();
  if (sound->GetLoadState() == kAssetLoadFailed) {
    WriteLogLine(TypedFormat("AddNextSound: Next sound failed to load! [%s]", sound->GetFileName()));
    return;
  }
  TSoundDataSourceHandle source = sound->GetDataSource();
  if (!source) return;
  TMutexLock lock(mMutex);
  mQueuedEntries.push_back(MakeEntry(sound, source));
  mQueuedLength += source->GetLength();
}

void TSoundInstanceData::SetPlaying(bool playing) {
  TMutexLock lock(mMutex);
  mPlaying = playing;
}

bool TSoundInstanceData::Update() {
  const uint32_t half = mBufferSize / 2;
  int32_t target;
  uint32_t seekCount;
  {
    TMutexLock lock(mMutex);
    TSoundHold hold(TSoundLock::kInstance, TSoundHolder::kRefill);
    if (!mBuffer) {
      // No device: the clock stands in for playback; a loop plays on until
      // it is stopped.
      if (mLoop) return !mDone;
      const bool within = double(mClock->Now()) <= double(mQueuedLength) * 1000.0;
      if (!within) mDone = true;
      return within;
    }
    if (!mPlaying) return false;

    uint32_t play = 0xFFFFFFFF;
    uint32_t write = 0xFFFFFFFF;
    {
      // The device's short state lock, which the main thread's plays and
      // stops take too.
      TSoundHold device(TSoundLock::kMixer, TSoundHolder::kRefill);
      TRELLIS_SOUND_CALL(mBuffer->GetCurrentPosition(&play, &write), kFile);
    }
    if (mRestartPending) {
      target = 1;
    } else if (write < half) {
      target = 2;
    } else if (play > half) {
      target = 1;
    } else {
      return true;
    }

    if (target == mLastHalf) {
      if (mRestartPending) {
        mRestartPending = false;
        StartBuffer();
      }
      return true;
    }
    if (mEndOfData && mEndHalf != 0 && target != mEndHalf) {
      // The silent half has started: the last data has been heard.
      mDone = true;
      StopBuffer();
      mPlaying = false;
      return false;
    }
    TakeRequests();
    seekCount = mSeekCount;
  }

  // Decoding, the long part of a refill, holds no lock: the main thread's
  // volume changes, pauses and seeks meanwhile do not wait for it.
  uint8_t* scratch = Scratch();
  uint32_t written = 0;
  const bool more = Fill(half, scratch, &written, mLoop);

  {
    TMutexLock lock(mMutex);
    TSoundHold hold(TSoundLock::kInstance, TSoundHolder::kRefill);
    mQueuedLength = GetTotalLength();
    for (const TEntry& entry : mQueuedEntries) mQueuedLength += entry.source->GetLength();
    // Stopped meanwhile, or sent elsewhere: the half is not handed over, and
    // the next refill decodes it again from the new place.
    if (mDone || seekCount != mSeekCount) return !mDone;
    mLastHalf = target;
    mEndOfData = !more;
    if (written == 0) mEndHalf = target;
  }
  // Only this thread writes the buffer, so the copy needs no lock of ours; it
  // goes in pieces, each under the buffer's sample lock, which only a mix of
  // this buffer takes too.
  const uint32_t offset = target == 1 ? 0 : half;
  for (uint32_t done = 0; done < half; done += kHandOverPiece) {
    void* first = nullptr;
    void* second = nullptr;
    uint32_t firstBytes = 0;
    uint32_t secondBytes = 0;
    if (!TRELLIS_SOUND_CALL(mBuffer->Lock(offset + done, kHandOverPiece, &first, &firstBytes, &second, &secondBytes),
                            kFile)) {
      return false;
    }
    // The rest of the half after the data is silence.
    std::memcpy(first, scratch + done, firstBytes);
    if (second != nullptr && secondBytes > 0) std::memcpy(second, scratch + done + firstBytes, secondBytes);
    TRELLIS_SOUND_CALL(mBuffer->Unlock(first, firstBytes, second, secondBytes), kFile);
  }

  TMutexLock lock(mMutex);
  TSoundHold hold(TSoundLock::kInstance, TSoundHolder::kRefill);
  // A restart that came during the copy starts the buffer at its own
  // refill; a pause keeps it stopped until the resume.
  if (mRestartPending && mPlaying && seekCount == mSeekCount && !mDone) {
    mRestartPending = false;
    StartBuffer();
  }
  return true;
}

}  // namespace TL50
