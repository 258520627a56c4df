/*
 * Wraps a recursive timed mutex with bookkeeping: Lock records the holding thread and a depth, and
 * Unlock checks them before releasing. Each TMutex gets a hex name from a process-wide counter.
 * TMutexLock calls Lock in its constructor and Unlock in its destructor only if the lock was
 * taken.
 */
#include "core/base/mutex.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "core/base/debug_log.h"
#include "core/base/thread_index.h"
#include "core/base/typed_format.h"

namespace TL50 {

namespace {
std::atomic<uint32_t> gNextMutexNumber{1};
}  // namespace

struct TMutexData {
  TString name;
  std::recursive_timed_mutex mutex;
  // Who holds the lock and how often, so a wrong Unlock can be refused.
  std::atomic<std::thread::id> holder{};
  // Safe without atomics because only the thread that holds the mutex changes it.
  int32_t depth = 0;  // written only by the holder
};

TMutex::TMutex() : mData(new TMutexData()) {
  mData->name = TypedFormat("TrellisMutex.%08x", unsigned(gNextMutexNumber.fetch_add(1)));
}

TMutex::~TMutex() { delete mData; }

bool TMutex::Lock(uint32_t timeoutMs) {
  bool taken;
  if (timeoutMs == kInfinite) {
    mData->mutex.lock();
    taken = true;
  } else if (timeoutMs == 0) {
    taken = mData->mutex.try_lock();
  } else {
    taken = mData->mutex.try_lock_for(std::chrono::milliseconds(timeoutMs));
  }
  if (!taken) return false;
  // Recorded only after the mutex is taken, so a failed or timed-out Lock leaves the bookkeeping
  // untouched.
  mData->holder.store(std::this_thread::get_id());
  ++mData->depth;
  mOwner.store(GetCurrentThreadIndex());
  mLockCount.fetch_add(1);
  return true;
}

void TMutex::Unlock() {
  // The check keeps a thread that does not hold the lock from calling unlock on the underlying
  // mutex.
  if (mData->holder.load() != std::this_thread::get_id() || mData->depth <= 0) {
    WriteLogLine(TypedFormat("TMutex::Unlock: %s is not held by this thread", mData->name));
    return;
  }
  mLockCount.fetch_sub(1);
  // The counters change while the mutex is still held, so no other thread can take it in between
  // and see stale values.
  if (--mData->depth == 0) mData->holder.store(std::thread::id());
  mData->mutex.unlock();
}

TString TMutex::GetName() const { return mData->name; }

TMutexLock::TMutexLock(TMutex& mutex, uint32_t timeoutMs)
    : mMutex(mutex), mTaken(mutex.Lock(timeoutMs)) {}

TMutexLock::~TMutexLock() {
  if (mTaken) mMutex.Unlock();
  mTaken = false;
}

}  // namespace TL50
