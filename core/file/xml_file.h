// XML documents read and written by engine file name, so prefixes, packs
// and the asset map work for them as for any file.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/tstring.h"

class TiXmlDocument;
class TiXmlElement;

namespace TL50 {

class TFile;

// The declaration our own documents start with.
constexpr char kXmlDeclaration[] = "<?xml version=\"1.0\"?>\n";

// The attribute's text; empty when the element has no such attribute.
TString XmlAttributeText(const TiXmlElement& element, const char* name);

// The deepest nesting of elements a document may have (an element closed
// in its own tag counts). The parser recurses once per level, so deeper
// documents are refused before parsing (xml_nesting.h).
constexpr int32_t kMaxXmlDepth = 1000;

// Parses the whole file as UTF-8. False when the file is missing, the text
// is not well-formed or its elements nest deeper than kMaxXmlDepth (logged,
// and the document reports an error: XmlErrorText tells which).
bool LoadXmlDocument(TiXmlDocument& document, const TString& name);
// The same from the current position of an open file to its end.
bool LoadXmlDocument(TiXmlDocument& document, TFile& file);

// Parses a text held in memory (up to its first NUL) under the same rules;
// the name is for the log.
bool ParseXmlText(TiXmlDocument& document, std::string text, const char* name);

// Whether the document's last read refused it for the depth of its
// elements.
bool XmlNestedTooDeeply(const TiXmlDocument& document);

// Why the document was not read, to show: "elements nested too deeply (more
// than 1000 levels)" for a document refused for its depth, otherwise the
// parser's description of its error.
TString XmlErrorText(const TiXmlDocument& document);

// Writes the document in TinyXML's print form (mode 1: folders are made,
// an old file is replaced). False when the file cannot be written.
bool SaveXmlDocument(const TiXmlDocument& document, const TString& name);

}  // namespace TL50
