/*
 * Tests for TThread, THvSemaphore and THvTLS. RecordingThread's Run stores, from inside the
 * started thread, its thread index and scheduling policy. It then spins until the stop flag handed
 * to Run is set, or returns at once if told to. The main thread reads these atomics to check
 * Start, Stop, restart and the mapping of priorities to scheduling policies. The tests expect Stop
 * to return only after Run has finished.
 */
#include "core/base/thread.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <thread>

#include "core/base/semaphore.h"
#include "core/base/thread_index.h"
#include "core/base/thread_local_slot.h"

namespace TL50 {
namespace {

// Records what its body saw; loops until stopped unless told to return.
class RecordingThread : public TThread {
 public:
  explicit RecordingThread(bool returnAtOnce = false) : mReturnAtOnce(returnAtOnce) {}
  // Stopping in the destructor means a test that leaves the thread running does not destroy the
  // object while its body still runs.
  ~RecordingThread() override { Stop(); }

  void Run(std::atomic<bool>* stopFlag) override {
    index = GetCurrentThreadIndex();
    // An argument of 0 asks for the policy of the calling thread, which is the started thread
    // here.
    policy = sched_getscheduler(0);
    runs.fetch_add(1);
    while (!mReturnAtOnce && !stopFlag->load()) std::this_thread::yield();
    sawStop = stopFlag->load();
    returned = true;
  }

  // All fields are atomic because the body writes them on its own thread while the test reads them
  // on the main thread.
  std::atomic<int32_t> index{-1};
  std::atomic<int> policy{-1};
  std::atomic<int> runs{0};
  std::atomic<bool> sawStop{false};
  std::atomic<bool> returned{false};

 private:
  const bool mReturnAtOnce;
};

TEST(ThreadTest, StartedThreadsHaveTheirOwnIndex) {
  EXPECT_EQ(GetCurrentThreadIndex(), 0);
  RecordingThread thread;
  ASSERT_TRUE(thread.Start());
  while (thread.index.load() < 0) std::this_thread::yield();
  EXPECT_GE(thread.index.load(), 1);
  EXPECT_FALSE(thread.Start());  // still running
  thread.Stop();
  EXPECT_TRUE(thread.returned.load());
  // Stop has returned, yet sawStop must be true: Run saw the flag and finished before Stop
  // returned.
  EXPECT_TRUE(thread.sawStop.load());
  // The stop request is cleared once Stop completes, which is what lets the second Start below
  // succeed.
  EXPECT_FALSE(thread.IsStopRequested());
  EXPECT_EQ(GetCurrentThreadIndex(), 0);

  // It can run again after a stop.
  ASSERT_TRUE(thread.Start());
  while (thread.runs.load() < 2) std::this_thread::yield();
}

TEST(ThreadTest, StopAfterTheBodyReturnedAndWithoutStart) {
  RecordingThread finished(true);
  ASSERT_TRUE(finished.Start());
  while (!finished.returned.load()) std::this_thread::yield();
  finished.Stop();
  // The body returned before Stop was called, so it never saw the flag set.
  EXPECT_FALSE(finished.sawStop.load());
  // A second Stop, and a Stop without a Start, must both do nothing harmful.
  finished.Stop();

  RecordingThread neverStarted;
  neverStarted.Stop();
}

TEST(ThreadTest, IdlePriorityRunsTheBodyAsIdle) {
  RecordingThread idle(true);
  ASSERT_TRUE(idle.Start(TThread::kPriorityIdle));
  RecordingThread above(true);
  ASSERT_TRUE(above.Start(TThread::kPriorityAboveNormal));  // may not be allowed: still runs
  idle.Stop();
  above.Stop();
  EXPECT_EQ(idle.policy.load(), SCHED_IDLE);
  // Above-normal still reports the normal policy, whether or not the raise was allowed.
  EXPECT_EQ(above.policy.load(), SCHED_OTHER);
}

TEST(SemaphoreTest, EveryReleaseLetsOneAcquireThrough) {
  THvSemaphore semaphore;
  std::atomic<int> acquired{0};
  const int kCount = 200;
  std::thread consumer([&] {
    for (int i = 0; i < kCount; ++i) {
      semaphore.Acquire();
      acquired.fetch_add(1);
    }
  });
  // Releases may come before the consumer waits. Each is still counted, so all 200 acquires
  // complete and the join returns.
  for (int i = 0; i < kCount; ++i) semaphore.Release();
  consumer.join();
  EXPECT_EQ(acquired.load(), kCount);

  semaphore.Release();
  semaphore.Acquire();  // a count left over is taken without waiting
}

TEST(ThreadLocalSlotTest, EachThreadSeesItsOwnValue) {
  THvTLS slot;
  int mine = 1;
  int theirs = 2;
  // A new slot reads nullptr, and on the other thread it reads nullptr again until that thread
  // sets its own value.
  EXPECT_EQ(slot.GetValue(), nullptr);
  slot.SetValue(&mine);
  std::thread other([&] {
    EXPECT_EQ(slot.GetValue(), nullptr);
    slot.SetValue(&theirs);
    EXPECT_EQ(slot.GetValue(), &theirs);
  });
  other.join();
  EXPECT_EQ(slot.GetValue(), &mine);
}

}  // namespace
}  // namespace TL50
