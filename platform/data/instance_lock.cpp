#include "platform/data/instance_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>

#include "core/base/debug_log.h"

namespace TL50 {

TInstanceLock::TResult TInstanceLock::Acquire(const TString& path) {
  Release();
  // Close-on-exec: a program started later (a browser) must not keep the
  // lock alive after the game has ended.
  const int fd = open(path.CStr(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    WriteLogLine(TString::Format("TInstanceLock: cannot open %s: %s", path.CStr(), strerror(errno)));
    return TResult::kUnavailable;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return TResult::kHeldElsewhere;
    WriteLogLine(TString::Format("TInstanceLock: cannot lock %s: %s", path.CStr(), strerror(error)));
    return TResult::kUnavailable;
  }
  mFd = fd;
  return TResult::kAcquired;
}

void TInstanceLock::Release() {
  if (mFd < 0) return;
  close(mFd);
  mFd = -1;
}

TString InstanceLockPath(const TString& folder, const TString& programPath) {
  // FNV-1a of the program's path: one lock per installed copy.
  uint64_t hash = 14695981039346656037ull;
  for (const char* p = programPath.CStr(); *p != 0; ++p) {
    hash = (hash ^ uint8_t(*p)) * 1099511628211ull;
  }
  TString path = folder;
  if (path.IsNotEmpty() && path.CharAt(-1) != '/') path.Append("/");
  path.Append(TString::Format("instance-%016llx.lock", static_cast<unsigned long long>(hash)));
  return path;
}

}  // namespace TL50
