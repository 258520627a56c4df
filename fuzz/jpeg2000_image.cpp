// JPEG-2000 files (boxes or bare codestreams) of any content through the
// engine's JPEG-2000 reader.
#include "core/image/jpeg2000_image.h"
#include "fuzz/image_fuzz.h"

// The decoder does work in proportion to the declared picture however
// little data the file holds: a 4096 x 4096 picture of empty packets takes
// over ten seconds under the sanitizers, one of 1024 x 1024 about one. A
// smaller cap keeps each input quick without narrowing what the codestream
// parser sees.
constexpr int64_t kFuzzMaxJpeg2000Pixels = int64_t(512) * 512;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodeFuzzInput("fuzz/input.jp2", data, size,
                  [](const char* name, uint32_t** pixels, int32_t* width, int32_t* height) {
                    bool hasAlpha = false;
                    return TL50::LoadJpeg2000(name, pixels, width, height, &hasAlpha);
                  },
                  kFuzzMaxJpeg2000Pixels);
  return 0;
}
