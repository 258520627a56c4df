/*
 * Converts between code points and UTF-8 bytes, counts characters and bytes by the same lead-byte
 * stepping as utf8_step.h, and classifies single code points. CollateCompare orders two texts
 * through a collation handler looked up on first use, and falls back to byte or case-insensitive
 * comparison when none is found.
 */
#include <strings.h>

#include <cstring>

#include "core/base/collate.h"
#include "core/base/tstring.h"
#include "core/base/utf8_step.h"

namespace TL50 {

int Utf8EncodeChar(uint32_t codePoint, char* out) {
  // Returns the number of bytes written, 0 for the rejected code points, so AppendUtf8 then
  // appends nothing.
  if (codePoint == 0xFEFF || codePoint == 0xFFFE || codePoint == 0xFFFF || codePoint > 0x10FFFF) {
    return 0;
  }
  if (codePoint < 0x80) {
    out[0] = static_cast<char>(codePoint);
    return 1;
  }
  if (codePoint < 0x800) {
    out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
    out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 2;
  }
  if (codePoint < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
  out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
  return 4;
}

void AppendUtf8(std::string* out, uint32_t codePoint) {
  char encoded[4];
  out->append(encoded, size_t(Utf8EncodeChar(codePoint, encoded)));
}

uint32_t Utf8DecodeChar(const char* text) {
  static const uint32_t kOffsets[5] = {0, 0, 0x3080, 0xE2080, 0x3C82080};
  const unsigned char lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return lead;
  if (lead < 0xC0) return 0;  // a stray continuation byte
  const int size = Utf8LeadSize(lead);
  uint32_t codePoint = lead;
  for (int i = 1; i < size; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[i]);
    if ((next & 0x80) == 0) return 0;  // missing continuation byte (the NUL included)
    codePoint = (codePoint << 6) + next;
  }
  // Each continuation byte is shifted in together with its high bit, and the table entry for the
  // sequence length removes the lead and marker bits at once: C3 A9 gives (0xC3 << 6) + 0xA9 =
  // 0x3169, minus 0x3080 = 0xE9.
  return codePoint - kOffsets[size];
}

int32_t Utf8CharCount(const char* text) {
  if (!text) return 0;
  int32_t count = 0;
  // A character cut short by the NUL still counts once, since Utf8CharSize returns the bytes it
  // has.
  for (int size; (size = Utf8CharSize(text)) != 0; text += size) ++count;
  return count;
}

int32_t Utf8ByteCount(const char* text, int32_t charCount) {
  if (!text) return 0;
  int32_t bytes = 0;
  for (int32_t i = 0; i < charCount; ++i) {
    const int size = Utf8CharSize(text + bytes);
    // Stops at the NUL, so asking for more characters than the text holds gives its whole length:
    // "aé" with 5 gives 3.
    if (size == 0) break;
    bytes += size;
  }
  return bytes;
}

bool IsSpaceChar(uint32_t codePoint) {
  if (codePoint == 0xFEFF) return true;
  return codePoint < 0x80 && (codePoint == ' ' || (codePoint >= '\t' && codePoint <= '\r'));
}

uint32_t ToLowerChar(uint32_t codePoint) {
  // Any non-ASCII code point gives 0, not itself.
  if (codePoint >= 0x80) return 0;
  return (codePoint >= 'A' && codePoint <= 'Z') ? codePoint + ('a' - 'A') : codePoint;
}

bool IsDigitChar(uint32_t codePoint) { return codePoint >= '0' && codePoint <= '9'; }

int CollateCompare(const char* a, const char* b, bool ignoreCase) {
  // Looked up once per process (thread-safe), found or not.
  static TDllCollateHandler* const handler = LoadCollateDll();
  if (!a) a = "";
  if (!b) b = "";
  // A found handler decides the order whether or not ignoreCase is set; only the fallbacks tell
  // the two apart, and only the strcmp result is narrowed to -1, 0 or 1.
  if (handler) return handler->Collate(a, b);
  if (ignoreCase) return strcasecmp(a, b);
  const int order = std::strcmp(a, b);  // unsigned bytes
  return (order > 0) - (order < 0);
}

}  // namespace TL50
