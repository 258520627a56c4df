// Walking a COLLADA document: children by element name in document order,
// attributes read as text (absent: empty), and references, whose first
// character ("#") is dropped unread.
//
// Any thread.
#pragma once

#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace TL50 {

// Calls each (child) for the children of that name, in document order.
template <class TEach>
void ForEachChild(const TiXmlElement* parent, const char* name, TEach each) {
  if (parent == nullptr) return;
  for (const TiXmlElement* child = parent->FirstChildElement(name); child != nullptr;
       child = child->NextSiblingElement(name)) {
    each(child);
  }
}

inline const TiXmlElement* FirstChild(const TiXmlElement* parent, const char* name) {
  return parent == nullptr ? nullptr : parent->FirstChildElement(name);
}

// The attribute's text, "" when absent.
inline const char* AttributeText(const TiXmlElement* element, const char* name) {
  const char* value = element == nullptr ? nullptr : element->Attribute(name);
  return value == nullptr ? "" : value;
}

inline std::string AttributeString(const TiXmlElement* element, const char* name) {
  return AttributeText(element, name);
}

// The integer attribute, or the default when absent or not a number.
inline int IntAttribute(const TiXmlElement* element, const char* name, int fallback) {
  int value = fallback;
  if (element == nullptr || element->QueryIntAttribute(name, &value) != TIXML_SUCCESS) return fallback;
  return value;
}

// A count attribute as a 64-bit number (0 when absent or not a number; a
// number past 64 bits saturates), so that no count wraps before it is
// checked.
inline int64_t CountAttribute(const TiXmlElement* element, const char* name) {
  return std::strtoll(AttributeText(element, name), nullptr, 10);
}

// A reference less its first character.
inline std::string Reference(const char* text) {
  return text == nullptr || text[0] == '\0' ? std::string() : std::string(text + 1);
}

inline std::string ReferenceAttribute(const TiXmlElement* element, const char* name) {
  return Reference(AttributeText(element, name));
}

// The element's text (its first text child), or null.
inline const char* ElementText(const TiXmlElement* element) {
  return element == nullptr ? nullptr : element->GetText();
}

inline std::string ElementString(const TiXmlElement* element) {
  const char* text = ElementText(element);
  return text == nullptr ? std::string() : std::string(text);
}

}  // namespace TL50
