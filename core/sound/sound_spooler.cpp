/*
 * Plays a deque of sound and source entries back to back for a sound instance. Fill copies PCM
 * from the front source at mReadPosition, and when a source ends it either starts the source over
 * in a loop or calls AdvanceQueue. AdvanceQueue pops the entry, resets the position, tells the
 * manager of the next sound and posts a listener notification. The constructor gives the queue its
 * first entry, and entries are added only at the back.
 */
#include "core/sound/sound_spooler.h"

#include <cmath>
#include <cstring>

#include "core/sound/sound.h"
#include "core/sound/sound_instance.h"
#include "core/sound/sound_manager.h"

namespace TL50 {

TSoundSpooler::TSoundSpooler(const std::shared_ptr<TSound>& sound, const TSoundDataSourceHandle& source,
                             bool weakSounds)
    : mWeakSounds(weakSounds) {
  mQueue.push_back(MakeEntry(sound, source));
}

TSoundSpooler::TEntry TSoundSpooler::MakeEntry(const std::shared_ptr<TSound>& sound,
                                               const TSoundDataSourceHandle& source) const {
  TEntry entry;
  if (mWeakSounds) {
    entry.weakSound = sound;
  } else {
    entry.sound = sound;
  }
  entry.source = source;
  return entry;
}

TSoundSpooler::~TSoundSpooler() = default;

void TSoundSpooler::PushSource(const std::shared_ptr<TSound>& sound, const TSoundDataSourceHandle& source) {
  mQueue.push_back(MakeEntry(sound, source));
}

TSoundDataSourceHandle TSoundSpooler::GetFrontSource() const {
  return mQueue.empty() ? TSoundDataSourceHandle() : mQueue.front().source;
}

uint32_t TSoundSpooler::GetSampleRate() const {
  return mQueue.empty() || !mQueue.front().source ? 0 : mQueue.front().source->GetSampleRate();
}

uint32_t TSoundSpooler::GetChannels() const {
  return mQueue.empty() || !mQueue.front().source ? 0 : mQueue.front().source->GetChannels();
}

float TSoundSpooler::GetTotalLength() const {
  float total = 0.0f;
  for (const TEntry& entry : mQueue) {
    if (entry.source) total += entry.source->GetLength();
  }
  return total;
}

void TSoundSpooler::Seek(float seconds) {
  if (mQueue.empty()) return;
  // Worked in doubles: at 44100 Hz stereo, 1.5 s is frame 66150 and 264600 bytes, so the offset
  // stays on a whole frame.
  const double frame = std::trunc(double(seconds) * GetSampleRate());
  const double bytes = frame * GetChannels() * 2.0;
  // Outside what an offset can hold: the start, or as far as it goes.
  if (!(bytes > 0.0)) {
    // NaN also lands here, since the negated comparison is true for it.
    mReadPosition = 0;
  } else if (bytes >= 4294967295.0) {
    // The largest whole-frame offset: with stereo 16-bit data (4 bytes a frame) it is 4294967295 -
    // 3 = 4294967292.
    mReadPosition = 0xFFFFFFFFu - 0xFFFFFFFFu % (GetChannels() * 2);
  } else {
    mReadPosition = uint32_t(bytes);
  }
}

void TSoundSpooler::AdvanceQueue() {
  mQueue.pop_front();
  mReadPosition = 0;
  std::shared_ptr<TSoundInstance> owner = mOwner.lock();
  TSoundManager* manager = GetSoundManager();
  if (!mQueue.empty() && owner && manager != nullptr) {
    const TEntry& next = mQueue.front();
    // With weak sounds the next sound may already be gone, and the manager then gets null.
    manager->OnNextSound(owner, mWeakSounds ? next.weakSound.lock() : next.sound);
  }
  if (mListener != nullptr && owner && manager != nullptr) {
    TSoundNotification notification;
    notification.instance = owner;
    notification.listener = mListener;
    // After the last sound, delivery waits until the instance's clock reaches the current sound's
    // length: 2.5 s gives a threshold of 2500 ms. An advance to a next sound is delivered at once.
    if (mQueue.empty()) {
      std::shared_ptr<TSound> current = owner->GetSound();
      notification.threshold = current ? uint32_t(current->GetLength() * 1000.0f) : 0;
    }
    manager->PostNotification(notification);
  }
}

bool TSoundSpooler::Fill(uint32_t bytes, uint8_t* destination, uint32_t* written, bool loop) {
  // Zeroed first, so whatever is not written is silence.
  std::memset(destination, 0, bytes);
  *written = 0;
  bool exhausted = mQueue.empty();
  uint32_t remaining = bytes;
  while (!exhausted && remaining > 0) {
    TSoundDataSource& source = *mQueue.front().source;
    uint32_t chunk = remaining;
    const uint64_t size = source.GetSize();
    // A size of 2^32 or more does not bound the read; only the source's own short read ends it.
    if (size < (uint64_t(1) << 32)) {
      // A read position at or past the end (after a seek) reads nothing.
      if (mReadPosition >= size) {
        chunk = 0;
        exhausted = true;
      } else if (uint64_t(mReadPosition) + remaining >= size) {
        // For example, with size 1000, position 900 and 400 bytes asked, 100 are read and the
        // source counts as ended.
        chunk = uint32_t(size - mReadPosition);
        exhausted = true;
      }
    }
    if (chunk > 0) {
      const uint32_t got = source.Read(destination + *written, mReadPosition, chunk);
      // A short read ends the source too, whatever size it states.
      if (got < chunk) {
        chunk = got;
        exhausted = true;
      }
    }
    mReadPosition += chunk;
    *written += chunk;
    remaining -= chunk;
    if (!exhausted) continue;
    // A loop starts the front source over, unless a pass from its start
    // read nothing: such a source would loop on the spot for ever.
    if (loop && mReadPosition != 0) {
      exhausted = false;
      mReadPosition = 0;
      continue;
    }
    // Without a loop, or when the pass read nothing, the next entry becomes the front and is read
    // from offset 0.
    AdvanceQueue();
    exhausted = mQueue.empty();
  }
  // True while the queue still holds data to play.
  return !exhausted;
}

}  // namespace TL50
