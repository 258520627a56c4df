/*
 * Turns raw URL text into the forms the HTTP client sends, logs and checks. EscapeUrlBytes,
 * UrlScheme and UrlForLog work on the text by hand. UrlServer and IsLoopbackUrl give the URL to
 * libcurl's URL parser through ReadUrlServer and look only at the host and port it reports.
 */
#include "core/online/http_url.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>

#include <cctype>
#include <cstring>

namespace TL50 {

namespace {

// The URL's host (lower case, an IPv6 address in brackets) and port (the
// scheme's when none is written); false when it names none.
bool ReadUrlServer(const std::string& url, std::string* host, std::string* port) {
  CURLU* parts = curl_url();
  if (parts == nullptr) return false;
  char* hostText = nullptr;
  char* portText = nullptr;
  const bool read = curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
                    curl_url_get(parts, CURLUPART_HOST, &hostText, 0) == CURLUE_OK &&
                    curl_url_get(parts, CURLUPART_PORT, &portText, CURLU_DEFAULT_PORT) == CURLUE_OK;
  if (read) {
    host->clear();
    for (const char* c = hostText; *c != 0; ++c) *host += char(std::tolower(static_cast<unsigned char>(*c)));
    *port = portText;
  }
  // curl_free accepts null, so both texts are freed whichever step failed.
  curl_free(hostText);
  curl_free(portText);
  curl_url_cleanup(parts);
  // An empty host counts as no server, just like a failed parse.
  return read && !host->empty();
}

}  // namespace

std::string EscapeUrlBytes(const std::string& url) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(url.size());
  for (const char c : url) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Bytes up to 0x20 cover the controls and space; 0x7F and above cover DEL and every UTF-8
    // byte. For example, "a b" becomes "a%20b" and "é" (C3 A9) becomes "%C3%A9". The '%' itself is
    // kept, so escapes already present pass through unchanged.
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
  // No colon, or a colon at the start, means no scheme. Any character other than a letter, digit,
  // '+', '-' or '.' before the colon also means none, so "/a:b" gives "".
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
  // The query and fragment are cut off first, so an '@' inside them is never taken for user info.
  std::string text = url.substr(0, url.find_first_of("?#"));
  const size_t authority = text.find("://");
  if (authority == std::string::npos) return text;
  const size_t start = authority + 3;
  const size_t end = text.find('/', start);
  const size_t at = text.rfind('@', end == std::string::npos ? std::string::npos : end);
  if (at != std::string::npos && at >= start) text.erase(start, at + 1 - start);
  return text;
}

std::string UrlServer(const std::string& url) {
  std::string host;
  std::string port;
  if (!ReadUrlServer(url, &host, &port)) return "";
  return host + ":" + port;
}

bool IsLoopbackUrl(const std::string& url) {
  std::string host;
  std::string port;
  if (!ReadUrlServer(url, &host, &port)) return false;
  if (host == "localhost") return true;
  in_addr address4{};
  if (inet_pton(AF_INET, host.c_str(), &address4) == 1) return (ntohl(address4.s_addr) >> 24) == 127;
  // libcurl reports an IPv6 host with brackets, and they are stripped before parsing.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    in6_addr address6{};
    const std::string bare = host.substr(1, host.size() - 2);
    return inet_pton(AF_INET6, bare.c_str(), &address6) == 1 && IN6_IS_ADDR_LOOPBACK(&address6);
  }
  return false;
}

}  // namespace TL50
