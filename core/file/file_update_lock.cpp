#include "core/file/file_update_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace TL50 {

namespace {

// How often a held lock is tried again.
constexpr auto kLockRetry = std::chrono::milliseconds(2);

// Whether the open file is still the one the path names.
bool IsFileAtPath(int fd, const std::string& path) {
  struct stat opened {};
  struct stat named {};
  return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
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

bool TFileUpdateLock::Lock(int32_t waitMs) {
  Unlock();
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    // Close-on-exec, so that a program started later cannot keep the lock.
    const int fd = open(mPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mMode);
    if (fd < 0) return false;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= end) {
        close(fd);
        return false;
      }
      std::this_thread::sleep_for(kLockRetry);
    }
    if (IsFileAtPath(fd, mPath)) {
      mFd = fd;
      return true;
    }
    // Replaced while we waited: the lock is on the old file.
    close(fd);
    if (std::chrono::steady_clock::now() >= end) return false;
  }
}

void TFileUpdateLock::Unlock() {
  if (mFd < 0) return;
  close(mFd);
  mFd = -1;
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
