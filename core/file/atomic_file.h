// A file replaced whole or not at all: the new bytes go to a temporary file
// beside it (the file's name, "." and six letters or digits), which takes
// the file's name only once everything is written and on the disk. Until
// then, and when writing fails or is given up, the old file stays as it
// was. A writer killed mid-write leaves its temporary behind, which
// RemoveStaleTemporaries clears later.
//
// One thread at a time per writer; writers of different files are
// independent.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace TL50 {

class TAtomicFileWriter {
 public:
  // The file to replace (a disk path) and the permission bits of the new
  // file.
  explicit TAtomicFileWriter(std::string path, mode_t mode = 0644);
  ~TAtomicFileWriter();  // gives up what was not committed
  TAtomicFileWriter(const TAtomicFileWriter&) = delete;
  TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

  // Makes the temporary file; false when the folder cannot take it.
  bool Open();
  bool IsOpen() const { return mFd >= 0; }
  // False when the bytes could not all be written (the writer is then
  // given up).
  bool Write(const void* bytes, size_t count);
  // Flushes the temporary file to the disk and gives it the file's name;
  // false (and the old file kept) when that fails.
  bool Commit();
  // Removes the temporary file; the old file stays.
  void Abandon();

 private:
  std::string mPath;
  std::string mTempPath;
  mode_t mMode;
  int mFd = -1;
};

// The whole file in one go through a writer; false when it was not replaced.
bool WriteFileAtomically(const std::string& path, const void* bytes, size_t count, mode_t mode = 0644);

// Whether a bare file name is one of the temporaries of writers of the file
// named base.
bool IsTemporaryFileName(const std::string& name, const std::string& base);

// A temporary untouched this long is no writer's at work any more.
constexpr int kStaleTemporarySeconds = 60;

// Removes the temporaries that writers of the file (a disk path) left
// behind: regular files of exactly that form untouched for
// kStaleTemporarySeconds, each removal logged. Call it holding the file's
// lock (file_update_lock.h), so that no writer of the file is at work.
void RemoveStaleTemporaries(const std::string& path);

}  // namespace TL50
