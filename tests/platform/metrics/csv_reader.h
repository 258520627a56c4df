// A reader of comma-separated records as RFC 4180 has them: fields
// separated by commas, a field in double quotes may hold commas, CR, LF and
// doubled quotes; every record ends with CR LF. For checking what the
// metrics handler writes.
#pragma once

#include <string>
#include <vector>

namespace TL50 {

using TCsvRecord = std::vector<std::string>;

// The records of the text; false when it is not well-formed (a quote inside
// a bare field, text after a closing quote, an unclosed quote, a record
// without its CR LF).
inline bool ReadCsv(const std::string& text, std::vector<TCsvRecord>* records) {
  records->clear();
  size_t at = 0;
  while (at < text.size()) {
    TCsvRecord record;
    for (;;) {
      std::string field;
      if (at < text.size() && text[at] == '"') {
        ++at;
        for (;;) {
          if (at >= text.size()) return false;
          if (text[at] == '"') {
            if (at + 1 < text.size() && text[at + 1] == '"') {
              field.push_back('"');
              at += 2;
              continue;
            }
            ++at;
            break;
          }
          field.push_back(text[at++]);
        }
      } else {
        while (at < text.size() && text[at] != ',' && text[at] != '\r' && text[at] != '\n') {
          if (text[at] == '"') return false;
          field.push_back(text[at++]);
        }
      }
      record.push_back(field);
      if (at < text.size() && text[at] == ',') {
        ++at;
        continue;
      }
      if (text.compare(at, 2, "\r\n") != 0) return false;
      at += 2;
      break;
    }
    records->push_back(record);
  }
  return true;
}

}  // namespace TL50
