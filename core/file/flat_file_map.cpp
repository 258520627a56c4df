/*
 * Opens a pack-entry body from its locator by parsing the pack index, offset and size, looking the
 * pack up among the mounted ones and checking that the entry lies within the mapping. Unstreamed,
 * reads go through TMemoryBody straight over the mapping. Streamed, the body holds its own
 * duplicated descriptor of the pack's file, and Read uses pread at the entry's offset plus the
 * position. Open always calls Close first, so reopening releases the earlier descriptor.
 */
#include "core/file/flat_file_map.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/base/debug_log.h"
#include "core/file/pack_mount.h"

namespace TL50 {

TFlatFileMap::~TFlatFileMap() { Close(); }

bool TFlatFileMap::Open(const TString& locator, int32_t mode) {
  Close();
  const char* text = locator.CStr();
  if (text[0] == 0) return false;
  // atoi stops at the colon, so "@3:100,20" gives pack index 3.
  uint32_t index = static_cast<uint32_t>(atoi(text + 1));
  const uint8_t* view = nullptr;
  size_t viewSize = 0;
  const bool streamed = mode == kFileModeStream;
  // mFile is passed only when streamed; the lookup puts a duplicate descriptor there, which Close
  // later closes.
  TPackLookup found = LookUpMountedPack(index, &view, &viewSize, streamed ? &mFile : nullptr);
  if (found == TPackLookup::kUnknown) return false;
  // Streamed with no descriptor means the pack is mapped but no duplicate could be made.
  if (found == TPackLookup::kNotMapped || (streamed && mFile < 0)) {
    WriteLogLine(TString::Format("error reading %s from flat file", text));
    Close();
    return false;
  }
  const char* colon = strchr(text, ':');
  const char* comma = strchr(text, ',');
  if (colon == nullptr || comma == nullptr) {
    Close();
    return false;
  }
  int64_t offset = atoi(colon + 1);
  int64_t size = atoi(comma + 1);
  // For example, offset 100 and size 20 need a mapping of at least 120 bytes.
  if (offset < 0 || size < 0 || static_cast<uint64_t>(offset + size) > viewSize) {
    WriteLogLine(TString::Format("error reading %s from flat file", text));
    Close();
    return false;
  }
  // Streamed, the entry has no bytes in memory: Read goes to the file.
  mCursor.data = streamed ? nullptr : view + offset;
  mCursor.size = static_cast<uint32_t>(size);
  mCursor.position = 0;
  mFileOffset = offset;
  mLocator = locator;
  mMode = mode;
  mAtEnd = false;
  return true;
}

void TFlatFileMap::Close() {
  if (mFile >= 0) close(mFile);
  mFile = -1;
  mCutShort = false;
  mCursor.Reset();
  mAtEnd = true;
}

uint32_t TFlatFileMap::Read(void* buffer, uint32_t count) {
  if (mFile < 0) return TMemoryBody::Read(buffer, count);
  // The count is clamped to what is left of the entry, as the memory cursor does, and cut records
  // that the caller asked past the end.
  const uint32_t left = mCursor.size - mCursor.position;
  bool cut = count > left;
  if (cut) count = left;
  uint32_t got = 0;
  while (got < count) {
    const ssize_t read = pread(mFile, static_cast<uint8_t*>(buffer) + got, count - got,
                               static_cast<off_t>(mFileOffset + mCursor.position + got));
    if (read < 0 && errno == EINTR) continue;
    // Zero means the file ends before the entry does.
    if (read <= 0) break;
    got += static_cast<uint32_t>(read);
  }
  if (got < count) {
    // The pack was cut short (or replaced) on disk since it was mounted.
    if (!mCutShort) {
      // Logged once per open, since mCutShort is cleared only by Close.
      WriteLogLine(TString::Format("TFlatFileMap: the pack of %s changed on disk: the entry ends after %u of its %u "
                                   "bytes",
                                   mLocator.CStr(), mCursor.position + got, mCursor.size));
    }
    mCutShort = true;
    cut = true;
  }
  mCursor.position += got;
  if (cut) mAtEnd = true;
  return got;
}

}  // namespace TL50
