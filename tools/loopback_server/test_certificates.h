// Certificates for the loopback server's HTTPS, made in memory on each run:
// a certificate authority the client is told to trust, and server
// identities that the client must accept or refuse.
//
// Any thread.
#pragma once

#include <string>

#include "tools/loopback_server/loopback_server.h"

namespace TL50 {

struct TTestCertificates {
  std::string authorityPem;  // the authority the client trusts
  TTlsIdentity good;         // 127.0.0.1 and localhost, from the authority
  TTlsIdentity wrongName;    // another host's name, from the authority
  TTlsIdentity expired;      // 127.0.0.1, from the authority, expired yesterday
  TTlsIdentity untrusted;    // 127.0.0.1, from an authority nobody trusts
};

// Fresh keys and certificates (elliptic-curve P-256); empty texts when
// OpenSSL fails.
TTestCertificates MakeTestCertificates();

}  // namespace TL50
