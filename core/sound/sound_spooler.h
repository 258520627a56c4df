// A queue of decoded sounds played back to back: the front entry plays,
// from a byte offset into its source; a looping queue plays its front
// entry over and over.
//
// Threads: one at a time. In an instance the queue and its read position
// are the sound thread's: TSoundInstanceData keeps the main thread's queued
// sounds and seeks until a refill hands them over.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "core/sound/sound_data_source.h"
#include "core/sound/sound_notification.h"

namespace TL50 {

class TSound;
class TSoundInstance;

class TSoundSpooler {
 public:
  // With weakSounds the queue holds its sounds only weakly (their sources
  // strongly), so the sounds live only as long as someone else keeps them.
  TSoundSpooler(const std::shared_ptr<TSound>& sound, const TSoundDataSourceHandle& source,
                bool weakSounds = false);
  virtual ~TSoundSpooler();
  TSoundSpooler(const TSoundSpooler&) = delete;
  TSoundSpooler& operator=(const TSoundSpooler&) = delete;

  void PushSource(const std::shared_ptr<TSound>& sound, const TSoundDataSourceHandle& source);
  // Of the front entry: empty or 0 when the queue is empty.
  TSoundDataSourceHandle GetFrontSource() const;
  uint32_t GetSampleRate() const;
  uint32_t GetChannels() const;
  // The lengths of every queued sound, in seconds.
  float GetTotalLength() const;
  // The read position becomes the sample frame at that time of the front
  // source.
  void Seek(float seconds);
  void SetOwner(const std::weak_ptr<TSoundInstance>& owner) { mOwner = owner; }
  void SetListener(TSoundListener* listener) { mListener = listener; }

  // Zeroes `bytes` bytes of the destination and copies into them what the
  // queue holds from the read position on, moving to the next entry (or, in
  // a loop, to the front entry's start) as sources end. `written` is what
  // was copied; the result is whether data remains.
  bool Fill(uint32_t bytes, uint8_t* destination, uint32_t* written, bool loop);

 protected:
  struct TEntry {
    std::shared_ptr<TSound> sound;
    std::weak_ptr<TSound> weakSound;
    TSoundDataSourceHandle source;
  };

  TEntry MakeEntry(const std::shared_ptr<TSound>& sound, const TSoundDataSourceHandle& source) const;

  // The front entry ended: it is dropped and the owner hears of the next.
  void AdvanceQueue();

  std::deque<TEntry> mQueue;
  uint32_t mReadPosition = 0;
  TSoundListener* mListener = nullptr;
  std::weak_ptr<TSoundInstance> mOwner;
  bool mWeakSounds;
};

}  // namespace TL50
