// An exclusive lock on a file that several programs change by reading it,
// changing what they read and replacing it whole (atomic_file.h): two
// copies of the game on one user folder. The lock is an flock of the file
// itself. Writers replace the file by renaming a new one over it, so a lock
// won on a file that was replaced meanwhile is a lock on the old one: it is
// then taken again on the file the name holds now. A missing file is made,
// empty, to take the lock on.
//
// Locks are per open file: two objects exclude each other in one process
// too. One thread per object.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace TL50 {

class TFileUpdateLock {
 public:
  // The file (a disk path) and the permission bits it is made with when
  // missing.
  explicit TFileUpdateLock(std::string path, mode_t mode = 0644);
  ~TFileUpdateLock();  // releases the lock
  TFileUpdateLock(const TFileUpdateLock&) = delete;
  TFileUpdateLock& operator=(const TFileUpdateLock&) = delete;

  // Waits up to waitMs for the lock; false when the file cannot be opened
  // or another holder keeps it longer.
  bool Lock(int32_t waitMs);
  bool IsLocked() const { return mFd >= 0; }
  void Unlock();

  // The file's bytes as they are now (through the locked file, or by its
  // name without the lock), at most maxBytes + 1 of them, so that a longer
  // file shows as such; a missing file reads as empty. False when it cannot
  // be read.
  bool Read(std::string* bytes, size_t maxBytes) const;

 private:
  std::string mPath;
  mode_t mMode;
  int mFd = -1;
};

}  // namespace TL50
