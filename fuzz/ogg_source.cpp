// Ogg Vorbis sources over arbitrary bytes, streamed or from memory (see
// sound_source_fuzz.h).
#include "core/sound/ogg/ogg_data_source.h"
#include "fuzz/sound_source_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TL50::TOggDataSourceBuilder builder;
  return TL50::FuzzSoundSource(data, size, "fuzz.ogg",
                               [](bool streaming) { return builder.Build("fuzz.ogg", streaming); });
}
