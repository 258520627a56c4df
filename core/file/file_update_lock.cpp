#include "core/file/file_update_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/file/engine_files.h"

namespace TL50 {

namespace {

// Waits up to the deadline for an exclusive flock on the file (one try at
// least).
bool WaitForFlock(int fd, const TLockDeadline& deadline) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (deadline.HasPassed()) return false;
    deadline.PauseBeforeRetry();
  }
}

bool IsSameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the open file is still the one the path names: through a
// symbolic link (as opening it went), or the link itself when not.
bool IsFileAtPath(int fd, const std::string& path, bool throughLink) {
  struct stat opened {};
  struct stat named {};
  return fstat(fd, &opened) == 0 &&
         (throughLink ? stat(path.c_str(), &named) : lstat(path.c_str(), &named)) == 0 && IsSameFile(opened, named);
}

// A symbolic link at the path that leads to nothing.
bool IsDanglingLink(const std::string& path) {
  struct stat link {};
  struct stat target {};
  return lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && stat(path.c_str(), &target) != 0;
}

// Up to maxBytes + 1 bytes from the file's start.
bool ReadOpenFile(int fd, std::string* bytes, size_t maxBytes) {
  bytes->clear();
  char chunk[65536];
  for (off_t at = 0; bytes->size() <= maxBytes;) {
    const ssize_t got = pread(fd, chunk, sizeof(chunk), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes->append(chunk, size_t(got));
    at += got;
  }
  bytes->resize(maxBytes + 1);
  return true;
}

}  // namespace

TFileUpdateLock::TFileUpdateLock(std::string path, mode_t mode) : mPath(std::move(path)), mMode(mode) {}

TFileUpdateLock::~TFileUpdateLock() { Unlock(); }

std::string TFileUpdateLock::LockFilePath(const std::string& path) { return path + kLockFileSuffix; }

bool TFileUpdateLock::Lock(const TLockDeadline& deadline) {
  Unlock();
  if (LockLockFile(deadline) && LockFile(deadline)) return true;
  Unlock();
  return false;
}

bool TFileUpdateLock::LockLockFile(const TLockDeadline& deadline) {
  const std::string path = LockFilePath(mPath);
  for (;;) {
    // Close-on-exec, so that a program started later cannot keep the lock;
    // not blocking, should the name hold a pipe.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mMode);
    if (fd < 0) return false;
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !WaitForFlock(fd, deadline)) {
      close(fd);
      return false;
    }
    if (IsFileAtPath(fd, path, false)) {
      mLockFd = fd;
      return true;
    }
    // Removed or replaced while we waited: no one else finds this one.
    close(fd);
    if (deadline.HasPassed()) return false;
  }
}

bool TFileUpdateLock::LockFile(const TLockDeadline& deadline) {
  for (bool again = false;; again = true) {
    if (again && deadline.HasPassed()) return false;
    int fd = open(mPath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      // Made here when missing, never through a symbolic link.
      fd = open(mPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mMode);
      if (fd < 0 && errno == EEXIST) {
        // A link that leads nowhere has no file to lock (the save puts one
        // in the link's place); otherwise another copy made the file now.
        if (IsDanglingLink(mPath)) return true;
        continue;
      }
    }
    if (fd < 0) return false;
    if (!WaitForFlock(fd, deadline)) {
      close(fd);
      return false;
    }
    if (IsFileAtPath(fd, mPath, true)) {
      mFd = fd;
      return true;
    }
    // Replaced while we waited: the lock is on the old file.
    close(fd);
  }
}

void TFileUpdateLock::Unlock() {
  if (mFd >= 0) close(mFd);
  if (mLockFd >= 0) close(mLockFd);
  mFd = mLockFd = -1;
}

bool TFileUpdateLock::Read(std::string* bytes, size_t maxBytes) const {
  if (mFd >= 0) return ReadOpenFile(mFd, bytes, maxBytes);
  const int fd = open(mPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    bytes->clear();
    return errno == ENOENT;
  }
  const bool read = ReadOpenFile(fd, bytes, maxBytes);
  close(fd);
  return read;
}

}  // namespace TL50
