// Speex sources over arbitrary bytes, streamed or decoded into memory (see
// sound_source_fuzz.h).
#include "core/sound/speex/speex_data_source.h"
#include "fuzz/sound_source_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TL50::TSpeexDataSourceBuilder builder;
  return TL50::FuzzSoundSource(data, size, "fuzz.spx",
                               [](bool streaming) { return builder.Build("fuzz.spx", streaming); });
}
