/*
 * Makes random version 4 GUIDs. It fills 16 bytes from getrandom, falling back to
 * std::random_device if that fails. It then forces the version and variant bits and packs the
 * bytes into four little-endian words, which can be formatted as hexadecimal text.
 */
#include "core/base/guid.h"

#include <sys/random.h>

#include <cerrno>
#include <random>

#include "core/base/debug_log.h"
#include "core/base/typed_format.h"

namespace TL50 {

namespace {

constexpr size_t kGuidBytes = 16;

// Short reads and EINTR loop again. Any other error leaves the remaining bytes to random_device;
// the bytes already filled are kept.
void FillRandom(uint8_t* bytes, size_t count) {
  size_t filled = 0;
  while (filled < count) {
    const ssize_t got = getrandom(bytes + filled, count - filled, 0);
    if (got > 0) {
      filled += size_t(got);
    } else if (got < 0 && errno != EINTR) {
      break;
    }
  }
  if (filled == count) return;
  WriteLogLine("CreateGuid: the system random source failed; using the fallback generator");
  std::random_device device;
  for (; filled < count; ++filled) bytes[filled] = uint8_t(device());
}

uint32_t ReadUInt32LE(const uint8_t* bytes) {
  return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
         (uint32_t(bytes[3]) << 24);
}

}  // namespace

void CreateGuid(TGuid& guid) {
  uint8_t bytes[kGuidBytes];
  FillRandom(bytes, kGuidBytes);
  bytes[7] = uint8_t((bytes[7] & 0x0F) | 0x40);  // version 4 in the third field
  bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);  // the standard variant
  for (int i = 0; i < 4; ++i) guid.words[i] = ReadUInt32LE(bytes + 4 * i);
}

void NewGuid(TGuid& guid) { CreateGuid(guid); }

TString CreateGuidString() {
  TGuid guid;
  CreateGuid(guid);
  // Prints word by word, so byte 0, the low byte of word 0, shows as digits 7 and 8.
  return TypedFormat("%08x%08x%08x%08x", unsigned(guid.words[0]), unsigned(guid.words[1]),
                     unsigned(guid.words[2]), unsigned(guid.words[3]));
}

}  // namespace TL50
