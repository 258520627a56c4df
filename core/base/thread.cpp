#include "core/base/thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <system_error>
#include <thread>

#include "core/base/debug_log.h"
#include "core/base/thread_index.h"
#include "core/base/typed_format.h"

namespace TL50 {

namespace {

constexpr auto kStopPollInterval = std::chrono::milliseconds(20);
constexpr int kNiceStep = 5;  // the distance of "below" and "above normal"

// What the thread body shares with its TThread; it lives as long as either.
struct TThreadShared {
  std::atomic<bool> stop{false};
  std::atomic<bool> running{false};
};

// Applies a priority to the calling thread; failures leave it as it was.
void ApplyPriority(int32_t priority) {
  if (priority == TThread::kPriorityIdle) {
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
    return;
  }
  int nice;
  if (priority == TThread::kPriorityBelowNormal) {
    nice = kNiceStep;
  } else if (priority == TThread::kPriorityAboveNormal) {
    nice = -kNiceStep;
  } else {
    return;
  }
  // Linux keeps a nice value per thread.
  const id_t tid = id_t(syscall(SYS_gettid));
  setpriority(PRIO_PROCESS, tid, nice);
}

}  // namespace

struct TThreadData {
  std::thread thread;
  std::shared_ptr<TThreadShared> shared = std::make_shared<TThreadShared>();

  static void ThreadProc(TThread* owner, std::shared_ptr<TThreadShared> shared, int32_t priority) {
    AssignThreadIndex();
    ApplyPriority(priority);
    owner->Run(&shared->stop);
    shared->running.store(false);
  }
};

TThread::TThread() : mData(new TThreadData()) {}

TThread::~TThread() {
  Stop();
  // Still joinable only when the body destroys its own TThread.
  if (mData->thread.joinable()) mData->thread.detach();
  delete mData;
}

void TThread::RequestStop() { mData->shared->stop.store(true); }

bool TThread::IsStopRequested() const { return mData->shared->stop.load(); }

bool TThread::Start(int32_t priority) {
  if (mData->thread.joinable()) {
    if (mData->shared->running.load()) {
      WriteLogLine("TThread::Start: the thread is still running");
      return false;
    }
    mData->thread.join();
  }
  mData->shared->running.store(true);
  try {
    mData->thread = std::thread(&TThreadData::ThreadProc, this, mData->shared, priority);
  } catch (const std::system_error& error) {
    mData->shared->running.store(false);
    WriteLogLine(TypedFormat("TThread::Start: cannot create a thread: %s", error.what()));
    return false;
  }
  return true;
}

void TThread::Stop() {
  if (!mData->thread.joinable()) return;
  RequestStop();
  if (mData->thread.get_id() == std::this_thread::get_id()) {
    // The body cannot wait for itself; its return ends the thread.
    return;
  }
  do {
    std::this_thread::sleep_for(kStopPollInterval);
  } while (mData->shared->running.load());
  mData->thread.join();
  mData->shared->stop.store(false);
}

}  // namespace TL50
