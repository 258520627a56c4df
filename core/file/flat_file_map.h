// A read-only body over one entry of a mounted pack, served straight from
// the pack's mapping. Its locator is "@" pack index ":" offset ","
// size.
#pragma once

#include "core/file/memory_body.h"

namespace TL50 {

class TFlatFileMap : public TMemoryBody {
 public:
  // Fails for an unknown pack index, a pack that could not be mapped and an
  // entry that does not lie within the mapping (both logged), and for a
  // text without ":" or ",". Any mode opens; writes do nothing.
  bool Open(const TString& locator, int32_t mode) override;
  void Close() override;
  uint32_t Write(const void*, uint32_t) override { return 0; }

 private:
  int32_t mMode = 0;
};

}  // namespace TL50
