// The header packets of a Speex stream, read strictly within their bytes:
// the 80-byte stream header (packet 0) and the extra header packets that
// may carry the decoded size as the text "WAVESIZE:" and a number.
#pragma once

#include <cstdint>

namespace TL50 {

struct TSpeexStreamHeader {
  int32_t versionId = 0;
  int32_t rate = 0;
  int32_t mode = 0;
  int32_t modeBitstreamVersion = 0;
  int32_t channels = 0;
  int32_t framesPerPacket = 0;
  int32_t extraHeaders = 0;
};

// The fields of a packet that begins with "Speex   " and holds the whole
// little-endian header; false for anything shorter or else.
bool ParseSpeexHeaderPacket(const uint8_t* packet, long bytes, TSpeexStreamHeader* header);

enum TWaveSizeText {
  kNoWaveSize,      // the packet does not begin with "WAVESIZE:"
  kWaveSizeValid,   // a positive decimal number follows
  kWaveSizeInvalid, // it does, but what follows is no positive number below 2^31
};

// Reads "WAVESIZE:" and the decimal number after it (leading blanks
// skipped, reading stops at the first character that is not a digit or at
// the end of the packet).
TWaveSizeText ParseWaveSizePacket(const uint8_t* packet, long bytes, uint64_t* size);

}  // namespace TL50
