/*
 * Wraps one C stdio stream for a file on disk; each call on a closed body returns 0 or does
 * nothing. mLastByte is set by Read and reset by Open, Close and Unget, so Unget can push back at
 * most the one byte last read.
 */
#include "core/file/disk_file_data.h"

#include <sys/stat.h>

namespace TL50 {

TDiskFileData::~TDiskFileData() { Close(); }

bool TDiskFileData::Open(const TString& path, int32_t mode) {
  Close();
  if (path.IsEmpty()) return false;
  const char* how = "rb";
  if (mode == kFileModeWrite) how = "wb";
  if (mode == kFileModeAppend) how = "ab";
  if (mode == kFileModeReadWrite) how = "rb+";
  mStream = fopen(path.CStr(), how);
  mLastByte = -1;
  if (mStream == nullptr) return false;
  // A folder opens for reading here but gives no bytes; it is no file.
  struct stat info;
  if (fstat(fileno(mStream), &info) != 0 || S_ISDIR(info.st_mode)) {
    Close();
    return false;
  }
  return true;
}

void TDiskFileData::Close() {
  if (mStream != nullptr) fclose(mStream);
  mStream = nullptr;
  mLastByte = -1;
}

void TDiskFileData::Unget() {
  if (mStream == nullptr) return;
  // Reset right after, so a second Unget with no read in between does nothing.
  if (mLastByte >= 0) ungetc(mLastByte, mStream);
  mLastByte = -1;
}

void TDiskFileData::Seek(int32_t offset, int32_t origin) {
  if (mStream == nullptr) return;
  int whence = SEEK_SET;
  if (origin == kSeekFromCurrent) whence = SEEK_CUR;
  if (origin == kSeekFromEnd) whence = SEEK_END;
  fseek(mStream, offset, whence);
}

uint32_t TDiskFileData::GetSize() {
  if (mStream == nullptr) return 0;
  // The position is saved and restored around the seek to the end, so asking the size does not
  // move reading; a failing ftell gives 0.
  long position = ftell(mStream);
  fseek(mStream, 0, SEEK_END);
  long size = ftell(mStream);
  fseek(mStream, position, SEEK_SET);
  return size < 0 ? 0 : static_cast<uint32_t>(size);
}

int32_t TDiskFileData::Tell() {
  if (mStream == nullptr) return 0;
  return static_cast<int32_t>(ftell(mStream));
}

uint32_t TDiskFileData::Read(void* buffer, uint32_t count) {
  if (mStream == nullptr) return 0;
  size_t got = fread(buffer, 1, count, mStream);
  if (got > 0) mLastByte = static_cast<const unsigned char*>(buffer)[got - 1];
  return static_cast<uint32_t>(got);
}

uint32_t TDiskFileData::Write(const void* buffer, uint32_t count) {
  if (mStream == nullptr) return 0;
  return static_cast<uint32_t>(fwrite(buffer, 1, count, mStream));
}

// feof is set only once a read has tried to go past the end, so right after reading the last byte
// this is still false.
bool TDiskFileData::IsEof() { return mStream == nullptr || feof(mStream) != 0; }

}  // namespace TL50
