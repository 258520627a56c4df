// Stepping over UTF-8 characters by the lead-byte rule. Shared by the string
// code; every step stops at the terminating NUL, so a character cut short by
// the end of the text never reads past it.
#pragma once

#include <cstdint>

namespace TL50 {

// Bytes a character takes according to its lead byte alone.
inline int Utf8LeadSize(unsigned char lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Bytes from p to the next character; 0 at the NUL.
inline int Utf8CharSize(const char* p) {
  const unsigned char lead = static_cast<unsigned char>(*p);
  if (lead == 0) return 0;
  const int size = Utf8LeadSize(lead);
  for (int i = 1; i < size; ++i) {
    if (p[i] == 0) return i;
  }
  return size;
}

// Byte offset of the character that ends at `offset` (a character boundary
// of `text`), or -1 when the bytes before it are malformed in a way that a
// step back could disagree with a forward walk; the caller then walks forward.
inline int32_t Utf8StepBack(const char* text, int32_t offset) {
  for (int size = 1; size <= 4 && size <= offset; ++size) {
    const int32_t start = offset - size;
    if (Utf8CharSize(text + start) != size) continue;
    // No character that starts before `start` may reach over it.
    bool straddled = false;
    for (int back = 1; back <= 3 && back <= start; ++back) {
      const unsigned char b = static_cast<unsigned char>(text[start - back]);
      if (b >= 0xC0 && Utf8LeadSize(b) > back) {
        straddled = true;
        break;
      }
    }
    if (!straddled) return start;
  }
  return -1;
}

}  // namespace TL50
