// A read-only body over a block of memory that the program registered under
// a name (RegisterMemoryFile). Its locator is "&" address "," length.
#pragma once

#include "core/file/memory_body.h"

namespace TL50 {

// The locator of a memory block.
TString MakeMemoryLocator(const void* address, uint32_t length);

class TMemoryFile : public TMemoryBody {
 public:
  // Fails for writing modes, a null address and a text without ",".
  bool Open(const TString& locator, int32_t mode) override;
  void Close() override { mCursor.Reset(); }
  uint32_t Write(const void*, uint32_t) override { return 0; }
  // At the end as soon as the position reaches the size.
  bool IsEof() override { return mCursor.position == mCursor.size; }

 private:
  int32_t mMode = 0;
};

}  // namespace TL50
