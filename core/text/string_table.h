// The string table: labels mapped to the texts the player sees, so that a
// translation is a matter of replacing files. Texts may hold escapes
// between percent signs: "%%" is a percent sign, "%1%" .. "%5%" the lookup's
// arguments, "%LABEL%" another label's text.
//
// Files are worksheets exported as XML ("strings.xml", and the "string*.xml"
// files of the user and common folders), plain or in a small compressed
// container (string_table_file.h). Only substrings are searched: each "<Row"
// starts a row, its first "<Data" cell is the label and the second the text.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "core/base/tstring.h"

namespace TL50 {

class TStringTable {
 public:
  // What a failed lookup returns.
  static constexpr const char* kMissingText = "#####";

  TStringTable() = default;
  virtual ~TStringTable() = default;
  TStringTable(const TStringTable&) = delete;
  TStringTable& operator=(const TStringTable&) = delete;

  // Empties the table, then adds the file's rows; false when the file
  // cannot be opened.
  bool Load(const TString& fileName);
  // Adds the file's rows (a label defined again takes the new text); false
  // only when the file cannot be opened.
  bool LoadFile(const TString& fileName);
  // Adds the rows of a file's bytes; the name is for log lines.
  void AddFileBytes(const uint8_t* bytes, size_t size, const TString& fileName);

  // While quiet, missing labels are not logged. Returns the flag as it was.
  bool SetQuiet(bool quiet);

  // The label's text with up to five arguments (empty by default).
  TString GetString(const TString& label, const TString& a1 = TString(),
                    const TString& a2 = TString(), const TString& a3 = TString(),
                    const TString& a4 = TString(), const TString& a5 = TString());
  // The label's text with its escapes resolved against count arguments;
  // "#####" (logged unless quiet) when the label or an escape cannot be
  // resolved.
  TString Lookup(const TString& label, int32_t count, const TString* arguments);

  // Adds to out every entry whose label begins with "FLASH_"; when there is
  // none, every entry whose label reads as "flash<n>_<m>".
  void CollectFlashStrings(std::map<TString, TString>& out) const;

  // The stored text of a label, unprocessed; null when there is none.
  const TString* Find(const TString& label) const;
  size_t GetEntryCount() const { return mEntries.size(); }

 private:
  // False when the lookup fails.
  bool Resolve(const TString& label, int32_t count, const TString* arguments, TString* out);
  bool ResolveEscape(const TString& name, int32_t count, const TString* arguments, TString* out);

  std::map<TString, TString> mEntries;
  bool mQuiet = false;
  // The "stringtest" setting, read at the first successful lookup.
  bool mStringTestRead = false;
  bool mStringTest = false;
};

}  // namespace TL50
