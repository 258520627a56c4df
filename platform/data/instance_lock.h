// The single-instance lock: an exclusive lock on a file that lasts while the
// process holds it open. The kernel drops it when the process ends, however
// it ends.
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

class TInstanceLock {
 public:
  TInstanceLock() = default;
  ~TInstanceLock() { Release(); }
  TInstanceLock(const TInstanceLock&) = delete;
  TInstanceLock& operator=(const TInstanceLock&) = delete;

  enum class TResult { kAcquired, kHeldElsewhere, kUnavailable };

  // Creates the file when missing and locks it without waiting.
  // kHeldElsewhere when another process holds it; kUnavailable (logged)
  // when the file cannot be opened or locked for another reason.
  TResult Acquire(const TString& path);
  void Release();
  bool IsHeld() const { return mFd >= 0; }

 private:
  int mFd = -1;
};

// The lock file of this program for this user: a name that stands for the
// program file, in the folder given.
TString InstanceLockPath(const TString& folder, const TString& programPath);

}  // namespace TL50
