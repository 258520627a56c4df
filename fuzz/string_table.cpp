// Bytes as a string file, plain or compressed ("ZXML"), added to a table;
// then every label the file defines (up to 16) is looked up with arguments
// that are plain, a percent sign, a label name and broken escapes. Seeds:
// the demo's strings and their compressed form.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "core/text/string_table.h"
#include "core/text/string_table_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TL50::TStringTable table;
  table.SetQuiet(true);
  table.AddFileBytes(data, size, "fuzz.xml");
  const std::string text = TL50::ReadStringFileText(data, size, "fuzz.xml");
  int32_t looked = 0;
  TL50::ForEachStringRow(text, [&](const TL50::TString& label, const TL50::TString&) {
    if (looked++ >= 16) return;
    table.GetString(label, "3", "%%", "%windowtitle%", "%x", "%");
    table.GetString(label);
  });
  std::map<TL50::TString, TL50::TString> flash;
  table.CollectFlashStrings(flash);
  return 0;
}
