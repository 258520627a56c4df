// Locale-aware ordering of texts, supplied by an optional collation library.
#pragma once

namespace TL50 {

class TDllCollateHandler {
 public:
  virtual ~TDllCollateHandler() = default;
  // Negative, 0 or positive for a before, equal to or after b (UTF-8 texts).
  virtual int Collate(const char* a, const char* b) = 0;
};

// A new handler over the collation library, or null when there is none.
// String comparison asks once per process and keeps the answer.
TDllCollateHandler* LoadCollateDll();

}  // namespace TL50
