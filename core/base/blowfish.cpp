/*
 * Keys and runs the Blowfish cipher on single 64-bit blocks, and wraps it for whole buffers.
 * SetKey must come first: it rebuilds the P-array and S-boxes from the initial tables and the key.
 * Every block operation and both buffer helpers then read those tables. The buffer helpers split
 * each 8-byte block into two big-endian halves, encipher or decipher them, and write them back in
 * place.
 */
#include "core/base/blowfish.h"

#include <cstring>

#include "core/base/blowfish_tables.h"

namespace TL50 {

namespace {
constexpr int kRounds = 16;
}  // namespace

// Byte 0 is the most significant, so the bytes 01 02 03 04 give 0x01020304.
uint32_t ReadUInt32BE(const uint8_t* bytes) {
  return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
         uint32_t(bytes[3]);
}

void WriteUInt32BE(uint8_t* bytes, uint32_t word) {
  bytes[0] = uint8_t(word >> 24);
  bytes[1] = uint8_t(word >> 16);
  bytes[2] = uint8_t(word >> 8);
  bytes[3] = uint8_t(word);
}

TBlowfish::TBlowfish() {
  std::memcpy(mP, kBlowfishInitialP, sizeof(mP));
  std::memcpy(mS, kBlowfishInitialS, sizeof(mS));
}

TBlowfish::~TBlowfish() = default;

void TBlowfish::SetKey(const uint8_t* key, int32_t length) {
  // Each call restarts from the initial tables, so a second SetKey does not mix with the first
  // key.
  std::memcpy(mP, kBlowfishInitialP, sizeof(mP));
  std::memcpy(mS, kBlowfishInitialS, sizeof(mS));
  if (key != nullptr && length > 0) {
    int32_t next = 0;
    for (uint32_t& p : mP) {
      uint32_t word = 0;
      for (int b = 0; b < 4; ++b) {
        // Key bytes wrap around: with a 3-byte key the first word takes bytes 0, 1, 2, 0 and the
        // next starts at byte 1.
        word = (word << 8) | key[next];
        next = (next + 1) % length;
      }
      p ^= word;
    }
  }
  // The chain starts from an all-zero block. The P-array is filled first, so the S-box fill
  // already runs with the new P values.
  uint32_t left = 0;
  uint32_t right = 0;
  FillFromChain(left, right, mP, 18);
  for (auto& box : mS) FillFromChain(left, right, box, 256);
}

uint32_t TBlowfish::F(uint32_t word) const {
  // The four bytes, most significant first, each pick an entry from one of the four S-boxes.
  const uint32_t a = word >> 24;
  const uint32_t b = (word >> 16) & 0xFF;
  const uint32_t c = (word >> 8) & 0xFF;
  const uint32_t d = word & 0xFF;
  return ((mS[0][a] + mS[1][b]) ^ mS[2][c]) + mS[3][d];
}

void TBlowfish::EncryptBlock(uint32_t& left, uint32_t& right) const {
  uint32_t l = left;
  uint32_t r = right;
  l ^= mP[0];
  // Each pass runs two rounds, using P[1] to P[16] in order.
  for (int k = 0; k < kRounds / 2; ++k) {
    r ^= F(l) ^ mP[2 * k + 1];
    l ^= F(r) ^ mP[2 * k + 2];
  }
  r ^= mP[17];
  // Swapping the halves on output lets DecryptBlock use the same round shape with the P-array
  // reversed.
  left = r;
  right = l;
}

void TBlowfish::DecryptBlock(uint32_t& left, uint32_t& right) const {
  uint32_t l = left;
  uint32_t r = right;
  l ^= mP[17];
  for (int k = 0; k < kRounds / 2; ++k) {
    // The subkeys are used from P[16] down to P[1], the reverse of EncryptBlock.
    r ^= F(l) ^ mP[16 - 2 * k];
    l ^= F(r) ^ mP[15 - 2 * k];
  }
  r ^= mP[0];
  left = r;
  right = l;
}

void TBlowfish::FillFromChain(uint32_t& left, uint32_t& right, uint32_t* table,
                              int32_t wordCount) {
  // Each encryption fills two words: 18 words take 9 encryptions and each 256-entry box 128.
  for (int32_t i = 0; i + 1 < wordCount; i += 2) {
    EncryptBlock(left, right);
    table[i] = left;
    table[i + 1] = right;
  }
}

std::vector<uint8_t> TBlowfish::EncryptBuffer(const uint8_t* bytes, int32_t length) const {
  if (bytes == nullptr || length < 0) length = 0;
  // 5 bytes get 3 padding bytes, 8 bytes a whole extra block of 8, so the pad is never 0.
  const int32_t pad = kBlowfishBlockSize - length % kBlowfishBlockSize;
  // The buffer starts filled with the pad value; the data is then copied over the front.
  std::vector<uint8_t> out(size_t(length + pad), uint8_t(pad));
  if (length > 0) std::memcpy(out.data(), bytes, size_t(length));
  for (size_t at = 0; at < out.size(); at += kBlowfishBlockSize) {
    uint32_t left = ReadUInt32BE(&out[at]);
    uint32_t right = ReadUInt32BE(&out[at + 4]);
    EncryptBlock(left, right);
    WriteUInt32BE(&out[at], left);
    WriteUInt32BE(&out[at + 4], right);
  }
  return out;
}

std::vector<uint8_t> TBlowfish::DecryptBuffer(const uint8_t* bytes, int32_t length,
                                              bool* valid) const {
  if (valid != nullptr) *valid = false;
  if (bytes == nullptr || length <= 0 || length % kBlowfishBlockSize != 0) return {};
  std::vector<uint8_t> out(bytes, bytes + length);
  for (size_t at = 0; at < out.size(); at += kBlowfishBlockSize) {
    uint32_t left = ReadUInt32BE(&out[at]);
    uint32_t right = ReadUInt32BE(&out[at + 4]);
    DecryptBlock(left, right);
    WriteUInt32BE(&out[at], left);
    WriteUInt32BE(&out[at + 4], right);
  }
  // The last byte gives the padding count, and every one of those bytes must hold that same value.
  const uint8_t pad = out.back();
  if (pad < 1 || pad > kBlowfishBlockSize) return {};
  for (size_t i = out.size() - pad; i < out.size(); ++i) {
    if (out[i] != pad) return {};
  }
  out.resize(out.size() - pad);
  if (valid != nullptr) *valid = true;
  return out;
}

}  // namespace TL50
