/*
 * Checks that the GUID makers produce random version-4 identifiers held as four 32-bit words, and
 * that the string form is 32 small hex digits, the words written in order.
 */
#include "core/base/guid.h"

#include <gtest/gtest.h>

#include <string>

namespace TL50 {
namespace {

TEST(GuidTest, GuidsAreRandomVersionFour) {
  TGuid a;
  TGuid b;
  CreateGuid(a);
  NewGuid(b);
  for (const TGuid& guid : {a, b}) {
    // The top four bits of the second word carry the version, 4.
    EXPECT_EQ(guid.words[1] >> 28, 4u);        // version
    // The low byte of the third word starts with the bits 10, the variant.
    EXPECT_EQ(guid.words[2] & 0xC0u, 0x80u);  // variant
  }
  // Two draws must differ in at least one word.
  EXPECT_FALSE(a.words[0] == b.words[0] && a.words[1] == b.words[1] &&
               a.words[2] == b.words[2] && a.words[3] == b.words[3]);
}

TEST(GuidTest, GuidStringsAre32LowerCaseHexDigits) {
  const std::string first = CreateGuidString().CStr();
  const std::string second = CreateGuidString().CStr();
  for (const std::string& text : {first, second}) {
    ASSERT_EQ(text.size(), 32u) << text;
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos) << text;
    // Digit 8 starts the second word, so it shows the version nibble.
    EXPECT_EQ(text[8], '4') << text;                                    // second word, version
    // Digits 22 and 23 are the third word's low byte; its high digit must be 8, 9, a or b because
    // of the variant bits.
    EXPECT_NE(std::string("89ab").find(text[22]), std::string::npos) << text;  // third word's low byte
  }
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace TL50
