// The font built into the program, used for "__DEFAULT" and whenever no
// font file can be opened: a vector font image made from DejaVu Sans at
// build time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace TL50 {

// The image's bytes, valid for the life of the process; callers that keep a
// font on it make a private copy.
const uint8_t* GetBuiltInFontImage(size_t* size);

}  // namespace TL50
