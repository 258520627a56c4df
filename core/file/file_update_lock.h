// An exclusive lock on a file that several programs change by reading it,
// changing what they read and replacing it whole (atomic_file.h): two
// copies of the game on one user folder.
//
// Writers replace the file by renaming a new one over it, and a damaged one
// is moved aside, so the file at the name is not a thing to lock alone. The
// lock is first an flock of a lock file beside it (its name and ".lock"),
// which is never renamed or replaced: it is opened without following a
// symbolic link and made when missing. Then, for older copies of the game
// that lock only the file itself, an flock of the file: a lock won on a
// file that was replaced meanwhile is taken again on the file the name
// holds now. A missing file is made, empty, to take that lock on, but never
// through a symbolic link: with a link at the name that leads nowhere there
// is no file to lock, and the lock file alone is held.
//
// Locks are per open file: two objects exclude each other in one process
// too. One thread per object.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/file/lock_wait.h"

namespace TL50 {

class TFileUpdateLock {
 public:
  // The file (a disk path) and the permission bits it and its lock file
  // are made with when missing.
  explicit TFileUpdateLock(std::string path, mode_t mode = 0644);
  ~TFileUpdateLock();  // releases the lock
  TFileUpdateLock(const TFileUpdateLock&) = delete;
  TFileUpdateLock& operator=(const TFileUpdateLock&) = delete;

  // Waits up to the deadline for both locks (trying once at least); false,
  // holding neither, when a file cannot be opened or another holder keeps
  // it longer.
  bool Lock(const TLockDeadline& deadline);
  bool IsLocked() const { return mLockFd >= 0; }
  void Unlock();

  // The file's bytes as they are now (through the locked file, or by its
  // name without that lock), at most maxBytes + 1 of them, so that a longer
  // file shows as such; a missing file reads as empty. False when it cannot
  // be read.
  bool Read(std::string* bytes, size_t maxBytes) const;

  // The lock file's path for a file.
  static std::string LockFilePath(const std::string& path);

 private:
  bool LockLockFile(const TLockDeadline& deadline);
  bool LockFile(const TLockDeadline& deadline);

  std::string mPath;
  mode_t mMode;
  int mLockFd = -1;
  int mFd = -1;
};

}  // namespace TL50
