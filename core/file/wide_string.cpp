/*
 * Converts between UTF-8 and UTF-16 by way of code points. DecodeUtf8 and the surrogate split
 * build a TWideString, and surrogate pairing with AppendUtf8 builds engine text back. Malformed or
 * unpaired input becomes U+FFFD in both directions, so neither conversion fails.
 */
#include "core/file/wide_string.h"

#include <cstdint>

namespace TL50 {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 character at text[*i] (by its lead byte and checked
// continuation bytes) and advances *i. Malformed input gives U+FFFD and
// consumes one byte.
uint32_t DecodeUtf8(const unsigned char* text, size_t length, size_t* i) {
  unsigned char lead = text[*i];
  int extra;
  uint32_t cp;
  if (lead < 0x80) {
    ++*i;
    return lead;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    cp = lead & 0x07;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if (lead >= 0xC2 && lead < 0xE0) {
    extra = 1;
    cp = lead & 0x1F;
  } else {
    ++*i;
    return kReplacement;
  }
  // The sequence's last byte sits at *i + extra, which must lie inside the text; for example, a
  // lone 0xC3 as the final byte gives U+FFFD.
  if (*i + extra >= length) {
    ++*i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    unsigned char c = text[*i + k];
    if ((c & 0xC0) != 0x80) {
      ++*i;
      return kReplacement;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  *i += extra + 1;
  // Lead bytes up to 0xF4 can still encode values up to 0x13FFFF, so the range is checked after
  // decoding.
  return cp > 0x10FFFF ? kReplacement : cp;
}

void AppendUtf8(uint32_t cp, TString* out) {
  char bytes[4];
  int n;
  if (cp < 0x80) {
    bytes[0] = static_cast<char>(cp);
    n = 1;
  } else if (cp < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 2;
  } else if (cp < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 3;
  } else {
    bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
    bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 4;
  }
  out->AppendBytes(bytes, n);
}

}  // namespace

TWideString::TWideString(const TString& text) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.CStr());
  size_t length = static_cast<size_t>(text.ByteLength());
  // Each UTF-8 byte yields at most one UTF-16 unit (four bytes give two units), so the byte length
  // is enough to reserve.
  mUnits.reserve(length);
  size_t i = 0;
  while (i < length) {
    uint32_t cp = DecodeUtf8(bytes, length, &i);
    // For example, U+1F600 minus 0x10000 is 0xF600, which gives the units 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      mUnits.push_back(static_cast<char16_t>(0xD800 | (cp >> 10)));
      mUnits.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
    } else {
      mUnits.push_back(static_cast<char16_t>(cp));
    }
  }
}

TString Utf16ToStr(const char16_t* text) {
  TString out("");
  if (text == nullptr) return out;
  for (size_t i = 0; text[i] != 0; ++i) {
    uint32_t unit = text[i];
    uint32_t cp = unit;
    if (unit >= 0xD800 && unit < 0xDC00) {
      // Reading text[i + 1] stays in bounds because a high surrogate is never the terminator. If
      // the next unit is the terminator, it fails the low-surrogate check and the loop stops on it
      // next.
      uint32_t low = text[i + 1];
      if (low >= 0xDC00 && low < 0xE000) {
        cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      } else {
        cp = kReplacement;
      }
    } else if (unit >= 0xDC00 && unit < 0xE000) {
      cp = kReplacement;
    }
    AppendUtf8(cp, &out);
  }
  return out;
}

}  // namespace TL50
