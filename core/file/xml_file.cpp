#include "core/file/xml_file.h"

#include <tinyxml.h>

#include <string>

#include "core/base/debug_log.h"
#include "core/file/tfile.h"
#include "core/file/xml_nesting.h"

namespace TL50 {

namespace {

// The user data of a document refused for its depth. The parser's error
// texts are fixed, so the refusal's own text is told by this mark.
char gNestedTooDeeply;

}  // namespace

bool ParseXmlText(TiXmlDocument& document, std::string text, const char* name) {
  document.Clear();
  if (document.GetUserData() == &gNestedTooDeeply) document.SetUserData(nullptr);
  // The parser steps over a UTF-8 sequence by the length its lead byte
  // claims, so a cut-short sequence at the end would carry it past the
  // terminator: a few more zero bytes keep every such step inside the text
  // (the depth walk takes the same steps).
  text.append(4, '\0');
  if (XmlNestingDepth(text.c_str(), kMaxXmlDepth) > kMaxXmlDepth) {
    WriteLogLine(TString::Format("XML document %s nests elements deeper than %d levels; not read", name,
                                 kMaxXmlDepth));
    document.SetError(TiXmlBase::TIXML_ERROR, nullptr, nullptr, TIXML_ENCODING_UTF8);
    document.SetUserData(&gNestedTooDeeply);
    return false;
  }
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  return !document.Error();
}

bool XmlNestedTooDeeply(const TiXmlDocument& document) {
  return document.Error() && document.GetUserData() == &gNestedTooDeeply;
}

TString XmlErrorText(const TiXmlDocument& document) {
  if (XmlNestedTooDeeply(document)) {
    return TString::Format("elements nested too deeply (more than %d levels)", kMaxXmlDepth);
  }
  return TString(document.ErrorDesc());
}

// Reads the rest of the file and parses it; the name is for the log.
static bool ParseXmlFile(TiXmlDocument& document, TFile& file, const char* name) {
  if (!file.IsOpen()) return false;
  std::string text;
  char chunk[65536];
  for (uint32_t got; (got = file.Read(chunk, sizeof chunk)) > 0;) text.append(chunk, got);
  return ParseXmlText(document, std::move(text), name);
}

TString XmlAttributeText(const TiXmlElement& element, const char* name) {
  const char* value = element.Attribute(name);
  return TString(value != nullptr ? value : "");
}

bool LoadXmlDocument(TiXmlDocument& document, TFile& file) { return ParseXmlFile(document, file, "(open file)"); }

bool LoadXmlDocument(TiXmlDocument& document, const TString& name) {
  TFile file;
  if (!file.Open(name, kFileModeRead)) return false;
  return ParseXmlFile(document, file, name.CStr());
}

bool SaveXmlDocument(const TiXmlDocument& document, const TString& name) {
  TiXmlPrinter printer;
  document.Accept(&printer);
  TFile file;
  if (!file.Open(name, kFileModeWrite)) return false;
  uint32_t size = static_cast<uint32_t>(printer.Size());
  return file.Write(printer.CStr(), size) == size;
}

}  // namespace TL50
