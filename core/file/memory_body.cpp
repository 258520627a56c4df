/*
 * The cursor does the byte work, and TMemoryBody turns its results into the end flag. A read cut
 * short sets the flag, and a seek that lands within the data clears it.
 */
#include "core/file/memory_body.h"

#include <cstring>

namespace TL50 {

uint32_t TMemoryCursor::Read(void* buffer, uint32_t count, bool* cut) {
  uint32_t left = size - position;
  *cut = count > left;
  if (*cut) count = left;
  if (count > 0) memcpy(buffer, data + position, count);
  position += count;
  return count;
}

bool TMemoryCursor::Seek(int32_t offset, int32_t origin) {
  int64_t wanted = position;
  if (origin == kSeekFromCurrent) wanted = static_cast<int64_t>(position) + offset;
  if (origin == kSeekFromStart) wanted = offset;
  if (origin == kSeekFromEnd) wanted = static_cast<int64_t>(size) + offset;
  // With size 10, Seek(15, start) lands at 10 and returns false, so the body leaves its end flag
  // as it was.
  if (wanted < 0) wanted = 0;
  bool within = wanted <= static_cast<int64_t>(size);
  position = within ? static_cast<uint32_t>(wanted) : size;
  return within;
}

void TMemoryBody::Unget() {
  // At position 0 the seek clamps to 0 and the flag is still cleared.
  Seek(-1, kSeekFromCurrent);
  mAtEnd = false;
}

void TMemoryBody::Seek(int32_t offset, int32_t origin) {
  if (mCursor.Seek(offset, origin)) mAtEnd = false;
}

uint32_t TMemoryBody::Read(void* buffer, uint32_t count) {
  bool cut;
  uint32_t got = mCursor.Read(buffer, count, &cut);
  if (cut) mAtEnd = true;
  return got;
}

}  // namespace TL50
