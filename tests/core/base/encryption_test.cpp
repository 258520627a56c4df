/*
 * Checks TEncryption, which enciphers with a key text and can wrap the result in NUL-ended Base64.
 * Encrypt and Decrypt use two calls: a query with no room returns the size needed, and a second
 * call with that room returns 0 and records the length in GetLastLength. Key texts pass through
 * NormalizeCipherKeyText, which reads its mode and filler through the cipher setting reader that
 * the fixture swaps in.
 */
#include "core/base/encryption.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/cipher_settings.h"

namespace TL50 {
namespace {

// A twelve-character key, so normalising leaves it unchanged.
const char kKey[] = "Sk3yTextQ9zW";

// Installs a reader for the cipher settings for the life of the fixture.
class EncryptionTest : public ::testing::Test {
 protected:
  static TString gMode;
  static TString gFiller;
  TCipherSettingReader mPreviousReader = nullptr;

  // Overrides a setting only when the test has set that value to something non-empty; otherwise
  // the caller's default stands.
  static TString Reader(const TString& key, const TString& defaultValue) {
    if (key == TString(kCipherKeyModeSetting) && gMode.IsNotEmpty()) return gMode;
    if (key == TString(kCipherKeyFillerSetting) && gFiller.IsNotEmpty()) return gFiller;
    return defaultValue;
  }
  void SetUp() override {
    gMode = TString();
    gFiller = TString();
    // The previous reader is kept so that TearDown can put it back for later tests.
    mPreviousReader = SetCipherSettingReader(&Reader);
  }
  void TearDown() override { SetCipherSettingReader(mPreviousReader); }

