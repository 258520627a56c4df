// The Blowfish block cipher (16 rounds, 64-bit blocks, keys of 1 to 56 bytes)
// with whole-buffer helpers that pad to 8-byte blocks.
//
// A block is two 32-bit halves read most significant byte first: bytes 0-3
// are the left half and bytes 4-7 the right half. Buffers are padded with n
// bytes of value n (1 to 8), so an already whole buffer gains a full block.
//
// Threads: any; an instance is used by one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

namespace TL50 {

// Bytes the cipher works on at a time.
constexpr int32_t kBlowfishBlockSize = 8;

uint32_t ReadUInt32BE(const uint8_t* bytes);
void WriteUInt32BE(uint8_t* bytes, uint32_t word);

class TBlowfish {
 public:
  // Starts from the unkeyed initial state.
  TBlowfish();
  ~TBlowfish();
  TBlowfish(const TBlowfish&) = delete;
  TBlowfish& operator=(const TBlowfish&) = delete;

  // The standard key schedule. The key bytes are taken cyclically; a key of
  // no bytes leaves the P-array unmixed before the chain runs.
  void SetKey(const uint8_t* key, int32_t length);

  uint32_t F(uint32_t word) const;
  void EncryptBlock(uint32_t& left, uint32_t& right) const;
  void DecryptBlock(uint32_t& left, uint32_t& right) const;

  // The bytes padded to whole blocks and enciphered; never empty.
  std::vector<uint8_t> EncryptBuffer(const uint8_t* bytes, int32_t length) const;

  // The plain bytes of a buffer made by EncryptBuffer with the same key.
  // Empty, with *valid set false, when the input cannot be such a buffer: no
  // bytes, a length that is not a whole number of blocks, or a padding that is
  // not 1 to 8 bytes that all hold their own count.
  std::vector<uint8_t> DecryptBuffer(const uint8_t* bytes, int32_t length,
                                     bool* valid = nullptr) const;

 private:
  // Enciphers the running block again and again, storing each result pair
  // into the table; the block is left at the last pair written.
  void FillFromChain(uint32_t& left, uint32_t& right, uint32_t* table, int32_t wordCount);

  uint32_t mP[18];
  uint32_t mS[4][256];
};

}  // namespace TL50
