/*
 * Implements the in-memory write buffer. Open and Close reset it, and Write grows one owned array
 * while keeping the cursor's data pointer, position and size in step with it.
 */
#include "core/file/string_file_data.h"

#include <cstring>

namespace TL50 {

bool TStringFileData::Open(const TString&, int32_t mode) {
  Close();
  mAtEnd = false;
  mMode = mode;
  return true;
}

void TStringFileData::Close() {
  mBuffer.reset();
  mCapacity = 0;
  mCursor.Reset();
  mMode = 0;
  mAtEnd = true;
}

uint32_t TStringFileData::Write(const void* data, uint32_t count) {
  uint64_t end = static_cast<uint64_t>(mCursor.position) + count;
  if (end > mCapacity) {
    uint64_t capacity = 2ull * mCapacity;
    // Doubling can fall short for a large write; the new size is then twice the old capacity plus
    // twice the count. For example, capacity 0 and a 10-byte write give 20.
    if (capacity < end) capacity = 2ull * mCapacity + 2ull * count;
    if (capacity > UINT32_MAX) return 0;
    std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity]);
    if (mCursor.size > 0) memcpy(grown.get(), mBuffer.get(), mCursor.size);
    mBuffer = std::move(grown);
    mCapacity = static_cast<uint32_t>(capacity);
    mCursor.data = mBuffer.get();
  }
  if (count > 0) memcpy(mBuffer.get() + mCursor.position, data, count);
  mCursor.position += count;
  if (mCursor.position > mCursor.size) mCursor.size = mCursor.position;
  return count;
}

}  // namespace TL50
