// XML documents read and written by engine file name, so prefixes, packs
// and the asset map work for them as for any file.
#pragma once

#include "core/base/tstring.h"

class TiXmlDocument;

namespace TL50 {

class TFile;

// Parses the whole file as UTF-8. False when the file is missing or the
// text is not well-formed.
bool LoadXmlDocument(TiXmlDocument& document, const TString& name);
// The same from the current position of an open file to its end.
bool LoadXmlDocument(TiXmlDocument& document, TFile& file);

// Writes the document in TinyXML's print form (mode 1: folders are made,
// an old file is replaced). False when the file cannot be written.
bool SaveXmlDocument(const TiXmlDocument& document, const TString& name);

}  // namespace TL50
