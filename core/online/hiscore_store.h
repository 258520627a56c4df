// The enciphered high-score store "user:hiscore.dat": the store text (XML
// of users, tables and medals) enciphered with the game's cipher and
// followed by an enciphered 8-byte trailer that carries a checksum of the
// enciphered payload.
//
//   offset 0, N bytes (a multiple of 8): the store text and its NUL, enciphered
//   offset N, 8 bytes: the 4-byte checksum (little-endian) and padding, enciphered
//
// A reader compares the first 4 deciphered bytes of the trailer with the
// checksum and takes the text up to its NUL: how a writer filled the rest of
// those blocks does not matter.
//
// Main thread only (the cipher is the caller's).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/online/hiscore_state.h"

namespace TL50 {

class TEncryption;

// Files above this size are not read.
constexpr size_t kMaxHiscoreStoreBytes = 16u << 20;

// The 32-bit word whose byte i mod 4 is the XOR of the payload's bytes at i.
uint32_t StoreChecksum(const uint8_t* bytes, size_t count);

// The declaration and a newline, then one document per remembered account,
// per table and per player's medal list, in key order.
std::string BuildStoreText(const THiscoreState& state);

// Reads the users, tables and medals of a store text into the state (kept
// entries of the same key are replaced); false when the text is not
// well-formed XML (what came before the fault is kept).
bool ReadStoreText(const std::string& text, THiscoreState& state);

// The file's bytes for a store text; empty when the cipher gives nothing.
std::vector<uint8_t> EncodeStore(const std::string& text, TEncryption& cipher);

enum class TStoreDecoding {
  kGood,
  kEmpty,      // no bytes
  kTooShort,   // no payload before the trailer
  kTooLong,    // above kMaxHiscoreStoreBytes
  kNotBlocks,  // not whole cipher blocks
  kMismatch,   // the checksum does not match (damaged, or another key)
};

// The store text of a file's bytes (up to its first NUL); text is set only
// when the answer is kGood.
TStoreDecoding DecodeStore(const uint8_t* bytes, size_t count, TEncryption& cipher, std::string& text);

// What a decoding answer means, for the log.
const char* DescribeStoreDecoding(TStoreDecoding result);

}  // namespace TL50
