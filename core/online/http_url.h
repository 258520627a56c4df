// URL texts as the HTTP client sends and logs them.
//
// Any thread.
#pragma once

#include <string>

namespace TL50 {

// The URL with every byte that may not stand in a URL (controls, space,
// DEL, bytes above 127, and " < > \ ^ ` { | }) written as %XX.
std::string EscapeUrlBytes(const std::string& url);

// Scheme, host, port and path only: no user name or password, no query and
// no fragment. For log lines.
std::string UrlForLog(const std::string& url);

// The scheme in lower case ("http", "https", ...); empty when there is none.
std::string UrlScheme(const std::string& url);

// The server an absolute http or https URL leads to: its host in lower case
// and its port (the scheme's when none is written), as "host:port"; empty
// when the URL names none.
std::string UrlServer(const std::string& url);

// Whether the URL's host is this machine: "localhost", an address of
// 127.0.0.0/8, or ::1.
bool IsLoopbackUrl(const std::string& url);

}  // namespace TL50
