// Locale-aware ordering of texts, supplied by an optional collation library
// that a localised build places beside the program: "hvlocale.so" in the
// program's folder or in its "assets" folder, exporting
//   extern "C" int hvCollate(const char* a, const char* b);
// over NUL-terminated UTF-8 texts (negative, 0 or positive for a before,
// equal to or after b).
//
// Threads: a handler is made once and then only read; Collate may run on
// any thread.
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

class TDllCollateHandler {
 public:
  using TCollateEntry = int (*)(const char* a, const char* b);

  // Takes over an open library module and its entry.
  TDllCollateHandler(void* module, TCollateEntry entry) : mModule(module), mEntry(entry) {}
  TDllCollateHandler(TDllCollateHandler&& other) noexcept;
  TDllCollateHandler(const TDllCollateHandler&) = delete;
  TDllCollateHandler& operator=(const TDllCollateHandler&) = delete;
  // Closes the library.
  virtual ~TDllCollateHandler();

  int Collate(const char* a, const char* b) const { return mEntry(a, b); }

 private:
  void* mModule;
  TCollateEntry mEntry;
};

// A new handler over the collation library in the program's folder, or
// null when there is none or it has no "hvCollate". String comparison asks
// once per process and keeps the answer.
TDllCollateHandler* LoadCollateDll();
// The same, looking in the given folder (ending with "/").
TDllCollateHandler* LoadCollateDllFrom(const TString& folder);

}  // namespace TL50
