/*
 * Implements the single-instance lock on a file. Acquire opens the file, flock-locks it without
 * waiting, empties it and keeps the descriptor in mFd until Release or the next Acquire.
 * RecordWindow rewrites the file's one record, and the static ReadRecordedWindow parses that
 * record from another process. InstanceLockPath and InstanceLockFolder decide where the file
 * lives.
 */
#include "platform/data/instance_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/base/debug_log.h"
#include "core/file/engine_files.h"

namespace TL50 {

namespace {

constexpr char kWindowRecord[] = "window=";

bool IsWritableFolder(const char* path) {
  struct stat info;
  // The path must be absolute, name an existing directory, and be writable and searchable by this
  // process. A null or relative environment value fails.
  return path != nullptr && path[0] == '/' && stat(path, &info) == 0 && S_ISDIR(info.st_mode) &&
         access(path, W_OK | X_OK) == 0;
}

}  // namespace

TInstanceLock::TResult TInstanceLock::Acquire(const TString& path) {
  // Any lock already held is given up first, so a second Acquire moves the lock to the new path.
  Release();
  // Close-on-exec: a program started later (a browser) must not keep the
  // lock alive after the game has ended. No symbolic link is followed: the
  // folder may be shared with other users.
  const int fd = open(path.CStr(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    WriteLogLine(TString::Format("TInstanceLock: cannot open %s: %s", path.CStr(), strerror(errno)));
    return TResult::kUnavailable;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    // EWOULDBLOCK from a non-blocking flock means another open file holds the lock. Any other
    // errno is a real failure and is logged.
    if (error == EWOULDBLOCK) return TResult::kHeldElsewhere;
    WriteLogLine(TString::Format("TInstanceLock: cannot lock %s: %s", path.CStr(), strerror(error)));
    return TResult::kUnavailable;
  }
  // Nothing of an earlier holder's record stays.
  if (ftruncate(fd, 0) != 0) {
    WriteLogLine(TString::Format("TInstanceLock: cannot clear %s: %s", path.CStr(), strerror(errno)));
  }
  mFd = fd;
  return TResult::kAcquired;
}

void TInstanceLock::Release() {
  if (mFd < 0) return;
  close(mFd);
  mFd = -1;
}

void TInstanceLock::RecordWindow(uint64_t windowId) {
  if (mFd < 0) return;
  char text[64];
  const int length =
      std::snprintf(text, sizeof text, "%s%llu\n", kWindowRecord, static_cast<unsigned long long>(windowId));
  // The file is emptied before writing at offset 0, so a shorter id leaves no digits of a longer
  // earlier one behind. A short write is logged.
  if (ftruncate(mFd, 0) != 0 || pwrite(mFd, text, size_t(length), 0) != length) {
    WriteLogLine(TString::Format("TInstanceLock: cannot record the window: %s", strerror(errno)));
  }
}

uint64_t TInstanceLock::ReadRecordedWindow(const TString& path) {
  const int fd = open(path.CStr(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return 0;
  char text[64] = {};
  const ssize_t length = read(fd, text, sizeof text - 1);
  close(fd);
  const size_t prefix = sizeof kWindowRecord - 1;
  // At least one byte must follow "window="; anything else, including an empty or foreign file,
  // reads as 0. For "window=42\n", strtoull stops at the newline and gives 42.
  if (length <= ssize_t(prefix) || strncmp(text, kWindowRecord, prefix) != 0) return 0;
  return std::strtoull(text + prefix, nullptr, 10);
}

TString InstanceLockPath(const TString& folder, const TString& programPath, int32_t slot) {
  // FNV-1a of the user and the program's path: one lock per user and
  // installed copy, also in a folder that several users share.
  const TString key = TString::Format("%u:%s", static_cast<unsigned>(getuid()), programPath.CStr());
  uint64_t hash = 14695981039346656037ull;
  for (const char* p = key.CStr(); *p != 0; ++p) {
    hash = (hash ^ uint8_t(*p)) * 1099511628211ull;
  }
  TString path = folder;
  // A slash is added only when the folder lacks one; an empty folder leaves a relative name.
  if (path.IsNotEmpty() && path.CharAt(-1) != '/') path.Append("/");
  path.Append(TString::Format("%s%016llx", kInstanceLockPrefix, static_cast<unsigned long long>(hash)));
  // Slot 1 gets no suffix, so the default path stays the single-instance lock. Slot 3 appends "-3"
  // before the suffix.
  if (slot > 1) path.Append(TString::Format("-%d", slot));
  path.Append(kLockFileSuffix);
  return path;
}

TString InstanceLockFolder(const TString& userFolder) {
  if (IsWritableFolder(userFolder.CStr())) return userFolder;
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (IsWritableFolder(runtime)) return TString(runtime);
  const char* temporary = getenv("TMPDIR");
  if (IsWritableFolder(temporary)) return TString(temporary);
  return TString("/tmp");
}

}  // namespace TL50
