/*
 * Turns the text of COLLADA elements into numbers and names. ReadToken reads one token with
 * std::from_chars and, for real numbers, repairs a decimal comma; each list reader skips white
 * space, reads a token and appends it until the count is met, then pads. ReadFirstFloat,
 * ReadFloat4 and ReadMatrixText all go through ReadFloatList, so missing values read 0 and their
 * indexing stays inside the padded vector.
 */
#include "core/model/dae/dae_text.h"

#include <charconv>
#include <cstring>
#include <type_traits>

namespace TL50 {

namespace {

// Steps over white space; the position of the next token or the end.
const char* SkipSpace(const char* p, const char* end) {
  while (p < end && IsXmlSpace(*p)) ++p;
  return p;
}

const char* TokenEnd(const char* p, const char* end) {
  while (p < end && !IsXmlSpace(*p)) ++p;
  return p;
}

// Reads the number the token at p starts with (0 when it starts with none,
// read is then false) and returns the end of the token. Real numbers take
// a decimal point or, as some exporters write them, a decimal comma.
template <class T>
const char* ReadToken(const char* p, const char* end, T& value, bool& read) {
  // The sign is the parser's only when it is a minus.
  const char* begin = p < end && *p == '+' ? p + 1 : p;
  // std::from_chars takes no leading plus sign, hence the skip above; an integer outside 32 bits
  // fails with result_out_of_range and so reads 0.
  const std::from_chars_result result = std::from_chars(begin, end, value);
  read = result.ec == std::errc();
  if (!read) {
    value = T();
    return TokenEnd(p, end);
  }
  const char* stop = result.ptr;
  // A token with characters after its number, such as "1.5abc", keeps the number read, and the
  // rest of the token is skipped.
  if (stop == end || IsXmlSpace(*stop)) return stop;
  const char* tokenEnd = TokenEnd(stop, end);
  // "12,5": the digits before the comma were read as a whole number.
  if constexpr (std::is_floating_point_v<T>) {
    if (*stop == ',' && stop + 1 < tokenEnd && stop[1] >= '0' && stop[1] <= '9') {
      bool whole = true;
      // Only a comma after plain digits (and a minus) counts as a decimal comma, so "1e3,5" keeps
      // 1000. Example: "12,5" is copied, its comma becomes a point and it is read again as 12.5; a
      // token of 64 bytes or more keeps 12.
      for (const char* c = begin; c < stop && whole; ++c) whole = (*c >= '0' && *c <= '9') || *c == '-';
      char copy[64];
      const size_t length = size_t(tokenEnd - begin);
      if (whole && length < sizeof copy) {
        std::memcpy(copy, begin, length);
        copy[stop - begin] = '.';
        T decimal = T();
        if (std::from_chars(copy, copy + length, decimal).ec == std::errc()) value = decimal;
      }
    }
  }
  return tokenEnd;
}

const char* TextEnd(const char* text) { return text == nullptr ? nullptr : text + std::strlen(text); }

}  // namespace

int64_t TextCapacity(const char* text) { return text == nullptr ? 0 : TextCapacity(std::strlen(text)); }

void ReadFloatList(const char* text, int64_t count, float scale, std::vector<float>& out) {
  out.clear();
  if (count <= 0) return;
  out.reserve(size_t(count));
  const char* end = TextEnd(text);
  const char* p = text;
  // A null text leaves p null, so nothing is read and the resize below pads with zeros.
  while (p != nullptr && int64_t(out.size()) < count) {
    p = SkipSpace(p, end);
    if (p == end) break;
    float value = 0.0f;
    bool read = false;
    p = ReadToken(p, end, value, read);
    // A token that is no number was set to 0 by ReadToken and still takes its place, so the values
    // after it keep their positions.
    out.push_back(value * scale);
  }
  out.resize(size_t(count), 0.0f);
}

void ReadIntList(const char* text, int64_t count, std::vector<int32_t>& out) {
  out.clear();
  if (count == 0) return;
  if (count > 0) out.reserve(size_t(count));
  const char* end = TextEnd(text);
  const char* p = text;
  // A negative count reads every token, and the resize below is then skipped.
  while (p != nullptr && (count < 0 || int64_t(out.size()) < count)) {
    p = SkipSpace(p, end);
    if (p == end) break;
    int32_t value = 0;
    bool read = false;
    p = ReadToken(p, end, value, read);
    out.push_back(value);
  }
  if (count > 0) out.resize(size_t(count), 0);
}

bool ReadNameList(const char* text, int64_t count, std::vector<std::string>& out) {
  // Sizing first leaves the missing names empty when the loop returns false early; a count of 0 or
  // less returns true with no names.
  out.assign(size_t(count > 0 ? count : 0), std::string());
  const char* end = TextEnd(text);
  const char* p = text;
  for (int64_t i = 0; i < count; ++i) {
    if (p == nullptr) return false;
    p = SkipSpace(p, end);
    if (p == end) return false;
    const char* token = TokenEnd(p, end);
    out[size_t(i)].assign(p, token);
    p = token;
  }
  return true;
}

bool ReadNumber(const char* text, double& value) {
  const char* end = TextEnd(text);
  const char* p = SkipSpace(text, end);
  // SkipSpace hands a null text back unchanged, because its end is null too.
  if (p == nullptr || p == end) return false;
  bool read = false;
  ReadToken(p, end, value, read);
  return read;
}

float ReadFirstFloat(const char* text) {
  std::vector<float> values;
  ReadFloatList(text, 1, 1.0f, values);
  return values[0];
}

void ReadFloat4(const char* text, float out[4]) {
  std::vector<float> values;
  ReadFloatList(text, 4, 1.0f, values);
  for (int i = 0; i < 4; ++i) out[i] = values[size_t(i)];
}

TMat4 ReadMatrixText(const char* text, float unitScale) {
  std::vector<float> values;
  ReadFloatList(text, 16, 1.0f, values);
  TMat4 m;
  for (int row = 0; row < 4; ++row) {
    m[row] = TVec4(values[size_t(row * 4)], values[size_t(row * 4 + 1)], values[size_t(row * 4 + 2)],
                   values[size_t(row * 4 + 3)]);
  }
  // Example: with a unit scale of 0.01, a translation of 250 in the text becomes 2.5; the rotation
  // part and the fourth row are not scaled.
  for (int row = 0; row < 3; ++row) m[row].w *= unitScale;
  return m;
}

}  // namespace TL50
