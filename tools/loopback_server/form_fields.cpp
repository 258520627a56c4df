/*
 * Decodes application/x-www-form-urlencoded text into name and value pairs, kept in order with
 * duplicates. ParseFormFields splits on each '&' and on the first '=' of a pair, then runs
 * PercentDecode on both halves. FormField and HasFormField scan the list for the first pair whose
 * name matches exactly.
 */
#include "tools/loopback_server/form_fields.h"

#include <cctype>

namespace TL50 {

std::string PercentDecode(const std::string& text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      decoded += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

TFormFields ParseFormFields(const std::string& text) {
  TFormFields fields;
  size_t start = 0;
  // Using <= rather than < gives the text after the final '&' its own turn; empty pairs, as in
  // "a&&b" or a trailing '&', are skipped.
  while (start <= text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(start, end - start);
    if (!pair.empty()) {
      // Only the first '=' splits, so "a=b=c" yields name "a" and value "b=c"; a pair with no '='
      // gets an empty value.
      const size_t equals = pair.find('=');
      fields.emplace_back(PercentDecode(pair.substr(0, equals)),
                          equals == std::string::npos ? "" : PercentDecode(pair.substr(equals + 1)));
    }
    start = end + 1;
  }
  return fields;
}

std::string FormField(const TFormFields& fields, const std::string& name) {
  for (const auto& field : fields) {
    if (field.first == name) return field.second;
  }
  return "";
}

bool HasFormField(const TFormFields& fields, const std::string& name) {
  for (const auto& field : fields) {
    if (field.first == name) return true;
  }
  return false;
}

}  // namespace TL50
