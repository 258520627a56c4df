/*
 * Holds label-to-text rows read from string files and builds the texts the player sees from them.
 * Files pass through ReadStringFileText and ForEachStringRow into a sorted map. Each lookup copies
 * a stored text while Resolve replaces every percent escape through ResolveEscape. A failed label
 * or escape gives kMissingText, and while the stringtest setting is on, successful results are
 * masked.
 */
#include "core/text/string_table.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/debug_log.h"
#include "core/file/file_api.h"
#include "core/settings/global_settings.h"
#include "core/text/string_table_file.h"

namespace TL50 {

namespace {

constexpr int32_t kMaxArguments = 5;

// The text with every character but spaces written as "x", one per
// character (UTF-8 continuation bytes are dropped).
TString MaskForStringTest(const TString& text) {
  std::string masked;
  for (const char* p = text.CStr(); *p != 0; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if ((c & 0xC0) == 0x80) continue;
    masked.push_back(c == ' ' ? ' ' : 'x');
  }
  return TString(masked.data(), unsigned(masked.size()));
}

bool IsDecimal(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

bool TStringTable::Load(const TString& fileName) {
  mEntries.clear();
  return LoadFile(fileName);
}

bool TStringTable::LoadFile(const TString& fileName) {
  TFile* file = FileOpen(fileName, 0);
  if (file == nullptr) return false;
  // The file's reported size sets the buffer, but only the bytes actually read are parsed; an
  // empty file adds no rows and still returns true.
  std::vector<uint8_t> bytes(file->GetSize());
  const uint32_t read = bytes.empty() ? 0 : FileRead(file, bytes.data(), uint32_t(bytes.size()));
  FileClose(file);
  AddFileBytes(bytes.data(), read, fileName);
  return true;
}

void TStringTable::AddFileBytes(const uint8_t* bytes, size_t size, const TString& fileName) {
  const std::string text = ReadStringFileText(bytes, size, fileName);
  // Rows are stored in the order they are read, so a label repeated later in the same file or in a
  // later file keeps the last text.
  ForEachStringRow(text, [this](const TString& label, const TString& value) { mEntries[label] = value; });
}

bool TStringTable::SetQuiet(bool quiet) {
  const bool was = mQuiet;
  mQuiet = quiet;
  return was;
}

TString TStringTable::GetString(const TString& label, const TString& a1, const TString& a2,
                                const TString& a3, const TString& a4, const TString& a5) {
  const TString arguments[kMaxArguments] = {a1, a2, a3, a4, a5};
  return Lookup(label, kMaxArguments, arguments);
}

TString TStringTable::Lookup(const TString& label, int32_t count, const TString* arguments) {
  TString result;
  // Without an argument array the count is taken as 0, so any numbered escape then fails.
  if (!Resolve(label, arguments != nullptr ? count : 0, arguments, &result)) {
    if (!mQuiet) {
      WriteLogLine(TString::Format(" ##### : Missing string for label '%s'", label.CStr()));
    }
    return TString(kMissingText);
  }
  // The setting is read once, at the first lookup that succeeds, and kept for the table's
  // lifetime.
  if (!mStringTestRead) {
    mStringTestRead = true;
    mStringTest = IsEnabled("stringtest");
  }
  return mStringTest ? MaskForStringTest(result) : result;
}

const TString* TStringTable::Find(const TString& label) const {
  const auto found = mEntries.find(label);
  return found != mEntries.end() ? &found->second : nullptr;
}

bool TStringTable::Resolve(const TString& label, int32_t count, const TString* arguments,
                           TString* out) {
  const TString* entry = Find(label);
  if (entry == nullptr) return false;
  const std::string text(entry->CStr(), size_t(entry->ByteLength()));
  std::string built;
  built.reserve(text.size());
  // Example: the text "%1% of %2%" with arguments "3" and "5" builds "3 of 5", and "100%%" builds
  // "100%".
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%') {
      built.push_back(text[at]);
      continue;
    }
    const size_t close = text.find('%', at + 1);
    std::string name;
    if (close == std::string::npos) {
      WriteLogLine(TString::Format("Non-matched percent (%%) escape found in string %s, '%s'",
                                   entry->CStr(), label.CStr()));
      // The rest of the text is the escape's name; it is not copied again.
      name = text.substr(at + 1);
      at = text.size();
    } else {
      name = text.substr(at + 1, close - at - 1);
      at = close;
    }
    TString value;
    if (!ResolveEscape(TString(name.data(), unsigned(name.size())), count, arguments, &value)) {
      // One unresolvable escape fails the whole lookup, so the caller gets kMissingText rather
      // than partial text.
      return false;
    }
    built.append(value.CStr(), size_t(value.ByteLength()));
  }
  *out = TString(built.data(), unsigned(built.size()));
  return true;
}

bool TStringTable::ResolveEscape(const TString& name, int32_t count, const TString* arguments,
                                 TString* out) {
  const std::string escape(name.CStr(), size_t(name.ByteLength()));
  if (escape.empty()) {
    *out = "%";
    return true;
  }
  if (IsDecimal(escape)) {
    // More digits than any argument number needs.
    if (escape.size() > 3) return false;
    // Only 1 to count are valid; GetString always passes 5, so an argument left out is still valid
    // and gives empty text.
    const int32_t k = std::stoi(escape);
    if (k < 1 || k > count) return false;
    const TString& argument = arguments[k - 1];
    const std::string value(argument.CStr(), size_t(argument.ByteLength()));
    // An argument can itself be an escape: "%%" gives a percent sign and "%LABEL%" that label's
    // stored text. Any other argument starting with a percent sign, such as "%" or "%5", fails the
    // lookup.
    if (value.empty() || value[0] != '%') {
      *out = argument;
      return true;
    }
    if (value.size() == 2) {
      if (value[1] != '%') return false;
      *out = "%";
      return true;
    }
    if (value.size() > 2 && value.back() == '%') {
      const std::string inner = value.substr(1, value.size() - 2);
      // The label's text is taken as stored, so escapes inside it are not resolved.
      const TString* text = Find(TString(inner.data(), unsigned(inner.size())));
      if (text == nullptr) return false;
      *out = *text;
      return true;
    }
    return false;
  }
  // A non-numeric name such as "%TITLE%" likewise takes the stored text of label TITLE without
  // resolving its escapes.
  const TString* text = Find(name);
  if (text == nullptr) return false;
  *out = *text;
  return true;
}

void TStringTable::CollectFlashStrings(std::map<TString, TString>& out) const {
  bool found = false;
  for (const auto& entry : mEntries) {
    if (std::strncmp(entry.first.CStr(), "FLASH_", 6) == 0) {
      out[entry.first] = entry.second;
      found = true;
    }
  }
  // "flash<n>_<m>" labels are gathered only when this table has no "FLASH_" label, whatever out
  // already held.
  if (found) return;
  for (const auto& entry : mEntries) {
    int first = 0;
    int second = 0;
    // sscanf counts one conversion as soon as "flash" is followed by a number, so "flash3" also
    // qualifies; each "%2d" reads at most two digits.
    if (std::sscanf(entry.first.CStr(), "flash%2d_%2d", &first, &second) >= 1) {
      out[entry.first] = entry.second;
    }
  }
}

}  // namespace TL50
