// A read-only body over one entry of a mounted pack, served straight from
// the pack's mapping. Its locator is "@" pack index ":" offset ","
// size. Opened with kFileModeStream, the entry is read from the pack's file
// instead (see file_data.h): bytes the file no longer holds end the entry,
// with a log line.
#pragma once

#include "core/file/memory_body.h"

namespace TL50 {

class TFlatFileMap : public TMemoryBody {
 public:
  TFlatFileMap() = default;
  ~TFlatFileMap() override;
  TFlatFileMap(const TFlatFileMap&) = delete;
  TFlatFileMap& operator=(const TFlatFileMap&) = delete;

  // Fails for an unknown pack index, a pack that could not be mapped and an
  // entry that does not lie within the mapping (both logged), and for a
  // text without ":" or ",". Any mode opens; writes do nothing.
  bool Open(const TString& locator, int32_t mode) override;
  void Close() override;
  uint32_t Read(void* buffer, uint32_t count) override;
  uint32_t Write(const void*, uint32_t) override { return 0; }

 private:
  int32_t mMode = 0;
  // Streamed: the pack's file, and where the entry begins in it.
  int mFile = -1;
  int64_t mFileOffset = 0;
  TString mLocator;
  bool mCutShort = false;
};

}  // namespace TL50
