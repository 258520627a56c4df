// Random (version 4) GUIDs as four 32-bit words and as text.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"

namespace TL50 {

// The 16 bytes of a GUID read as four little-endian words: the first field;
// the second and third fields (the second in the low half); the first and the
// last four bytes of the final eight.
struct TGuid {
  uint32_t words[4];
};

// Fills the GUID with fresh random bits, version 4 and variant bits set.
void CreateGuid(TGuid& guid);

// The same as CreateGuid; the particle systems seed their generators with it.
void NewGuid(TGuid& guid);

// A new GUID as 32 lower-case hexadecimal digits, word by word.
TString CreateGuidString();

}  // namespace TL50
