/*
 * Turns a string file's bytes into text and splits that text into label and value pairs.
 * ReadStringFileText inflates a "ZXML" container or takes the bytes as they are, cutting the text
 * at its first NUL. ForEachStringRow cuts the text at each "<Row" and finds the row's first two
 * "<Data" cells with FindCell. It passes both cells through DecodeXmlEntities to the callback.
 */
#include "core/text/string_table_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <zlib.h>

#include "core/base/debug_log.h"
#include "core/base/tstring.h"
#include "core/file/file_api.h"

namespace TL50 {

namespace {

// A container is the "ZXML" tag, the compressed size and the text size, each a four-byte
// little-endian word, followed by the compressed bytes.
constexpr size_t kContainerHeader = 12;

uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Text up to its first NUL.
std::string CutAtNul(const char* text, size_t length) {
  const void* nul = std::memchr(text, 0, length);
  return std::string(text, nul != nullptr ? size_t(static_cast<const char*>(nul) - text) : length);
}

std::string Uncompress(const uint8_t* bytes, size_t size, const TString& fileName) {
  if (size < kContainerHeader) {
    WriteLogLine(TString::Format("TStringTable: %s: compressed string file of %u bytes has no header",
                                 fileName.CStr(), unsigned(size)));
    return std::string();
  }
  uint32_t compressed = ReadU32(bytes + 4);
  const uint32_t plain = ReadU32(bytes + 8);
  // The claimed text size is checked before it sizes the buffer, so a container cannot demand an
  // allocation beyond kMaxStringFileText.
  if (plain > kMaxStringFileText) {
    WriteLogLine(TString::Format(
        "TStringTable: %s: compressed string file claims %u bytes of text, more than %u",
        fileName.CStr(), plain, kMaxStringFileText));
    return std::string();
  }
  const size_t available = size - kContainerHeader;
  if (compressed > available) {
    WriteLogLine(TString::Format(
        "TStringTable: %s: compressed string file claims %u compressed bytes but holds %u",
        fileName.CStr(), compressed, unsigned(available)));
    // A container shorter than it claims is inflated from the bytes it does hold rather than
    // rejected.
    compressed = uint32_t(available);
  }
  std::unique_ptr<char[]> text(new char[size_t(plain) + 1]);
  // produced goes in as the room available, plain bytes, and is read back afterwards as the count
  // of bytes kept.
  unsigned long produced = plain;
  const int result = ZlibUncompress(reinterpret_cast<uint8_t*>(text.get()), &produced,
                                    bytes + kContainerHeader, compressed);
  // A failure is logged but not fatal: whatever was produced is still returned, and a count beyond
  // the buffer is treated as nothing.
  if (result != Z_OK) {
    WriteLogLine(TString::Format(
        "TStringTable: %s: compressed string file is broken (zlib %d); %lu of %u bytes read",
        fileName.CStr(), result, produced, plain));
  }
  if (produced > plain) produced = 0;
  return CutAtNul(text.get(), size_t(produced));
}

// The cell whose "<Data" lies at or after from, before end: its text's
// start and end. False when there is none.
bool FindCell(const std::string& text, size_t from, size_t end, size_t* cellStart, size_t* cellEnd) {
  const size_t data = text.find("<Data", from);
  // Both the "<Data" and its closing '>' must lie before end, so a cell never comes from the next
  // row; the cell's text, though, runs to the next '<' anywhere, or to the end.
  if (data == std::string::npos || data >= end) return false;
  const size_t open = text.find('>', data);
  if (open == std::string::npos || open >= end) return false;
  *cellStart = open + 1;
  const size_t close = text.find('<', *cellStart);
  *cellEnd = close == std::string::npos ? text.size() : close;
  return true;
}


// A character reference's code ("#65" or "#x41" between "&" and ";"); false
// when it is none or names no character UTF-8 can hold.
bool ReadCharacterReference(const char* name, size_t length, uint32_t* code) {
  // Example: "#65" and "#x41" both give 65, while "#", "#x" and "#x4G" give false.
  if (length < 2 || name[0] != '#') return false;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  size_t at = hex ? 2 : 1;
  if (at == length) return false;
  uint32_t value = 0;
  for (; at < length; ++at) {
    const char c = name[at];
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = uint32_t(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = uint32_t(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = uint32_t(c - 'A' + 10);
    } else {
      return false;
    }
    value = value * (hex ? 16 : 10) + digit;
    // Checked after every digit, so a long digit string stops before value can wrap.
    if (value > 0x10FFFF) return false;
  }
  // What has no UTF-8 form (a surrogate, a non-character) stays as written.
  char encoded[4];
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || Utf8EncodeChar(value, encoded) == 0) return false;
  *code = value;
  return true;
}

}  // namespace

std::string ReadStringFileText(const uint8_t* bytes, size_t size, const TString& fileName) {
  if (bytes == nullptr || size == 0) return std::string();
  if (size >= 4 && std::memcmp(bytes, "ZXML", 4) == 0) return Uncompress(bytes, size, fileName);
  return CutAtNul(reinterpret_cast<const char*>(bytes), size);
}

void ForEachStringRow(const std::string& text,
                      const std::function<void(const TString& label, const TString& value)>& row) {
  size_t start = text.find("<Row");
  while (start != std::string::npos) {
    // Searching from start + 4 skips this row's own tag; a row runs up to the next "<Row" or to
    // the end of the text.
    const size_t next = text.find("<Row", start + 4);
    const size_t end = next == std::string::npos ? text.size() : next;
    size_t labelStart, labelEnd;
    if (FindCell(text, start, end, &labelStart, &labelEnd)) {
      size_t valueStart = 0, valueEnd = 0;
      // The value cell is sought after the label cell's text, so a row with one cell gets an empty
      // value and a row with none is skipped.
      const bool hasValue = FindCell(text, labelEnd, end, &valueStart, &valueEnd);
      const std::string label = DecodeXmlEntities(text.data() + labelStart, labelEnd - labelStart);
      const std::string value =
          hasValue ? DecodeXmlEntities(text.data() + valueStart, valueEnd - valueStart) : std::string();
      row(TString(label.data(), unsigned(label.size())), TString(value.data(), unsigned(value.size())));
    }
    start = next;
  }
}

std::string DecodeXmlEntities(const char* text, size_t length) {
  static const struct {
    const char* name;
    char character;
  } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  // Longer than any reference worth reading ("#x10FFFF").
  constexpr size_t kLongestName = 10;

  std::string out;
  out.reserve(length);
  for (size_t at = 0; at < length; ++at) {
    if (text[at] != '&') {
      out.push_back(text[at]);
      continue;
    }
    const char* name = text + at + 1;
    const size_t left = length - at - 1;
    // Looks for ';' among at most kLongestName + 1 bytes after '&', never past the text, so names
    // of up to ten characters are recognised.
    const void* semicolon = std::memchr(name, ';', std::min(left, kLongestName + 1));
    if (semicolon == nullptr) {
      out.push_back('&');
      continue;
    }
    const size_t nameLength = size_t(static_cast<const char*>(semicolon) - name);
    bool decoded = false;
    for (const auto& entity : kNamed) {
      if (std::strlen(entity.name) == nameLength && std::memcmp(entity.name, name, nameLength) == 0) {
        out.push_back(entity.character);
        decoded = true;
        break;
      }
    }
    uint32_t code = 0;
    if (!decoded && ReadCharacterReference(name, nameLength, &code)) {
      AppendUtf8(&out, code);
      decoded = true;
    }
    if (decoded) {
      // Skips the name and its ';'; a decoded '&' is not read again, so "&amp;lt;" becomes "&lt;".
      at += nameLength + 1;
    } else {
      // An unknown reference such as "&nbsp;" keeps its '&', and its name is then copied as plain
      // characters.
      out.push_back('&');
    }
  }
  return out;
}

}  // namespace TL50
