// The single-instance lock: an exclusive lock on a file that lasts while the
// process holds it open. The kernel drops it when the process ends, however
// it ends. The holder records its window in the file, so a second copy of the
// program can bring that window to the front.
#pragma once

#include <cstdint>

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

  // Writes the holder's window (its X id) into the lock file.
  void RecordWindow(uint64_t windowId);
  // The window recorded in a lock file; 0 when none.
  static uint64_t ReadRecordedWindow(const TString& path);

 private:
  int mFd = -1;
};

// The lock file of this program for this user, in the folder given: a name
// that stands for the user and the program file. Slot 1 is the
// single-instance lock; slots 2 and up are taken by further copies started
// with several instances allowed.
TString InstanceLockPath(const TString& folder, const TString& programPath, int32_t slot = 1);

// Where the lock lives: the game's user data folder when it is a folder that
// can be written, else $XDG_RUNTIME_DIR, else $TMPDIR or /tmp. So the check
// still works when the home folder cannot be written.
TString InstanceLockFolder(const TString& userFolder);

}  // namespace TL50
