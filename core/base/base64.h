// Base64 with the standard alphabet (A-Z a-z 0-9 + /) and "=" padding.
#pragma once

#include <cstdint>

namespace TL50 {

enum class TBase64Decoding {
  kStrict,   // a character outside the alphabet or misplaced padding fails
  kLenient,  // such characters count as zero bits, like "="
};

// 4 * ceil(n / 3): the characters Base64Encode writes for n bytes.
int32_t Base64EncodedLength(int32_t byteCount);

// Writes Base64EncodedLength(byteCount) characters (no NUL) and returns
// their number.
int32_t Base64Encode(char* out, const uint8_t* bytes, int32_t byteCount);

// n rounded up to a multiple of 4, times 3/4: the room Base64Decode needs.
int32_t Base64DecodedLength(int32_t charCount);

// Decodes charCount characters; a text whose length is not a multiple of 4 is
// read as if "=" completed it. Every group of four characters fills three
// bytes of out (padding gives zero bits), so out must hold
// Base64DecodedLength(charCount) bytes. Returns the number of real bytes
// (three per group, less one for each "=" in the last group), or -1 when a
// strict decoding meets a character outside the alphabet, padding before the
// end, or a text of 4k + 1 characters.
int32_t Base64Decode(uint8_t* out, const char* text, int32_t charCount,
                     TBase64Decoding mode = TBase64Decoding::kStrict);

}  // namespace TL50
