/*
 * Replaces a disk file whole through a temporary sibling made by mkostemp. Open creates the
 * temporary with the wanted permission bits, Write adds bytes to it, and Commit flushes, closes
 * and renames it over the target, then flushes the folder. Abandon runs at the start of Open and
 * in the destructor, so any step that fails leaves the old file untouched. Calls go Open, Write
 * any number of times, then Commit.
 */
#include "core/file/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

#include "core/base/debug_log.h"

namespace TL50 {

namespace {

// What mkostemp puts in place of the "XXXXXX".
constexpr size_t kTemporaryLetters = 6;

// The letters and digits mkostemp may put in the name; any other character rules a name out as a
// temporary.
bool IsTemporaryLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The folder's own entry is flushed too, so that the new name survives a
// crash of the machine.
void SyncFolderOf(const std::string& path) {
  // The folder of the path: "a/b.dat" gives "a", "/b.dat" gives "/", a bare "b.dat" gives ".";
  // failing to open or flush it is ignored.
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

TAtomicFileWriter::TAtomicFileWriter(std::string path, mode_t mode) : mPath(std::move(path)), mMode(mode) {}

TAtomicFileWriter::~TAtomicFileWriter() { Abandon(); }

bool TAtomicFileWriter::Open() {
  // Drops a temporary left from an earlier Open, so only the new one exists.
  Abandon();
  if (mPath.empty()) return false;
  std::vector<char> name(mPath.begin(), mPath.end());
  const char suffix[] = ".XXXXXX";
  // sizeof(suffix) counts the terminator, so the NUL is copied too and name.data() is the C string
  // "path.XXXXXX" that mkostemp rewrites in place.
  name.insert(name.end(), suffix, suffix + sizeof(suffix));
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  mFd = fd;
  mTempPath = name.data();
  // mkostemp creates the file readable by its owner only; the bits are set now so the renamed file
  // carries mMode.
  if (fchmod(mFd, mMode) != 0) {
    Abandon();
    return false;
  }
  return true;
}

bool TAtomicFileWriter::Write(const void* bytes, size_t count) {
  if (mFd < 0) return false;
  const char* at = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t done = write(mFd, at, count);
    // An interrupted call is retried; a zero return counts as failure so the loop cannot spin
    // forever.
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      Abandon();
      return false;
    }
    at += done;
    count -= size_t(done);
  }
  return true;
}

bool TAtomicFileWriter::Commit() {
  if (mFd < 0) return false;
  const bool synced = fsync(mFd) == 0;
  const bool closed = close(mFd) == 0;
  // The descriptor is gone either way, so Abandon must not close it again.
  mFd = -1;
  if (!synced || !closed || std::rename(mTempPath.c_str(), mPath.c_str()) != 0) {
    unlink(mTempPath.c_str());
    mTempPath.clear();
    return false;
  }
  // Cleared after the rename so the destructor's Abandon does not unlink the file that now has the
  // target's name.
  mTempPath.clear();
  SyncFolderOf(mPath);
  return true;
}

void TAtomicFileWriter::Abandon() {
  if (mFd >= 0) close(mFd);
  mFd = -1;
  if (!mTempPath.empty()) unlink(mTempPath.c_str());
  mTempPath.clear();
}

bool WriteFileAtomically(const std::string& path, const void* bytes, size_t count, mode_t mode) {
  TAtomicFileWriter writer(path, mode);
  return writer.Open() && writer.Write(bytes, count) && writer.Commit();
}

bool IsTemporaryFileName(const std::string& name, const std::string& base) {
  if (name.size() != base.size() + 1 + kTemporaryLetters || name.compare(0, base.size(), base) != 0 ||
      name[base.size()] != '.') {
    return false;
  }
  for (size_t i = base.size() + 1; i < name.size(); ++i) {
    if (!IsTemporaryLetter(name[i])) return false;
  }
  return true;
}

void RemoveStaleTemporaries(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = readdir(listing)) {
    if (!IsTemporaryFileName(entry->d_name, base)) continue;
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW looks at a link itself, so a link of that name is not a regular file and
    // is kept, as is anything modified within the last kStaleTemporarySeconds.
    if (fstatat(dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        now - info.st_mtime < kStaleTemporarySeconds) {
      continue;
    }
    if (unlinkat(dirfd(listing), entry->d_name, 0) == 0) {
      WriteLogLine(TString::Format("Removed %s/%s, left by a save that never finished", folder.c_str(),
                                   entry->d_name));
    }
  }
  closedir(listing);
}

}  // namespace TL50
