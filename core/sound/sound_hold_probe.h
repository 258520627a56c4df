// How long the sound thread and the device's output hold the locks that
// the main thread takes too (the manager's, an instance's and the mixer's),
// for the benchmark that measures it. Nothing is timed while no observer is
// set: a hold then costs one atomic read.
//
// Threads: the observer is set and cleared while no sound runs. It is
// called on the thread that held the lock, just before the lock is given
// up, and must not take any of the sound locks.
#pragma once

#include <atomic>
#include <cstdint>

namespace TL50 {

// The locks the main thread takes: the manager's, an instance's, and the
// mixer's (its list's and each buffer's state lock); and, for comparison,
// the mixer's sample locks, which only a refill's copy and a mix take.
enum class TSoundLock : uint8_t { kManager, kInstance, kMixer, kMixerSamples };
// Who held it: a service pass, a refill (the sound thread's), or a mix (the
// output's).
enum class TSoundHolder : uint8_t { kServicePass, kRefill, kMix };

using TSoundHoldObserver = void (*)(TSoundLock lock, TSoundHolder holder, int64_t heldNs);

void SetSoundHoldObserver(TSoundHoldObserver observer);

// Monotonic nanoseconds when an observer is set, else 0 (nothing is timed).
int64_t SoundHoldStart();
// Reports the hold that began at `startNs` (a SoundHoldStart result; 0 is
// ignored).
void SoundHoldEnd(TSoundLock lock, TSoundHolder holder, int64_t startNs);

// One hold in a scope: made just after the lock is taken, gone just before
// it is given up.
class TSoundHold {
 public:
  TSoundHold(TSoundLock lock, TSoundHolder holder) : mLock(lock), mHolder(holder), mStart(SoundHoldStart()) {}
  ~TSoundHold() { SoundHoldEnd(mLock, mHolder, mStart); }
  TSoundHold(const TSoundHold&) = delete;
  TSoundHold& operator=(const TSoundHold&) = delete;

 private:
  TSoundLock mLock;
  TSoundHolder mHolder;
  int64_t mStart;
};

}  // namespace TL50
