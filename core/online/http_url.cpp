#include "core/online/http_url.h"

#include <cctype>
#include <cstring>

namespace TL50 {

std::string EscapeUrlBytes(const std::string& url) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(url.size());
  for (const char c : url) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr) {
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 15];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string UrlScheme(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return "";
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return "";
    scheme += char(std::tolower(c));
  }
  return scheme;
}

std::string UrlForLog(const std::string& url) {
  std::string text = url.substr(0, url.find_first_of("?#"));
  const size_t authority = text.find("://");
  if (authority == std::string::npos) return text;
  const size_t start = authority + 3;
  const size_t end = text.find('/', start);
  const size_t at = text.rfind('@', end == std::string::npos ? std::string::npos : end);
  if (at != std::string::npos && at >= start) text.erase(start, at + 1 - start);
  return text;
}

}  // namespace TL50
