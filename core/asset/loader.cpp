#include "core/asset/loader.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/asset/loader_renderer_link.h"
#include "core/base/debug_log.h"
#include "core/base/thread_index.h"

namespace TL50 {

namespace {

std::atomic<TLoader*> gLoader{nullptr};

constexpr auto kWaitPoll = std::chrono::milliseconds(5);
// How long a woken thread that finds loading paused waits before looking
// again.
constexpr auto kPausedRetry = std::chrono::milliseconds(1);
constexpr int32_t kMainThreadIndex = 0;

}  // namespace

TLoader::TLoader() {
  gLoader.store(this);
  mServing.store(true);
  if (!Start(kPriorityBelowNormal)) mServing.store(false);
}

TLoader::~TLoader() {
  // A paused loader would keep its thread blocked before the next step.
  Resume();
  Stop();
  TLoader* self = this;
  gLoader.compare_exchange_strong(self, nullptr);
}

TLoader* TLoader::GetInstance() { return gLoader.load(); }

bool TLoader::IsLoaderThread() const { return mThreadIndex.load() == GetCurrentThreadIndex(); }

void TLoader::RequestStop() {
  TThread::RequestStop();
  mWakeUp.Release();
}

void TLoader::Run(std::atomic<bool>* stopFlag) {
  mThreadIndex.store(GetCurrentThreadIndex());
  while (!stopFlag->load()) {
    mWakeUp.Acquire();
    if (stopFlag->load()) break;
    bool paused;
    {
      TMutexLock step(mStepLock);
      paused = !IsEnabled();
      if (!paused) Step();
    }
    if (paused) {
      // The pausing thread is about to take the step lock: keep the wake-up
      // for when it gives it back.
      mWakeUp.Release();
      std::this_thread::sleep_for(kPausedRetry);
    }
  }
  mServing.store(false);
}

void TLoader::Step() {
  TAssetHandle asset;
  {
    TMutexLock lock(mQueueLock);
    if (mPriority) {
      asset = std::move(mPriority);
      mPriority.reset();
    } else if (!mQueue.empty()) {
      asset = std::move(mQueue.front());
      mQueue.pop_front();
    } else {
      return;
    }
    mCurrent = asset;
  }

  // Decoded data still waiting for its main-thread part is not made again.
  if (!asset->IsAwaitingMainThread()) {
    if (asset->GetLoadState() == kAssetNotLoaded && asset->Load()) {
      if (asset->NeedsMainThreadFinish()) {
        asset->SetAwaitingMainThread(true);
      } else {
        asset->SetLoadState(kAssetLoaded);
      }
    } else if (asset->GetLoadState() != kAssetLoaded) {
      asset->SetLoadState(kAssetLoadFailed);
    }
  }

  // Every handle of this step ends up in a list before the lock is given
  // back, so the loader thread never drops the last one.
  TMutexLock lock(mQueueLock);
  mCurrent.reset();
  if (asset->IsAwaitingMainThread()) {
    // Only device work is left, which happens on the main thread after any
    // loss or reset anyway.
    mMainThreadFinishes.push_back(std::move(asset));
  } else if (mResetPending || !mEnabled) {
    // The load straddled a device reset or loss: do it again, and wake the
    // thread for it rather than wait for another request.
    asset->SetLoadState(kAssetNotLoaded);
    mResetPending = false;
    mQueue.push_back(std::move(asset));
    mWakeUp.Release();
  } else {
    mHeld.push_back(std::move(asset));
  }
}

void TLoader::Request(const TAssetHandle& asset, bool wait) {
  if (!asset) return;
  if (!wait) {
    TMutexLock lock(mQueueLock);
    mResetPending = false;
    mQueue.push_back(asset);
    mWakeUp.Release();
    return;
  }
  if (IsLoaderThread()) return;
  {
    TMutexLock lock(mQueueLock);
    mResetPending = false;
    if (mPriority != asset) {
      mQueue.erase(std::remove(mQueue.begin(), mQueue.end(), asset), mQueue.end());
      // An earlier waiter's asset loads right after this one: its wake-up is
      // still counted.
      if (mPriority) mQueue.push_front(std::move(mPriority));
      mPriority = asset;
    }
    mWakeUp.Release();
  }
  WaitForLoad(asset);
}

void TLoader::WaitForLoad(const TAssetHandle& asset) {
  // Loads may need the renderer lock: give it up completely while waiting.
  TMutex& renderer = GetLoaderRendererMutex();
  int32_t rendererHolds = 0;
  if (renderer.GetOwner() == GetCurrentThreadIndex()) rendererHolds = renderer.GetLockCount();
  for (int32_t i = 0; i < rendererHolds; ++i) renderer.Unlock();

  while (asset->GetLoadState() == kAssetNotLoaded) {
    if (IsGraphicsDeviceAbsent()) break;
    if (!IsEnabled()) {
      WriteLogLine(TString::Format("TLoader::Request: loading is paused while the device is lost; "
                                   "not waiting for a %s",
                                   asset->GetClassName()));
      break;
    }
    if (!mServing.load()) {
      WriteLogLine(TString::Format("TLoader::Request: the loader thread has ended; not waiting for a %s",
                                   asset->GetClassName()));
      break;
    }
    ReleaseHeld();
    RunMainThreadUploads();
    if (asset->GetLoadState() != kAssetNotLoaded) break;
    std::this_thread::sleep_for(kWaitPoll);
  }

  for (int32_t i = 0; i < rendererHolds; ++i) renderer.Lock();
}

void TLoader::Hold(const TAssetHandle& asset) {
  TMutexLock lock(mQueueLock);
  mHeld.push_back(asset);
}

void TLoader::ReleaseHeld() {
  if (IsLoaderThread()) return;
  std::vector<TAssetHandle> dropped;
  TMutexLock lock(mQueueLock);
  dropped.swap(mHeld);
  // The lock is given back before `dropped` goes (declared first).
}

void TLoader::RunMainThreadUploads() {
  if (GetCurrentThreadIndex() != kMainThreadIndex) return;
  std::vector<TAssetHandle> due;
  {
    TMutexLock lock(mQueueLock);
    if (!mEnabled) return;
    due.swap(mMainThreadFinishes);
  }
  for (const TAssetHandle& asset : due) {
    // A second copy of an asset finished by the first is only dropped.
    if (!asset->IsAwaitingMainThread()) continue;
    const bool finished = asset->FinishOnMainThread();
    asset->SetLoadState(finished ? kAssetLoaded : kAssetLoadFailed);
    asset->SetAwaitingMainThread(false);
  }
}

void TLoader::Pause() {
  {
    TMutexLock lock(mQueueLock);
    if (!mEnabled) return;
    mEnabled = false;
  }
  mStepLock.Lock();
}

void TLoader::Resume() {
  {
    TMutexLock lock(mQueueLock);
    if (mEnabled) return;
    mEnabled = true;
  }
  mStepLock.Unlock();
}

void TLoader::SetResetPending() {
  TMutexLock lock(mQueueLock);
  mResetPending = true;
}

bool TLoader::IsResetPendingOnLoaderThread() {
  if (!IsLoaderThread()) return false;
  TMutexLock lock(mQueueLock);
  return mResetPending;
}

bool TLoader::IsEnabled() {
  TMutexLock lock(mQueueLock);
  return mEnabled;
}

TAssetHandle TLoader::GetPriorityAsset() {
  TMutexLock lock(mQueueLock);
  return mPriority;
}

}  // namespace TL50
