/*
 * Converts bytes to and from Base64 text one group of three bytes and four characters at a time.
 * Encoding and decoding both rely on the caller sizing the output buffer with the matching length
 * function first. Strict decoding returns -1 on bad input; lenient decoding carries on with zero
 * bits instead.
 */
#include "core/base/base64.h"

namespace TL50 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kPadValue = 64;
constexpr int kInvalid = -1;

// The value of one character: 0-63, kPadValue for "=", kInvalid otherwise.
int CharValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  if (c == '=') return kPadValue;
  return kInvalid;
}

}  // namespace

int32_t Base64EncodedLength(int32_t byteCount) {
  if (byteCount <= 0) return 0;
  // Every started group of three bytes costs four characters, so 5 bytes give 4 * (7 / 3) = 8.
  return 4 * ((byteCount + 2) / 3);
}

int32_t Base64Encode(char* out, const uint8_t* bytes, int32_t byteCount) {
  int32_t written = 0;
  for (int32_t at = 0; at < byteCount; at += 3) {
    const int32_t left = byteCount - at;
    // The up to three bytes form a 24-bit group; any missing bytes read as zero, and their
    // characters become "=" below.
    const uint32_t group = (uint32_t(bytes[at]) << 16) |
                           (left > 1 ? uint32_t(bytes[at + 1]) << 8 : 0) |
                           (left > 2 ? uint32_t(bytes[at + 2]) : 0);
    out[written++] = kAlphabet[(group >> 18) & 63];
    out[written++] = kAlphabet[(group >> 12) & 63];
    out[written++] = left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    out[written++] = left > 2 ? kAlphabet[group & 63] : '=';
  }
  return written;
}

int32_t Base64DecodedLength(int32_t charCount) {
  if (charCount <= 0) return 0;
  // This is the room for every group including padding: 6 characters give (9 / 4) * 3 = 6 bytes,
  // even when the real count is smaller.
  return (charCount + 3) / 4 * 3;
}

int32_t Base64Decode(uint8_t* out, const char* text, int32_t charCount, TBase64Decoding mode) {
  if (text == nullptr || charCount <= 0) return 0;
  const bool strict = mode == TBase64Decoding::kStrict;
  // A lone trailing character carries only 6 bits, not enough for one byte.
  if (strict && charCount % 4 == 1) return -1;
  const int32_t groups = (charCount + 3) / 4;
  int32_t count = 0;
  for (int32_t g = 0; g < groups; ++g) {
    int values[4];
    for (int k = 0; k < 4; ++k) {
      const int32_t at = g * 4 + k;
      // Characters past the end count as "=", which completes a short text.
      values[k] = at < charCount ? CharValue(text[at]) : kPadValue;
      if (values[k] == kInvalid) {
        if (strict) return -1;
        values[k] = 0;
      }
    }
    const bool lastGroup = g == groups - 1;
    if (strict) {
      // Padding may only end the text, as "x=" or "xx" followed by "==".
      if (values[0] == kPadValue || values[1] == kPadValue) return -1;
      if (values[2] == kPadValue && values[3] != kPadValue) return -1;
      if (!lastGroup && values[3] == kPadValue) return -1;
    }
    uint32_t group = 0;
    // Padding adds zero bits, so each group writes exactly three bytes into out.
    for (int v : values) group = (group << 6) | uint32_t(v == kPadValue ? 0 : v);
    out[g * 3] = uint8_t(group >> 16);
    out[g * 3 + 1] = uint8_t(group >> 8);
    out[g * 3 + 2] = uint8_t(group);
    count += 3;
    // "QQ==" writes three bytes but counts 3 - 2 = 1.
    if (values[3] == kPadValue) {
      count -= 1;
      if (values[2] == kPadValue) count -= 1;
    }
  }
  return count;
}

}  // namespace TL50
