/*
 * Tests for TMutex and TMutexLock as a recursive lock owned by one thread at a time. They check
 * that only the owner can take or release it, that every Lock needs its own Unlock, and that a
 * TMutexLock which failed to take the lock leaves it alone when destroyed. They also check that
 * each mutex gets a distinct generated name. OnOtherThread runs a check on a new thread and
 * returns only when that check has finished, so each lambda sees exactly the state left by the
 * code before it.
 */
#include "core/base/mutex.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include "core/base/thread_index.h"

namespace TL50 {
namespace {

// Runs `body` on another thread and waits for it.
template <class Body>
void OnOtherThread(Body body) {
  // Joining before returning keeps the lambda's captures by reference valid and keeps the checks
  // in order.
  std::thread thread(body);
  thread.join();
}

TEST(MutexTest, HeldByAnotherThreadTheLockFailsAndTheHolderDoesNotUnlock) {
  TMutex mutex;
  ASSERT_TRUE(mutex.Lock());
  EXPECT_EQ(mutex.GetOwner(), GetCurrentThreadIndex());
  OnOtherThread([&] {
    // A zero wait and a nonzero wait must both fail while the main thread holds the lock.
    EXPECT_FALSE(mutex.Lock(0));
    EXPECT_FALSE(mutex.Lock(30));
    TMutexLock lock(mutex, 0);
    EXPECT_FALSE(lock.IsTaken());
  });  // the failed holder's destructor must not release our lock
  OnOtherThread([&] { EXPECT_FALSE(mutex.Lock(0)); });
  // Still 1: neither failed Lock call nor the failed TMutexLock changed the count.
  EXPECT_EQ(mutex.GetLockCount(), 1);
  mutex.Unlock();
  OnOtherThread([&] {
    TMutexLock lock(mutex, 0);
    EXPECT_TRUE(lock.IsTaken());
  });
  // Back to 0 after the worker's TMutexLock went out of scope, so a lock that was taken is
  // released by its destructor.
  EXPECT_EQ(mutex.GetLockCount(), 0);
}

TEST(MutexTest, TheHolderMayLockAgainAndMustUnlockAsOften) {
  TMutex mutex;
  {
    TMutexLock outer(mutex);
    // A zero wait succeeds at once here because the thread asking already owns the mutex.
    TMutexLock inner(mutex, 0);
    EXPECT_TRUE(inner.IsTaken());
    EXPECT_EQ(mutex.GetLockCount(), 2);
  }
  ASSERT_TRUE(mutex.Lock(0));
  ASSERT_TRUE(mutex.Lock(0));
  mutex.Unlock();
  // After two Locks and one Unlock the main thread still owns it, so another thread cannot take it
  // yet.
  OnOtherThread([&] { EXPECT_FALSE(mutex.Lock(0)); });
  mutex.Unlock();
  OnOtherThread([&] {
    EXPECT_TRUE(mutex.Lock(0));
    mutex.Unlock();
  });
}

TEST(MutexTest, UnlockWithoutHoldingIsIgnored) {
  TMutex mutex;
  mutex.Unlock();
  ASSERT_TRUE(mutex.Lock());
  // This Unlock from a thread that does not own the mutex must leave the count at 1.
  OnOtherThread([&] { mutex.Unlock(); });
  OnOtherThread([&] { EXPECT_FALSE(mutex.Lock(0)); });
  EXPECT_EQ(mutex.GetLockCount(), 1);
  mutex.Unlock();
}

TEST(MutexTest, EveryMutexHasItsOwnName) {
  TMutex a;
  TMutex b;
  std::set<std::string> names;
  for (const TMutex* mutex : {&a, &b}) {
    const std::string name = mutex->GetName().CStr();
    // 21 bytes is the 13-byte prefix plus 8 lowercase hex digits.
    ASSERT_EQ(name.size(), 21u) << name;
    EXPECT_EQ(name.substr(0, 13), "TrellisMutex.");
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 13), std::string::npos) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 2u);
}

}  // namespace
}  // namespace TL50
