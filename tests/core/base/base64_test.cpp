/*
 * Checks the Base64 codec through its encode, decode and length helpers. Each case sizes its
 * buffer with Base64EncodedLength or Base64DecodedLength before calling the matching codec, then
 * compares the returned count and bytes. Strict decoding must return -1 for a character outside
 * the alphabet, misplaced padding or a stray fifth character, while the lenient mode still yields
 * bytes.
 */
#include "core/base/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace TL50 {
namespace {

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
  struct Case {
    const char* plain;
    const char* encoded;
  };
  // The last case sets the top bits of every byte: FF FE FD split into the 6-bit groups 63, 63,
  // 59, 61, which reaches the '/' end of the alphabet.
  const Case cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                        {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                        {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoded);
    const int32_t n = int32_t(std::strlen(c.plain));
    std::string out(size_t(Base64EncodedLength(n)), '\0');
    EXPECT_EQ(Base64Encode(out.data(), reinterpret_cast<const uint8_t*>(c.plain), n),
              int32_t(out.size()));
    EXPECT_EQ(out, c.encoded);

    const int32_t textLength = int32_t(std::strlen(c.encoded));
    // The decoded size is only an upper bound, so the check relies on the count that Base64Decode
    // returns.
    std::vector<uint8_t> bytes(size_t(Base64DecodedLength(textLength)));
    const int32_t count = Base64Decode(bytes.data(), c.encoded, textLength);
    ASSERT_EQ(count, n);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + count), c.plain);
  }
}

TEST(Base64Test, ShortTextIsReadAsPadded) {
  uint8_t bytes[3];
  // Two characters are sized as if padded to four, so three bytes of room are asked for even
  // though only one byte decodes.
  EXPECT_EQ(Base64DecodedLength(2), 3);
  ASSERT_EQ(Base64Decode(bytes, "Zg", 2), 1);
  EXPECT_EQ(bytes[0], 'f');
  ASSERT_EQ(Base64Decode(bytes, "Zm8", 3), 2);
  EXPECT_EQ(bytes[1], 'o');
}

TEST(Base64Test, StrictDecodingRefusesTextOutsideTheAlphabet) {
  const char* bad[] = {"Zm9v!A==", "Zm 9", "Zg==Zm8=", "Z=g=", "=Zg=", "Zm9vY", "Zm9v\n"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    const int32_t n = int32_t(std::strlen(text));
    std::vector<uint8_t> bytes(size_t(Base64DecodedLength(n)));
    EXPECT_EQ(Base64Decode(bytes.data(), text, n), -1);
  }
  // Lenient decoding reads such characters as zero bits.
  uint8_t bytes[6];
  // '!' reads as zero bits, so "!A==" still gives one byte after the three from "Zm9v", for a
  // count of four.
  EXPECT_EQ(Base64Decode(bytes, "Zm9v!A==", 8, TBase64Decoding::kLenient), 4);
  EXPECT_EQ(std::string(bytes, bytes + 3), "foo");
}

}  // namespace
}  // namespace TL50
