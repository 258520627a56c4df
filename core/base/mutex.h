// A recursive, process-private lock with a time-out, and its scoped holder.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/base/tstring.h"

namespace TL50 {

// A time-out that never expires.
constexpr uint32_t kInfinite = 0xFFFFFFFF;

struct TMutexData;

class TMutex {
 public:
  TMutex();
  virtual ~TMutex();
  TMutex(const TMutex&) = delete;
  TMutex& operator=(const TMutex&) = delete;

  // Waits up to timeoutMs milliseconds (kInfinite: for ever, 0: not at all).
  // True when taken; the thread that holds the lock may take it again and
  // must unlock it as often.
  bool Lock(uint32_t timeoutMs = kInfinite);

  // Gives up one level of the calling thread's hold; logged and ignored when
  // the calling thread does not hold the lock.
  void Unlock();

  // "TrellisMutex.%08x" with a number no other mutex of the process has.
  TString GetName() const;

  // Bookkeeping: locks taken and not yet given up, and the thread index of the
  // thread that took the lock last (-1 before the first lock).
  int32_t GetLockCount() const { return mLockCount.load(); }
  int32_t GetOwner() const { return mOwner.load(); }

 private:
  TMutexData* mData;
  std::atomic<int32_t> mLockCount{0};
  std::atomic<int32_t> mOwner{-1};
};

// Takes the lock in its constructor and gives it up in its destructor, but
// only when it was taken.
class TMutexLock {
 public:
  explicit TMutexLock(TMutex& mutex, uint32_t timeoutMs = kInfinite);
  ~TMutexLock();
  TMutexLock(const TMutexLock&) = delete;
  TMutexLock& operator=(const TMutexLock&) = delete;

  bool IsTaken() const { return mTaken; }

 private:
  TMutex& mMutex;
  bool mTaken;
};

}  // namespace TL50
