#include "core/file/flat_file_map.h"

#include <cstdlib>
#include <cstring>

#include "core/base/debug_log.h"
#include "core/file/pack_mount.h"

namespace TL50 {

bool TFlatFileMap::Open(const TString& locator, int32_t mode) {
  Close();
  const char* text = locator.CStr();
  if (text[0] == 0) return false;
  uint32_t index = static_cast<uint32_t>(atoi(text + 1));
  const uint8_t* view = nullptr;
  size_t viewSize = 0;
  TPackLookup found = LookUpMountedPack(index, &view, &viewSize);
  if (found == TPackLookup::kUnknown) return false;
  if (found == TPackLookup::kNotMapped) {
    WriteLogLine(TString::Format("error reading %s from flat file", text));
    return false;
  }
  const char* colon = strchr(text, ':');
  if (colon == nullptr) return false;
  const char* comma = strchr(text, ',');
  if (comma == nullptr) return false;
  int64_t offset = atoi(colon + 1);
  int64_t size = atoi(comma + 1);
  if (offset < 0 || size < 0 || static_cast<uint64_t>(offset + size) > viewSize) {
    WriteLogLine(TString::Format("error reading %s from flat file", text));
    return false;
  }
  mCursor.data = view + offset;
  mCursor.size = static_cast<uint32_t>(size);
  mCursor.position = 0;
  mMode = mode;
  mAtEnd = false;
  return true;
}

void TFlatFileMap::Close() {
  mCursor.Reset();
  mAtEnd = true;
}

}  // namespace TL50
