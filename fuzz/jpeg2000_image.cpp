// JPEG-2000 files (boxes or bare codestreams) of any content through the
// engine's JPEG-2000 reader.
#include "core/image/jpeg2000_image.h"
#include "fuzz/image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodeFuzzInput("fuzz/input.jp2", data, size,
                  [](const char* name, uint32_t** pixels, int32_t* width, int32_t* height) {
                    bool hasAlpha = false;
                    return TL50::LoadJpeg2000(name, pixels, width, height, &hasAlpha);
                  });
  return 0;
}
