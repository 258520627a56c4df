// The renderer implementation's handling of a device result: success goes
// on; a failure writes the "DX Error" line (after telling the engine object
// when video memory ran out).
#pragma once

#include <cstdint>

namespace TL50 {

// True when the result is a success.
bool DxSucceeded(uint32_t result, const char* file, int line);

}  // namespace TL50

#define DX_CHECK(result) ::TL50::DxSucceeded((result), __FILE__, __LINE__)
