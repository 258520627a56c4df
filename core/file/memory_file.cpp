/*
 * The locator holds the block's address and length in decimal. Open parses them back without
 * touching the memory, so the block must outlive any reading through the body.
 */
#include "core/file/memory_file.h"

#include <cstdlib>
#include <cstring>

namespace TL50 {

TString MakeMemoryLocator(const void* address, uint32_t length) {
  return TString::Format("&%lu,%lu", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(address)),
                         static_cast<unsigned long>(length));
}

bool TMemoryFile::Open(const TString& locator, int32_t mode) {
  Close();
  // Only modes below 1 open.
  if (mode >= 1) return false;
  const char* text = locator.CStr();
  if (text[0] == 0) return false;
  // Parsing starts after the leading "&" and stops at the comma: "&4096,10" gives address 4096 and
  // length 10.
  uintptr_t address = static_cast<uintptr_t>(strtoull(text + 1, nullptr, 10));
  if (address == 0) return false;
  const char* comma = strchr(text, ',');
  if (comma == nullptr) return false;
  mCursor.data = reinterpret_cast<const uint8_t*>(address);
  mCursor.size = static_cast<uint32_t>(strtoul(comma + 1, nullptr, 10));
  mCursor.position = 0;
  mMode = mode;
  return true;
}

}  // namespace TL50
