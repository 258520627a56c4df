// The background loader: one thread that runs TAsset::Load for queued
// assets, so that decoding images and parsing files keeps off the frame
// loop.
//
// A request either only queues the asset (first in, first out) or makes it
// the priority asset, loaded next, and waits until its load has ended.
// Finished assets are held by the loader until a thread other than the
// loader empties the held list (the main thread, at every input event and
// every frame step), so an asset whose last handle that was is destroyed
// there.
//
// Device work never happens here: an asset that NeedsMainThreadFinish goes,
// after a successful Load, to the list of main-thread finishes instead of
// the held list; RunMainThreadUploads on the main thread runs its
// FinishOnMainThread, sets its load state and lets it go.
//
// Device loss and reset: Pause (device lost) clears "enabled" and keeps the
// step lock on the calling thread until Resume (device restored), so no
// load step starts in between; SetResetPending (device reset, display set
// up again) makes the load that is running when it happens go back to the
// queue. While paused, main-thread finishes wait too.
//
// Locks: the step lock is held by the loader thread for each step and by
// the pausing thread while paused; the queue lock guards the queue, the
// lists and the flags and is never held across a Load, a finish or an
// asset's destruction. The queue lock is taken inside the step lock, never
// the other way round.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

#include "core/asset/asset.h"
#include "core/base/mutex.h"
#include "core/base/semaphore.h"
#include "core/base/thread.h"

namespace TL50 {

class TLoader : public TThread {
 public:
  // Publishes the instance and starts the thread below normal priority.
  TLoader();
  // Stops the thread when it still runs, unpublishes the instance and
  // drops every asset it still has.
  ~TLoader() override;

  // The published loader, or null.
  static TLoader* GetInstance();

  // Without wait: appends the asset to the queue (duplicates allowed) and
  // wakes the thread. With wait, from the loader thread: nothing. With wait
  // from any other thread: makes the asset the priority asset (removing its
  // copies from the queue; an earlier priority asset, which another thread
  // may be waiting for, goes to the front of the queue), wakes the thread
  // and polls every 5 ms, emptying the held list, until the asset's state is
  // not 0. The renderer lock is
  // given up completely while waiting and taken back afterwards. The wait
  // gives up (the asset stays the priority asset, state 0) when there is no
  // graphics device, when loading is paused (logged) or when the loader
  // thread has ended (logged).
  void Request(const TAssetHandle& asset, bool wait);

  // Appends the asset to the held list.
  void Hold(const TAssetHandle& asset);
  // Empties the held list; nothing on the loader thread. The assets are
  // dropped on the calling thread after the queue lock is given back.
  void ReleaseHeld();
  // On the main thread while not paused: runs FinishOnMainThread of every
  // asset whose Load ended and whose device part is due, in the order their
  // loads ended, sets their load state and drops them. Nothing elsewhere.
  void RunMainThreadUploads();

  // Device lost: stops load steps until Resume (called on the same thread).
  // Waits for a step that is running to end.
  void Pause();
  // Device restored or renderer shut down: lets load steps run again.
  void Resume();
  // Device reset or display set up again: the load running now is redone.
  void SetResetPending();

  bool IsEnabled();
  // True on the loader thread while a device reset is pending (one happened
  // since the last load request): device uploads there are refused, and the
  // load is redone.
  bool IsResetPendingOnLoaderThread();
  // The asset a waiting request has asked for, or an empty handle.
  TAssetHandle GetPriorityAsset();

  void RequestStop() override;

 protected:
  void Run(std::atomic<bool>* stopFlag) override;

 private:
  // One load: the priority asset, else the front of the queue.
  void Step();
  void WaitForLoad(const TAssetHandle& asset);
  bool IsLoaderThread() const;

  TMutex mStepLock;
  TMutex mQueueLock;
  THvSemaphore mWakeUp;
  std::atomic<int32_t> mThreadIndex{-1};
  // False once Run has returned (or the thread never started).
  std::atomic<bool> mServing{false};

  // Guarded by the queue lock.
  bool mEnabled = true;
  bool mResetPending = false;
  TAssetHandle mCurrent;
  TAssetHandle mPriority;
  std::deque<TAssetHandle> mQueue;
  std::vector<TAssetHandle> mHeld;
  std::vector<TAssetHandle> mMainThreadFinishes;
};

}  // namespace TL50
