// Writes PCM (8, 16 or 32 kHz; mono or stereo) as Speex in an Ogg stream.
#pragma once

#include <cstdint>
#include <string>

#include "pcm.h"

namespace sound_writer {

struct TSpeexOptions {
  int framesPerPacket = 1;
  // The text of the extra header packet ("WAVESIZE:123456"); empty writes
  // none. "auto" states the PCM's own size.
  std::string extraHeader = "auto";
};

bool WriteSpeex(const TPcm& pcm, const std::string& path, const TSpeexOptions& options = TSpeexOptions());

}  // namespace sound_writer
