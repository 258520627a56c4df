#include "core/file/xml_file.h"

#include <tinyxml.h>

#include <string>

#include "core/file/tfile.h"

namespace TL50 {

bool LoadXmlDocument(TiXmlDocument& document, TFile& file) {
  if (!file.IsOpen()) return false;
  std::string text;
  char chunk[65536];
  for (uint32_t got; (got = file.Read(chunk, sizeof chunk)) > 0;) text.append(chunk, got);
  document.Clear();
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  return !document.Error();
}

bool LoadXmlDocument(TiXmlDocument& document, const TString& name) {
  TFile file;
  if (!file.Open(name, kFileModeRead)) return false;
  return LoadXmlDocument(document, file);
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
