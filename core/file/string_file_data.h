// A growable in-memory buffer that a writer fills and hands over whole
// (the name "buffer:").
#pragma once

#include <memory>

#include "core/file/memory_body.h"

namespace TL50 {

class TStringFileData : public TMemoryBody {
 public:
  TStringFileData() { mAtEnd = true; }

  // The locator is ignored; drops the buffer and starts empty.
  bool Open(const TString& locator, int32_t mode) override;
  void Close() override;
  // Writes at the position, growing the buffer by doubling.
  uint32_t Write(const void* buffer, uint32_t count) override;
  // The valid bytes (GetSize of them, not terminated); null before the
  // first write.
  const uint8_t* GetBuffer() override { return mBuffer.get(); }

 private:
  std::unique_ptr<uint8_t[]> mBuffer;
  uint32_t mCapacity = 0;
  int32_t mMode = 0;
};

}  // namespace TL50
