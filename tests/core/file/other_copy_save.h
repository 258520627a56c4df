// Another copy of the game in the middle of saving a file the copies share
// (the high scores, the play time), held there for as long as a test
// needs: a slow disk, a copy stopped while it saves. It holds the locks the
// way a copy of this game does (the lock file beside the file, then the
// file itself, made when missing) or an older copy does (the file alone),
// and ends its save
// as every writer does: new bytes in a temporary renamed over the file.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

#include "core/file/engine_files.h"

namespace TL50 {

class TOtherCopySave {
 public:
  enum class TLocks { kLockFileAndFile, kFileOnly };

  TOtherCopySave(std::string path, TLocks locks) : mPath(std::move(path)) {
    if (locks == TLocks::kLockFileAndFile) mLockFd = Take(mPath + kLockFileSuffix);
    mFd = Take(mPath);
  }
  ~TOtherCopySave() { Release(); }
  TOtherCopySave(const TOtherCopySave&) = delete;
  TOtherCopySave& operator=(const TOtherCopySave&) = delete;

  // What a copy that damaged-checks the file does first: moves it aside.
  void MoveAside(const std::string& aside) const { EXPECT_EQ(std::rename(mPath.c_str(), aside.c_str()), 0); }

  // The save's end: the bytes take the file's place, the locks go.
  void Finish(const std::string& bytes) {
    const std::string temporary = mPath + ".Othr01";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    EXPECT_EQ(std::rename(temporary.c_str(), mPath.c_str()), 0);
    Release();
  }

  void Release() {
    if (mFd >= 0) close(mFd);
    if (mLockFd >= 0) close(mLockFd);
    mFd = mLockFd = -1;
  }

 private:
  static int Take(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0) << path;
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << path;
    return fd;
  }

  std::string mPath;
  int mLockFd = -1;
  int mFd = -1;
};

}  // namespace TL50
