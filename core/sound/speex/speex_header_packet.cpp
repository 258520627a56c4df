/*
 * Parses the two kinds of Speex packet the data source reads. The first is the 80-byte stream
 * header, whose little-endian fields are read at fixed offsets. The second is an extra header made
 * of "WAVESIZE:" followed by a decimal size.
 */
#include "core/sound/speex/speex_header_packet.h"

#include <cstring>

namespace TL50 {

namespace {

constexpr long kHeaderBytes = 80;
constexpr char kSignature[] = "Speex   ";
constexpr char kWaveSize[] = "WAVESIZE:";

// Built byte by byte, so the result does not depend on the host's byte order.
int32_t LittleEndian32(const uint8_t* bytes) {
  return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                 uint32_t(bytes[3]) << 24);
}

}  // namespace

bool ParseSpeexHeaderPacket(const uint8_t* packet, long bytes, TSpeexStreamHeader* header) {
  if (packet == nullptr || bytes < kHeaderBytes || std::memcmp(packet, kSignature, 8) != 0) return false;
  // The signature and the version text take 28 bytes; eleven 32-bit fields
  // follow (version id, header size, rate, mode, mode bit-stream version,
  // channels, bit rate, frame size, VBR, frames per packet, extra headers).
  const uint8_t* fields = packet + 28;
  header->versionId = LittleEndian32(fields + 0);
  header->rate = LittleEndian32(fields + 8);
  header->mode = LittleEndian32(fields + 12);
  header->modeBitstreamVersion = LittleEndian32(fields + 16);
  header->channels = LittleEndian32(fields + 20);
  header->framesPerPacket = LittleEndian32(fields + 36);
  // Each field takes 4 bytes: the rate is the third field at offset 8, and frames per packet the
  // tenth at 36.
  header->extraHeaders = LittleEndian32(fields + 40);
  return true;
}

TWaveSizeText ParseWaveSizePacket(const uint8_t* packet, long bytes, uint64_t* size) {
  // The prefix is 9 bytes, since sizeof counts the terminating null.
  const long prefix = long(sizeof kWaveSize) - 1;
  if (packet == nullptr || bytes < prefix || std::memcmp(packet, kWaveSize, size_t(prefix)) != 0) {
    return kNoWaveSize;
  }
  long at = prefix;
  while (at < bytes && (packet[at] == ' ' || packet[at] == '\t')) ++at;
  uint64_t value = 0;
  bool digits = false;
  while (at < bytes && packet[at] >= '0' && packet[at] <= '9') {
    value = value * 10 + uint64_t(packet[at] - '0');
    // Values past 2147483647 are refused as digits arrive, so the running value cannot overflow.
    if (value > 0x7FFFFFFF) return kWaveSizeInvalid;
    digits = true;
    ++at;
  }
  // No digits, or a size of 0, counts as invalid.
  if (!digits || value == 0) return kWaveSizeInvalid;
  *size = value;
  return kWaveSizeValid;
}

}  // namespace TL50
