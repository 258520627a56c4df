/*
 * Maps a whole file read-only with mmap and keeps its descriptor open beside the mapping.
 * TFileMapHandler shares one such mapping among all its copies through a shared_ptr, so a Close
 * through any copy unmaps it for the rest.
 */
#include "core/file/file_map.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file/path_access.h"
#include "core/file/platform_folders.h"

namespace TL50 {

TFileMapData::~TFileMapData() { Close(); }

bool TFileMapData::Open(const TString& path) {
  Close();
  TString target = path;
  if (HasPrefix(target, "::")) target = target.Substring(2);
  target = GetFullPathUtf8(target);
  if (target.IsEmpty()) return false;
  int fd = open(target.CStr(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  // Empty files are refused too, since a mapping of zero bytes cannot be made.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
    close(fd);
    return false;
  }
  size_t size = static_cast<size_t>(info.st_size);
  void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (view == MAP_FAILED) {
    close(fd);
    return false;
  }
  mView = static_cast<const uint8_t*>(view);
  mSize = size;
  mFile = fd;
  return true;
}

void TFileMapData::Close() {
  if (mView != nullptr) munmap(const_cast<uint8_t*>(mView), mSize);
  if (mFile >= 0) close(mFile);
  mView = nullptr;
  mSize = 0;
  mFile = -1;
}

TFileMapHandler::TFileMapHandler() : mData(std::make_shared<TFileMapData>()) {}

bool TFileMapHandler::Open(const TString& path) {
  // Kept even when the mapping fails.
  mPath = path;
  return mData->Open(path);
}

}  // namespace TL50
