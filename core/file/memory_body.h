// The common part of the bodies that keep their data in memory: a reading
// position over a block of bytes, and an end flag that a read cut short by
// the end sets and a seek landing within the data clears.
#pragma once

#include <cstdint>

#include "core/file/file_data.h"

namespace TL50 {

struct TMemoryCursor {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  uint32_t position = 0;

  // Copies up to count bytes from the position and advances it; *cut is
  // set when the end of the data cut the count.
  uint32_t Read(void* buffer, uint32_t count, bool* cut);

  // Origins 0, 1, 2 from the position, the start, the end; any other origin
  // keeps the position. A position before the start becomes 0, one past the
  // end becomes the end. True when the wanted position was not past the end.
  bool Seek(int32_t offset, int32_t origin);

  void Reset() { *this = TMemoryCursor(); }
};

class TMemoryBody : public TFileData {
 public:
  // One byte back; clears the end flag.
  void Unget() override;
  void Seek(int32_t offset, int32_t origin) override;
  uint32_t GetSize() override { return mCursor.size; }
  int32_t Tell() override { return static_cast<int32_t>(mCursor.position); }
  uint32_t Read(void* buffer, uint32_t count) override;
  bool IsEof() override { return mAtEnd; }

 protected:
  TMemoryCursor mCursor;
  bool mAtEnd = false;
};

}  // namespace TL50
