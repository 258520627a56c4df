#include "core/file/xml_nesting.h"

#include <tinyxml.h>

#include <string>
#include <utility>
#include <vector>

namespace TL50 {

namespace {

constexpr TiXmlEncoding kNestingEncoding = TIXML_ENCODING_UTF8;

// An element node only for its reach into the parser's protected steps
// (Identify, and the readers of white space, names and prefixes). The nodes
// Identify makes have it as their parent, which belongs to no document: a
// node's own parse then reports its faults only by its result.
class TXmlNestingWalk : public TiXmlElement {
 public:
  TXmlNestingWalk() : TiXmlElement("") {}

  // The document's nodes as TiXmlDocument::Parse reads them.
  int32_t Measure(const char* p, int32_t limit) {
    int32_t deepest = 0;
    if (p == nullptr || *p == 0) return 0;
    p = SkipWhiteSpace(p, kNestingEncoding);
    while (p != nullptr && *p != 0 && deepest <= limit) {
      TiXmlNode* node = Identify(p, kNestingEncoding);
      if (node == nullptr) break;
      if (node->Type() == TINYXML_ELEMENT) {
        delete node;
        p = WalkElement(p, limit, &deepest);
      } else {
        p = ParseLeaf(node, p);
      }
      p = SkipWhiteSpace(p, kNestingEncoding);
    }
    return deepest;
  }

 private:
  // A node that holds no elements, read by its own parse; where it ends.
  static const char* ParseLeaf(TiXmlNode* node, const char* p) {
    p = node->Parse(p, nullptr, kNestingEncoding);
    delete node;
    return p;
  }

  // Past the ASCII characters other than '&' (an entity) and '<': each is one
  // character to GetChar, and one step whether white space or not, so the
  // text's many numbers need no call each.
  static const char* SkipPlainCharacters(const char* p) {
    while (static_cast<unsigned char>(*p) < 0x80 && *p != 0 && *p != '<' && *p != '&') ++p;
    return p;
  }

  // Text that is not character data, as TiXmlText::Parse reads it (its
  // ReadText up to the next '<', with the parser's own steps over
  // characters, entities and white space) without keeping it, which would
  // cost as much as the parse: where it ends (on the '<'), or null where the
  // parser fails.
  static const char* SkipText(const char* p) {
    char character[4];
    int length = 0;
    if (!IsWhiteSpaceCondensed()) {
      while (p != nullptr && *p != 0 && *p != '<') {
        p = SkipPlainCharacters(p);
        if (*p != 0 && *p != '<') p = GetChar(p, character, &length, kNestingEncoding);
      }
    } else {
      p = SkipWhiteSpace(p, kNestingEncoding);
      while (p != nullptr && *p != 0 && *p != '<') {
        p = SkipPlainCharacters(p);
        if (*p != 0 && *p != '<') p = IsWhiteSpace(*p) ? p + 1 : GetChar(p, character, &length, kNestingEncoding);
      }
    }
    // ReadText steps over the '<' and fails on a NUL after it; the text's
    // parse steps back onto it.
    if (p != nullptr && *p != 0) ++p;
    if (p == nullptr || *p == 0) return nullptr;
    return p - 1;
  }

  // The start tag at p as TiXmlElement::Parse reads it, up to where it
  // would read the content: after the tag, with the end tag the element
  // needs and whether content follows ("<a>") or not ("<a/>"); null where
  // the parser fails. The parser also fails on a second attribute of the
  // same name; read on here, which can only count more.
  static const char* ReadStartTag(const char* p, std::string* endTag, bool* hasContent) {
    p = SkipWhiteSpace(p, kNestingEncoding);
    if (p == nullptr || *p != '<') return nullptr;
    p = SkipWhiteSpace(p + 1, kNestingEncoding);
    if (p == nullptr) return nullptr;
    std::string name;
    p = ReadName(p, &name, kNestingEncoding);
    if (p == nullptr || *p == 0) return nullptr;
    *endTag = "</" + name;
    for (;;) {
      p = SkipWhiteSpace(p, kNestingEncoding);
      if (p == nullptr || *p == 0) return nullptr;
      if (*p == '/') {
        ++p;
        if (*p != '>') return nullptr;
        *hasContent = false;
        return p + 1;
      }
      if (*p == '>') {
        *hasContent = true;
        return p + 1;
      }
      TiXmlAttribute attribute;
      p = attribute.Parse(p, nullptr, kNestingEncoding);
      if (p == nullptr || *p == 0) return nullptr;
    }
  }

  // The element at p and everything in it, as TiXmlElement::Parse and
  // ReadValue read them, with the open elements on a list in place of the
  // parser's recursion; each element whose parse begins is one level more.
  // Where it ends, or null where the parser fails or the walk passes the
  // limit.
  const char* WalkElement(const char* p, int32_t limit, int32_t* deepest) {
    std::vector<std::string> open;  // the end tags of the elements whose content is read
    for (;;) {
      const int32_t depth = int32_t(open.size()) + 1;
      if (depth > *deepest) *deepest = depth;
      if (depth > limit) return nullptr;
      std::string endTag;
      bool hasContent = false;
      p = ReadStartTag(p, &endTag, &hasContent);
      if (p == nullptr) return nullptr;
      if (hasContent) {
        open.push_back(std::move(endTag));
      } else if (open.empty()) {
        return p;
      }
      // The innermost open element's content, up to its next child element.
      for (;;) {
        const char* withWhiteSpace = p;
        p = SkipWhiteSpace(p, kNestingEncoding);
        if (p == nullptr || *p == 0) return nullptr;
        if (*p != '<') {
          p = SkipText(IsWhiteSpaceCondensed() ? p : withWhiteSpace);
          continue;
        }
        if (StringEqual(p, "</", false, kNestingEncoding)) {
          const std::string& expected = open.back();
          if (!StringEqual(p, expected.c_str(), false, kNestingEncoding)) return nullptr;
          p = SkipWhiteSpace(p + expected.size(), kNestingEncoding);
          if (p == nullptr || *p != '>') return nullptr;
          ++p;
          open.pop_back();
          if (open.empty()) return p;
          continue;
        }
        TiXmlNode* node = Identify(p, kNestingEncoding);
        if (node == nullptr) return nullptr;
        if (node->Type() == TINYXML_ELEMENT) {
          delete node;
          break;
        }
        p = ParseLeaf(node, p);
      }
    }
  }
};

}  // namespace

int32_t XmlNestingDepth(const char* text, int32_t limit) {
  TXmlNestingWalk walk;
  return walk.Measure(text, limit);
}

}  // namespace TL50
