// Writes PCM as an Ogg Vorbis file.
#pragma once

#include <string>

#include "pcm.h"

namespace sound_writer {

// Quality from -0.1 to 1 (variable bit rate). False when the encoder or the
// file refuses.
bool WriteVorbis(const TPcm& pcm, const std::string& path, float quality = 0.4f);

}  // namespace sound_writer
