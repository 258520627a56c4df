// The body behind a file handle: a file on disk, a registered block of
// memory, one entry of a mounted pack, or a growable buffer.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"

namespace TL50 {

// Open modes, the same for every body and for the free functions. Any value
// below 1 reads; any other value of 1 or more opens a disk file for reading
// but still counts as writing for name resolution and folder creation.
enum : int32_t {
  // Reads for as long as the program runs (a streamed sound): an entry of a
  // pack is read from the pack's file as it is asked for instead of from
  // the pack's mapping, so a pack cut short on disk meanwhile ends the
  // entry early instead of faulting the process.
  kFileModeStream = -1,
  kFileModeRead = 0,
  kFileModeWrite = 1,      // truncating
  kFileModeAppend = 2,
  kFileModeReadWrite = 3,  // an existing file
};

// Seek origins.
enum : int32_t {
  kSeekFromCurrent = 0,
  kSeekFromStart = 1,
  kSeekFromEnd = 2,
};

class TFileData {
 public:
  virtual ~TFileData() = default;
  virtual bool Open(const TString& locator, int32_t mode) = 0;
  virtual void Close() = 0;
  virtual void Unget() = 0;
  virtual void Seek(int32_t offset, int32_t origin) = 0;
  virtual uint32_t GetSize() = 0;
  virtual int32_t Tell() = 0;
  virtual uint32_t Read(void* buffer, uint32_t count) = 0;
  virtual uint32_t Write(const void* buffer, uint32_t count) = 0;
  virtual bool IsEof() = 0;
  // The body's whole data; only the in-memory buffer has one.
  virtual const uint8_t* GetBuffer() { return nullptr; }
};

}  // namespace TL50
