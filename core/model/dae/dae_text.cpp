#include "core/model/dae/dae_text.h"

#include <charconv>
#include <cstring>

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

// The number at the start of [begin, end), read with a decimal point or,
// as some exporters write, a decimal comma; false when none is there.
template <class T>
bool ParseReal(const char* begin, const char* end, T& value) {
  // The sign is the parser's only when it is a minus.
  if (begin < end && *begin == '+') ++begin;
  std::from_chars_result result = std::from_chars(begin, end, value);
  if (result.ec != std::errc()) return false;
  const char* stop = result.ptr;
  // "12,5": the digits before the comma were read as a whole number.
  if (stop + 1 < end && *stop == ',' && stop[1] >= '0' && stop[1] <= '9') {
    bool whole = true;
    for (const char* c = begin; c < stop && whole; ++c) whole = (*c >= '0' && *c <= '9') || *c == '-';
    char copy[64];
    const size_t length = size_t(end - begin);
    if (whole && length < sizeof copy) {
      std::memcpy(copy, begin, length);
      copy[stop - begin] = '.';
      T decimal = T();
      if (std::from_chars(copy, copy + length, decimal).ec == std::errc()) value = decimal;
    }
  }
  return true;
}

float ParseFloat(const char* begin, const char* end) {
  float value = 0.0f;
  return ParseReal(begin, end, value) ? value : 0.0f;
}

int32_t ParseInt(const char* begin, const char* end) {
  if (begin < end && *begin == '+') ++begin;
  int32_t value = 0;
  const std::from_chars_result result = std::from_chars(begin, end, value);
  return result.ec == std::errc() ? value : 0;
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
  while (p != nullptr && int64_t(out.size()) < count) {
    p = SkipSpace(p, end);
    if (p == end) break;
    const char* token = TokenEnd(p, end);
    out.push_back(ParseFloat(p, token) * scale);
    p = token;
  }
  out.resize(size_t(count), 0.0f);
}

void ReadIntList(const char* text, int64_t count, std::vector<int32_t>& out) {
  out.clear();
  if (count == 0) return;
  if (count > 0) out.reserve(size_t(count));
  const char* end = TextEnd(text);
  const char* p = text;
  while (p != nullptr && (count < 0 || int64_t(out.size()) < count)) {
    p = SkipSpace(p, end);
    if (p == end) break;
    const char* token = TokenEnd(p, end);
    out.push_back(ParseInt(p, token));
    p = token;
  }
  if (count > 0) out.resize(size_t(count), 0);
}

bool ReadNameList(const char* text, int64_t count, std::vector<std::string>& out) {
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
  if (p == nullptr || p == end) return false;
  return ParseReal(p, TokenEnd(p, end), value);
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
  for (int row = 0; row < 3; ++row) m[row].w *= unitScale;
  return m;
}

}  // namespace TL50
