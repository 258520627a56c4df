/*
 * Checks the block cipher against fixed key, plain and cipher blocks, then checks the buffer
 * helpers. EncryptBuffer pads every length up to the next whole block, and DecryptBuffer reports
 * through its flag whether the padding and length could have come from EncryptBuffer. An empty
 * result comes with the flag cleared. Raw blocks are built by hand here: a tail is enciphered with
 * EncryptBlock so that decryption yields exactly that tail.
 */
#include "core/base/blowfish.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace TL50 {
namespace {

// Reads two hex digits at a time; a trailing odd digit is dropped because the loop needs both
// characters.
std::vector<uint8_t> Hex(const char* text) {
  std::vector<uint8_t> bytes;
  for (const char* at = text; at[0] != 0 && at[1] != 0; at += 2) {
    unsigned value = 0;
    std::sscanf(at, "%2x", &value);
    bytes.push_back(uint8_t(value));
  }
  return bytes;
}

TEST(BlowfishTest, MatchesPublishedVectors) {
  struct Case {
    const char* key;
    const char* plain;
    const char* cipher;
  };
  // Each case holds an eight-byte key, plain block and expected cipher block, all written in hex.
  const Case cases[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
      {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::vector<uint8_t> key = Hex(c.key);
    const std::vector<uint8_t> plain = Hex(c.plain);
    const std::vector<uint8_t> cipher = Hex(c.cipher);
    TBlowfish blowfish;
    blowfish.SetKey(key.data(), int32_t(key.size()));
    // A block is two 32-bit halves read big-endian: bytes 0 to 3 form left and bytes 4 to 7 form
    // right.
    uint32_t left = ReadUInt32BE(&plain[0]);
    uint32_t right = ReadUInt32BE(&plain[4]);
    blowfish.EncryptBlock(left, right);
    EXPECT_EQ(left, ReadUInt32BE(&cipher[0]));
    EXPECT_EQ(right, ReadUInt32BE(&cipher[4]));
    // Decrypting the cipher halves in place must give back the plain halves, so both directions
    // share the key schedule.
    blowfish.DecryptBlock(left, right);
    EXPECT_EQ(left, ReadUInt32BE(&plain[0]));
    EXPECT_EQ(right, ReadUInt32BE(&plain[4]));
  }
}

TEST(BlowfishTest, BuffersArePaddedToWholeBlocksAndReadBack) {
  // An eleven-byte key shows that SetKey takes lengths other than eight.
  const std::vector<uint8_t> key = Hex("0123456789ABCDEF0F1E2D");
  TBlowfish blowfish;
  blowfish.SetKey(key.data(), int32_t(key.size()));
  const uint8_t data[17] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  for (int32_t length : {0, 1, 7, 8, 9, 16, 17}) {
    SCOPED_TRACE(length);
    const std::vector<uint8_t> cipher = blowfish.EncryptBuffer(data, length);
    // At least one pad byte is always added: length 0 gives 8, length 8 gives 16 and length 17
    // gives 24.
    EXPECT_EQ(cipher.size(), size_t(length / 8 * 8 + 8));
    bool valid = false;
    const std::vector<uint8_t> plain =
        blowfish.DecryptBuffer(cipher.data(), int32_t(cipher.size()), &valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(plain, std::vector<uint8_t>(data, data + length));
  }
}

TEST(BlowfishTest, BadPaddingOrLengthGivesNothing) {
  const std::vector<uint8_t> key = Hex("A1B2C3D4E5F60718");
  TBlowfish blowfish;
  blowfish.SetKey(key.data(), int32_t(key.size()));
  // Last plain blocks whose padding cannot have come from EncryptBuffer.
  const std::vector<uint8_t> badTails[] = {
      {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0},      // no padding
      {'a', 'b', 'c', 'd', 'e', 'f', 'g', 9},      // more than a block
      {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0x80},   // a large count
      {'a', 'b', 'c', 'd', 'e', 1, 2, 3},          // pad bytes disagree
      {7, 7, 7, 7, 7, 7, 8, 8},                    // eight claimed, two given
  };
  for (const std::vector<uint8_t>& tail : badTails) {
    // Each tail is enciphered as one block, so decrypting it yields that tail and exercises only
    // the padding check.
    std::vector<uint8_t> block = tail;
    uint32_t left = ReadUInt32BE(&block[0]);
    uint32_t right = ReadUInt32BE(&block[4]);
    blowfish.EncryptBlock(left, right);
    WriteUInt32BE(&block[0], left);
    WriteUInt32BE(&block[4], right);
    bool valid = true;
    // valid starts true so the check sees DecryptBuffer clear it.
    EXPECT_TRUE(blowfish.DecryptBuffer(block.data(), 8, &valid).empty());
    EXPECT_FALSE(valid);
  }
  // "hello" pads to one eight-byte block.
  const std::vector<uint8_t> cipher = blowfish.EncryptBuffer(reinterpret_cast<const uint8_t*>("hello"), 5);
  // Lengths of zero or short of a whole block are refused, even though the buffer holds a valid
  // block.
  for (int32_t length : {0, 1, 7}) {
    bool valid = true;
    EXPECT_TRUE(blowfish.DecryptBuffer(cipher.data(), length, &valid).empty());
    EXPECT_FALSE(valid);
  }
}

}  // namespace
}  // namespace TL50
