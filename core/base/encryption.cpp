/*
 * Wraps a Blowfish cipher. The key text is first normalised according to settings, then
 * Base64-decoded into the key bytes. Encrypt and Decrypt share a two-call protocol: with a null or
 * short buffer they return the size needed; once they have written, they return 0 and leave the
 * size in mLastLength. EncryptString and DecryptString run that protocol twice each. The settings
 * are read again on every construction.
 */
#include "core/base/encryption.h"

#include <cstring>
#include <vector>

#include "core/base/base64.h"
#include "core/base/blowfish.h"
#include "core/base/cipher_settings.h"
#include "core/base/debug_log.h"

namespace TL50 {

namespace {


// Null text counts as ASCII. Any byte above 127, such as a UTF-8 accented letter, fails the test.
bool IsAsciiText(const TString& text) {
  for (const char* at = text.CStr(); at != nullptr && *at != 0; ++at) {
    if (static_cast<unsigned char>(*at) > 127) return false;
  }
  return true;
}

// The filler setting when it is twelve ASCII characters, else the default.
TString GetKeyFiller() {
  const TString filler = ReadCipherSetting(kCipherKeyFillerSetting, kCipherKeyFillerDefault);
  if (filler.ByteLength() == kCipherKeyTextLength && IsAsciiText(filler)) return filler;
  WriteLogLine("TEncryption: the key filler setting is not 12 ASCII characters; using the default");
  return kCipherKeyFillerDefault;
}

bool AnyKeyLengthAllowed() {
  return ReadCipherSetting(kCipherKeyModeSetting, "").Compare(kCipherKeyModeAnyLength) == 0;
}

// Replaces non-ASCII text with the filler, pads or cuts the text to the key length, then forces
// the filler's last three characters. Example with filler "FFFFFFFFFXYZ": "abc" becomes
// "abcFFFFFFFFF" and then "abcFFFFFFXYZ".
TString NormalizeWithFiller(const TString& keyText, const TString& filler) {
  TString key = IsAsciiText(keyText) ? keyText : filler;
  if (key.ByteLength() != kCipherKeyTextLength) key = key.Concat(filler).Substring(0, kCipherKeyTextLength);
  const TString fillerTail = filler.Substring(kCipherKeyTextLength - 3);
  if (key.Substring(kCipherKeyTextLength - 3) != fillerTail) {
    key = key.Substring(0, kCipherKeyTextLength - 3).Concat(fillerTail);
  }
  return key;
}

}  // namespace

TString NormalizeCipherKeyText(const TString& keyText) {
  // In any-length mode the text passes unchanged, empty or non-ASCII text included.
  if (AnyKeyLengthAllowed()) return keyText;
  return NormalizeWithFiller(keyText, GetKeyFiller());
}

TEncryption::TEncryption(const TString& keyText) : mBlowfish(std::make_unique<TBlowfish>()) {
  TString key = NormalizeCipherKeyText(keyText);
  // Normalised text always has the full key length, so an empty key here comes only from
  // any-length mode.
  if (key.ByteLength() == 0) {
    // A key text of nothing would leave the cipher unkeyed.
    WriteLogLine("TEncryption: empty key text; using the filler key");
    key = NormalizeWithFiller(key, GetKeyFiller());
  }
  const int32_t textLength = key.ByteLength();
  std::vector<uint8_t> keyBytes(size_t(Base64DecodedLength(textLength)));
  Base64Decode(keyBytes.data(), key.CStr(), textLength, TBase64Decoding::kLenient);
  mBlowfish->SetKey(keyBytes.data(), int32_t(keyBytes.size()));
}

// Defined here so that the unique_ptr sees TBlowfish as a complete type; the header only
// forward-declares it.
TEncryption::~TEncryption() = default;

int32_t TEncryption::Encrypt(const void* bytes, int32_t length, void* out, int32_t capacity,
                             bool base64) {
  // Bad input answers 0 with a last length of 0, the same answer as an empty output.
  if (length < 0 || (bytes == nullptr && length > 0)) {
    WriteLogLine("TEncryption::Encrypt: no bytes to encipher");
    mLastLength = 0;
    return 0;
  }
  // Padding always adds 1 to 8 bytes: a length of 0 gives 8, 8 gives 16 and 13 gives 16.
  const int32_t cipherLength = length + kBlowfishBlockSize - length % kBlowfishBlockSize;
  // The extra byte is for the NUL. With padded Base64, 16 cipher bytes make 24 characters, so the
  // size needed is 25.
  const int32_t needed = base64 ? Base64EncodedLength(cipherLength) + 1 : cipherLength;
  // A size query writes nothing and leaves mLastLength as it was.
  if (out == nullptr || capacity < needed) return needed;

  const std::vector<uint8_t> cipher =
      mBlowfish->EncryptBuffer(static_cast<const uint8_t*>(bytes), length);
  if (base64) {
    char* text = static_cast<char*>(out);
    const int32_t written = Base64Encode(text, cipher.data(), int32_t(cipher.size()));
    text[written] = 0;
  } else {
    std::memcpy(out, cipher.data(), cipher.size());
  }
  mLastLength = needed;
  return 0;
}

int32_t TEncryption::Decrypt(const void* data, int32_t length, void* out, int32_t capacity,
                             bool base64) {
  // Null data or a negative length is read as no bytes. DecryptBuffer is then skipped, and
  // validity is recorded as false.
  if (data == nullptr || length < 0) length = 0;
  const uint8_t* cipher = static_cast<const uint8_t*>(data);
  int32_t cipherLength = length;
  std::vector<uint8_t> decoded;
  if (base64) {
    const char* text = static_cast<const char*>(data);
    // Decodes only up to the first NUL within the length, so a terminator passed in is not treated
    // as Base64.
    const int32_t textLength = length > 0 ? int32_t(strnlen(text, size_t(length))) : 0;
    decoded.resize(size_t(Base64DecodedLength(textLength)));
    cipherLength = Base64Decode(decoded.data(), text, textLength);
    cipher = decoded.data();
  }

  bool valid = false;
  const std::vector<uint8_t> plain =
      cipherLength > 0 ? mBlowfish->DecryptBuffer(cipher, cipherLength, &valid)
                       : std::vector<uint8_t>();
  // This is set on every call, size queries included, so the second call of the protocol
  // overwrites the first's value.
  mLastDecryptValid = valid;
  if (!valid) WriteLogLine("TEncryption::Decrypt: the cipher text is damaged or made with another key");
  const int32_t needed = int32_t(plain.size());
  // An empty result, whether from damaged or from empty plain text, answers 0 even without a
  // buffer. Only GetLastLength and WasLastDecryptValid tell the cases apart.
  if (needed == 0) {
    mLastLength = 0;
    return 0;
  }
  if (out == nullptr || capacity < needed) return needed;
  std::memcpy(out, plain.data(), plain.size());
  mLastLength = needed;
  return 0;
}

TString TEncryption::EncryptString(const TString& plain) {
  const char* text = plain.CStr() != nullptr ? plain.CStr() : "";
  // The NUL is enciphered too: "hi" is 3 bytes, which pad to one 8-byte block. That block gives 12
  // Base64 characters plus a NUL, 13 in all.
  const int32_t length = int32_t(std::strlen(text)) + 1;
  const int32_t needed = Encrypt(text, length, nullptr, 0, true);
  if (needed == 0) return TString();
  std::vector<char> out(static_cast<size_t>(needed));
  if (Encrypt(text, length, out.data(), needed, true) != 0) return TString();
  return TString(out.data());
}

TString TEncryption::DecryptString(const TString& cipherText) {
  const char* text = cipherText.CStr() != nullptr ? cipherText.CStr() : "";
  const int32_t length = int32_t(std::strlen(text));
  const int32_t needed = Decrypt(text, length, nullptr, 0, true);
  if (needed == 0) return TString();
  std::vector<char> out(static_cast<size_t>(needed));
  if (Decrypt(text, length, out.data(), needed, true) != 0) return TString();
  // Cuts at the NUL that EncryptString enciphered. strnlen keeps the read inside the buffer if
  // there is none.
  return TString(out.data(), unsigned(strnlen(out.data(), out.size())));
}

}  // namespace TL50
