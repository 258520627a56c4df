// Reading string files. A file is either the worksheet's XML text, or that
// text compressed in a "ZXML" container:
//
//   bytes 0-3   "ZXML"
//   bytes 4-7   compressed length (unsigned 32-bit, little-endian)
//   bytes 8-11  uncompressed length (unsigned 32-bit, little-endian)
//   from 12     a zlib stream of the text
//
// String files come from the user's own folders too, so the container's
// lengths are not trusted: the compressed length is clamped to the bytes
// present, the uncompressed length is capped, and a broken header logs one
// line and gives no text.
//
// Threads: any; nothing is shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/base/tstring.h"

namespace TL50 {

// The largest uncompressed text a container may claim.
constexpr uint32_t kMaxStringFileText = 64u << 20;

// The plain text of a file's bytes (uncompressed when it is a container),
// cut at its first NUL; empty (after a log line naming the file) for a
// broken container.
std::string ReadStringFileText(const uint8_t* bytes, size_t size, const TString& fileName);

// Each row's label and text, in file order: a row starts at "<Row" and ends
// where the next begins; its first "<Data" cell's text (after the tag's ">"
// up to the next "<") is the label, the next cell's inside the row the text
// (empty when there is none). Rows without a cell give nothing. Entities
// are decoded.
void ForEachStringRow(const std::string& text,
                      const std::function<void(const TString& label, const TString& value)>& row);

// The five named entities and decimal and hexadecimal character references
// decoded (to UTF-8); anything else is kept as written.
std::string DecodeXmlEntities(const char* text, size_t length);

}  // namespace TL50