  // Enciphers through the two-call convention.
  static std::vector<uint8_t> Encrypt(TEncryption& cipher, const std::string& plain, bool base64) {
    // The query call passes no buffer and returns the size needed.
    const int32_t needed = cipher.Encrypt(plain.data(), int32_t(plain.size()), nullptr, 0, base64);
    std::vector<uint8_t> out(static_cast<size_t>(needed));
    EXPECT_EQ(cipher.Encrypt(plain.data(), int32_t(plain.size()), out.data(), needed, base64), 0);
    EXPECT_EQ(cipher.GetLastLength(), needed);
    return out;
  }
  static std::string Decrypt(TEncryption& cipher, const void* data, int32_t length, bool base64) {
    const int32_t needed = cipher.Decrypt(data, length, nullptr, 0, base64);
    // A result size of zero marks input that could not be deciphered; the last length is then zero
    // too.
    if (needed == 0) {
      EXPECT_EQ(cipher.GetLastLength(), 0);
      return std::string();
    }
    std::string out(size_t(needed), '\0');
    EXPECT_EQ(cipher.Decrypt(data, length, out.data(), needed, base64), 0);
    EXPECT_EQ(cipher.GetLastLength(), needed);
    return out;
  }
};

TString EncryptionTest::gMode;
TString EncryptionTest::gFiller;

TEST_F(EncryptionTest, RoundTripsInBothForms) {
  TEncryption cipher(kKey);
  for (const std::string plain : {"", "1234567", "12345678", "123456789"}) {
    SCOPED_TRACE(plain.size());
    // Whole-block padding always adds one to eight bytes: 0 gives 8, 7 gives 8, 8 gives 16 and 9
    // gives 16.
    const size_t padded = plain.size() / 8 * 8 + 8;

    const std::vector<uint8_t> raw = Encrypt(cipher, plain, false);
    EXPECT_EQ(raw.size(), padded);
    EXPECT_EQ(Decrypt(cipher, raw.data(), int32_t(raw.size()), false), plain);

    const std::vector<uint8_t> text = Encrypt(cipher, plain, true);
    // Every 3 bytes become 4 characters, plus a NUL: 8 bytes give 12 + 1 = 13.
    EXPECT_EQ(text.size(), (padded + 2) / 3 * 4 + 1);
    EXPECT_EQ(text.back(), 0);
    // Read back with and without the NUL counted.
    EXPECT_EQ(Decrypt(cipher, text.data(), int32_t(text.size()), true), plain);
    // Leaving the NUL out of the length must decode the same.
    EXPECT_EQ(Decrypt(cipher, text.data(), int32_t(text.size()) - 1, true), plain);

    const TString enciphered = cipher.EncryptString(TString(plain.c_str()));
    EXPECT_EQ(std::string(cipher.DecryptString(enciphered).CStr()), plain);
  }
  // An empty text enciphers its NUL: one block, twelve Base64 characters.
  EXPECT_EQ(cipher.EncryptString("").ByteLength(), 12);
}

TEST_F(EncryptionTest, SizeQueriesChangeNothing) {
  TEncryption cipher(kKey);
  const char plain[] = "nine byte";
  // Nine bytes pad to sixteen; a size query leaves the last length at zero.
  EXPECT_EQ(cipher.Encrypt(plain, 9, nullptr, 0, false), 16);
  EXPECT_EQ(cipher.GetLastLength(), 0);
  uint8_t small[15];
  std::memset(small, 0xAA, sizeof(small));
  // Room for 15 is too small, so the needed size comes back and the buffer stays untouched.
  EXPECT_EQ(cipher.Encrypt(plain, 9, small, 15, false), 16);
  for (uint8_t b : small) EXPECT_EQ(b, 0xAA);
  // 16 bytes become 24 Base64 characters and a NUL.
  EXPECT_EQ(cipher.Encrypt(plain, 9, nullptr, 0, true), 25);
}

TEST_F(EncryptionTest, DamagedCipherTextGivesAnEmptyResult) {
  TEncryption cipher(kKey);
  const std::vector<uint8_t> raw = Encrypt(cipher, "secret text!", false);
  ASSERT_EQ(raw.size(), 16u);
  // An empty input, a length that is not a whole block (15, 12) and null data each give nothing.
  EXPECT_EQ(Decrypt(cipher, raw.data(), 0, false), "");
  EXPECT_EQ(Decrypt(cipher, raw.data(), 15, false), "");
  EXPECT_EQ(Decrypt(cipher, raw.data(), 12, false), "");
  EXPECT_EQ(Decrypt(cipher, nullptr, 16, false), "");

  TEncryption otherKey("OtherKeyText");
  // The same bytes under another key do not decipher.
  EXPECT_EQ(Decrypt(otherKey, raw.data(), 16, false), "");

  // An empty text, short text, non-alphabet text, a text decoding to fewer than eight bytes and a
  // text with a space are all refused.
  const char* badTexts[] = {"", "abc", "!!!!!!!!!!!!", "AAAAAAAAAAA=", "AAAA AAAAAAA"};
  for (const char* text : badTexts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Decrypt(cipher, text, int32_t(std::strlen(text)), true), "");
    EXPECT_TRUE(cipher.DecryptString(text).IsEmpty());
  }
}

TEST_F(EncryptionTest, KeyTextsAreNormalizedToTwelveCharacters) {
  // The default filler is twelve characters, as the empty-key case shows.
  const std::string filler = kCipherKeyFillerDefault;
  const std::string tail = filler.substr(9);
  struct Case {
    std::string key;
    std::string expected;
  };
  // Keys keep at most nine characters, the gap is filled from the filler and the filler's last
  // three close it: "abcde" + 4 + 3 = 12. A key with a non-ASCII byte falls back to the whole
  // filler.
  const Case cases[] = {
      {"abcde", "abcde" + filler.substr(0, 4) + tail},
      {"abcdefghijkl", "abcdefghi" + tail},
      {"abcdefghijklmnop", "abcdefghi" + tail},
      {"abc\xc3\xa9", filler},
      {"", filler},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(std::string(NormalizeCipherKeyText(c.key.c_str()).CStr()), c.expected);
  }
  // Keys that normalise alike encipher alike.
  TEncryption shortKey("abcde");
  TEncryption fullKey(cases[0].expected.c_str());
  EXPECT_STREQ(shortKey.EncryptString("same").CStr(), fullKey.EncryptString("same").CStr());

  // In any-length mode the key is kept exactly as given, even at sixteen characters or empty.
  gMode = kCipherKeyModeAnyLength;
  EXPECT_EQ(std::string(NormalizeCipherKeyText("abcdefghijklmnop").CStr()), "abcdefghijklmnop");
  TEncryption longKey("abcdefghijklmnop");
  EXPECT_STREQ(longKey.DecryptString(longKey.EncryptString("long key")).CStr(), "long key");
  TEncryption emptyKey("");
  EXPECT_STREQ(emptyKey.DecryptString(emptyKey.EncryptString("empty key")).CStr(), "empty key");
}

TEST_F(EncryptionTest, TheFillerComesFromItsSetting) {
  TEncryption before("abc");
  const TString text = before.EncryptString("filler");
  // The filler setting replaces the default, so the same key enciphers differently.
  gFiller = "ZZZZZZZZZZZZ";
  EXPECT_EQ(std::string(NormalizeCipherKeyText("abc").CStr()), "abcZZZZZZZZZ");
  TEncryption after("abc");
  EXPECT_STRNE(after.EncryptString("filler").CStr(), text.CStr());
  // The default filler gives the same key as before, so the old text still deciphers.
  gFiller = "short";  // not twelve characters: the default is used
  TEncryption fallback("abc");
  EXPECT_STREQ(fallback.DecryptString(text).CStr(), "filler");
}

}  // namespace
}  // namespace TL50
