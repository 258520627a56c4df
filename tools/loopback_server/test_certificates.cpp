/*
 * Generates in memory a P-256 key and a certificate for a trusted authority and for a second,
 * unrelated self-signed authority, then issues leaf server certificates from them and returns
 * everything as PEM text. MakeCertificate builds and signs one certificate through AddExtension,
 * and MakeIdentity pairs it with a fresh key and converts both through the ToPem overloads.
 * MakeTestCertificates frees every OpenSSL object it created once the strings are copied out. Each
 * leaf other than the good one differs from it in just one respect: name, validity window or
 * signer.
 */
#include "tools/loopback_server/test_certificates.h"

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace TL50 {

namespace {

// Seconds in a day, since X509_gmtime_adj takes its offsets in seconds.
constexpr long kDay = 24 * 60 * 60;

EVP_PKEY* NewKey() { return EVP_EC_gen("P-256"); }

std::string ToPem(X509* certificate) {
  // BIO_get_mem_data gives a pointer into the BIO's own buffer, so the text is copied into the
  // string before BIO_free releases that buffer.
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, certificate);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  std::string pem(data, size_t(size));
  BIO_free(bio);
  return pem;
}

std::string ToPem(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  // Written unencrypted, with no cipher and no passphrase.
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  std::string pem(data, size_t(size));
  BIO_free(bio);
  return pem;
}

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The issuer goes into the context so that keyid:always can copy the issuer's subject key
  // identifier.
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  // A value the parser rejects yields null, and the certificate is then left without that
  // extension.
  if (extension == nullptr) return;
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// A certificate for the key, signed by the issuer (itself when null), valid
// from notBefore to notAfter seconds from now.
X509* MakeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool authority,
                      const char* altNames, long notBefore, long notAfter, long serial) {
  X509* certificate = X509_new();
  // Versions count from zero, so 2 makes an X.509 v3 certificate, which extensions require.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
  X509_gmtime_adj(X509_getm_notBefore(certificate), notBefore);
  X509_gmtime_adj(X509_getm_notAfter(certificate), notAfter);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                             0);
  // With no issuer the certificate names itself as issuer and is signed below with its own key.
  X509* signer = issuer != nullptr ? issuer : certificate;
  X509_set_issuer_name(certificate, X509_get_subject_name(signer));
  if (authority) {
    AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    // A leaf's keyid:always authority key identifier refers back to this hash.
    AddExtension(certificate, signer, NID_subject_key_identifier, "hash");
  } else {
    AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(certificate, signer, NID_ext_key_usage, "serverAuth");
    AddExtension(certificate, signer, NID_subject_alt_name, altNames);
    AddExtension(certificate, signer, NID_authority_key_identifier, "keyid:always");
  }
  X509_sign(certificate, issuerKey != nullptr ? issuerKey : key, EVP_sha256());
  return certificate;
}

TTlsIdentity MakeIdentity(const char* commonName, const char* altNames, X509* authority, EVP_PKEY* authorityKey,
                          long notBefore, long notAfter, long serial) {
  EVP_PKEY* key = NewKey();
  X509* certificate =
      MakeCertificate(key, commonName, authority, authorityKey, false, altNames, notBefore, notAfter, serial);
  TTlsIdentity identity{ToPem(certificate), ToPem(key)};
  X509_free(certificate);
  EVP_PKEY_free(key);
  return identity;
}

}  // namespace

TTestCertificates MakeTestCertificates() {
  TTestCertificates set;
  EVP_PKEY* authorityKey = NewKey();
  EVP_PKEY* strangerKey = NewKey();
  // When either key cannot be made, every field stays empty.
  if (authorityKey == nullptr || strangerKey == nullptr) return set;
  X509* authority =
      MakeCertificate(authorityKey, "Trellis Test Authority", nullptr, nullptr, true, nullptr, -kDay, 30 * kDay, 1);
  X509* stranger =
      MakeCertificate(strangerKey, "Unknown Authority", nullptr, nullptr, true, nullptr, -kDay, 30 * kDay, 1);
  const char* loopback = "IP:127.0.0.1,DNS:localhost";
  set.authorityPem = ToPem(authority);
  set.good = MakeIdentity("127.0.0.1", loopback, authority, authorityKey, -kDay, 30 * kDay, 2);
  set.wrongName = MakeIdentity("wrong.example", "DNS:wrong.example", authority, authorityKey, -kDay, 30 * kDay, 3);
  // Valid from ten days ago until one day ago, and otherwise like the good identity.
  set.expired = MakeIdentity("127.0.0.1", loopback, authority, authorityKey, -10 * kDay, -kDay, 4);
  // Signed by the stranger, whose certificate is never returned, so it cannot chain to
  // authorityPem.
  set.untrusted = MakeIdentity("127.0.0.1", loopback, stranger, strangerKey, -kDay, 30 * kDay, 2);
  X509_free(authority);
  X509_free(stranger);
  EVP_PKEY_free(authorityKey);
  EVP_PKEY_free(strangerKey);
  return set;
}

}  // namespace TL50
