#include "core/file/xml_file.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/base/debug_log.h"
#include "core/file/tfile.h"

namespace TL50 {

namespace {

// Whether the text at position i begins with the marker.
bool At(const std::string& text, size_t i, const char* marker) { return text.compare(i, std::strlen(marker), marker) == 0; }

// The position just after the end marker searched from i, or the end.
size_t After(const std::string& text, size_t i, const char* end) {
  const size_t found = text.find(end, i);
  return found == std::string::npos ? text.size() : found + std::strlen(end);
}

// The deepest nesting of elements in the text, read as far as it goes
// (comments, character data, declarations and quoted attribute values
// skipped); stops counting once it passes the limit.
int32_t MaxElementDepth(const std::string& text, int32_t limit) {
  int32_t depth = 0;
  int32_t deepest = 0;
  size_t i = text.find('<');
  while (i < text.size() && deepest <= limit) {
    if (At(text, i, "<!--")) {
      i = After(text, i + 4, "-->");
    } else if (At(text, i, "<![CDATA[")) {
      i = After(text, i + 9, "]]>");
    } else if (At(text, i, "<?")) {
      i = After(text, i + 2, "?>");
    } else if (At(text, i, "<!")) {
      i = After(text, i + 2, ">");
    } else if (At(text, i, "</")) {
      if (depth > 0) --depth;
      i = After(text, i + 2, ">");
    } else {
      // A start tag: to its '>', outside quoted values.
      char quote = 0;
      size_t j = i + 1;
      for (; j < text.size(); ++j) {
        const char c = text[j];
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
      }
      if (j >= text.size() || text[j - 1] != '/') deepest = std::max(deepest, ++depth);
      i = j + 1;
    }
    i = text.find('<', i);
  }
  return deepest;
}

}  // namespace

bool ParseXmlText(TiXmlDocument& document, std::string text, const char* name) {
  document.Clear();
  if (MaxElementDepth(text, kMaxXmlDepth) > kMaxXmlDepth) {
    WriteLogLine(TString::Format("XML document %s nests elements deeper than %d levels; not read", name,
                                 kMaxXmlDepth));
    document.SetError(TiXmlBase::TIXML_ERROR, nullptr, nullptr, TIXML_ENCODING_UTF8);
    return false;
  }
  // The parser steps over a UTF-8 sequence by the length its lead byte
  // claims, so a cut-short sequence at the end would carry it past the
  // terminator: a few more zero bytes keep every such step inside the text.
  text.append(4, '\0');
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  return !document.Error();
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
