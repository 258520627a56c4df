// The XML depth bound against the parser, on the same text: a text the
// bound lets through must never parse deeper than the bound, the bound
// never counts fewer levels than the parser reads, and a text the parser
// reads without a fault within the bound gets the parser's own count (so
// documents with any number of comments, declarations and the like still
// load). The first byte picks a small bound (1 to 16), so short texts reach
// it, and whether the parser condenses white space; the rest goes through
// the engine's reader with its real bound too.
#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/file/xml_file.h"
#include "core/file/xml_nesting.h"

namespace {

// Texts the bound refused are parsed for the comparison only while they
// are short enough for the parser's stack whatever they hold.
constexpr size_t kMaxUnboundedParse = 16384;

// The deepest element of the parsed tree, without recursion.
int32_t TreeDepth(const TiXmlNode& root) {
  int32_t deepest = 0;
  std::vector<std::pair<const TiXmlElement*, int32_t>> pending;
  for (const TiXmlElement* child = root.FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
    pending.emplace_back(child, 1);
  }
  while (!pending.empty()) {
    const auto [element, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
      pending.emplace_back(child, depth + 1);
    }
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace TL50;
  if (size == 0) return 0;
  const int32_t limit = 1 + data[0] % 16;
  // Both of the parser's ways with white space (the engine keeps the
  // default, condensed).
  TiXmlBase::SetCondenseWhiteSpace((data[0] & 0x80) == 0);
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  // The text as the engine's reader hands it to both.
  std::string text = input;
  text.append(4, '\0');
  const int32_t measured = XmlNestingDepth(text.c_str(), limit);
  if (measured > limit + 1) std::abort();
  if (measured <= limit || input.size() <= kMaxUnboundedParse) {
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const int32_t parsed = TreeDepth(document);
    // Let through, yet deeper than the bound.
    if (measured <= limit && parsed > limit) std::abort();
    // Fewer levels than the parser reads.
    if (measured < std::min(parsed, limit + 1)) std::abort();
    // Read without a fault within the bound, yet counted otherwise.
    if (!document.Error() && parsed <= limit && measured != parsed) std::abort();
  }
  TiXmlDocument document;
  ParseXmlText(document, input, "fuzz");
  if (TreeDepth(document) > kMaxXmlDepth) std::abort();
  return 0;
}
