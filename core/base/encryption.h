// The cipher wrapper for per-user data: Blowfish in ECB mode over buffers
// padded to 8-byte blocks, keyed from a Base64 key text, with an optional
// Base64 form of the cipher text.
//
// Encrypt and Decrypt answer 0 once they have written their output (the size
// written is then GetLastLength), or the size the output needs when the out
// buffer is null or too small. Callers ask once with a null buffer, allocate,
// and ask again. An output of no bytes (damaged cipher text, another key)
// answers 0 with a last length of 0.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/tstring.h"

namespace TL50 {

class TBlowfish;

// The key text as the cipher uses it: unless the "encryption" setting allows
// any length, twelve ASCII characters ending in the filler's last three.
TString NormalizeCipherKeyText(const TString& keyText);

class TEncryption {
 public:
  explicit TEncryption(const TString& keyText);
  ~TEncryption();
  TEncryption(const TEncryption&) = delete;
  TEncryption& operator=(const TEncryption&) = delete;

  // Plain bytes to cipher bytes, or with base64 to Base64 text and a NUL
  // (the NUL counts in the size).
  int32_t Encrypt(const void* bytes, int32_t length, void* out, int32_t capacity, bool base64);

  // Cipher bytes, or with base64 Base64 text (read up to a NUL within the
  // length), to plain bytes.
  int32_t Decrypt(const void* data, int32_t length, void* out, int32_t capacity, bool base64);

  int32_t GetLastLength() const { return mLastLength; }
  // Whether the last Decrypt met whole blocks with valid padding (an empty
  // plain text included); false for damaged cipher text or another key.
  bool WasLastDecryptValid() const { return mLastDecryptValid; }

  // The text with its NUL enciphered as Base64 text; empty when nothing came out.
  TString EncryptString(const TString& plain);

  // The plain text up to its first NUL; empty when nothing came out.
  TString DecryptString(const TString& cipherText);

 private:
  std::unique_ptr<TBlowfish> mBlowfish;
  int32_t mLastLength = 0;
  bool mLastDecryptValid = false;
};

}  // namespace TL50
