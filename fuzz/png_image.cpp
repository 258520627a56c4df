// PNG files of any content through the engine's PNG reader.
#include "core/image/png_image.h"
#include "fuzz/image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodeFuzzInput("fuzz/input.png", data, size,
                  [](const char* name, uint32_t** pixels, int32_t* width, int32_t* height) {
                    bool hasAlpha = false;
                    return TL50::LoadPngFile(name, pixels, width, height, &hasAlpha);
                  });
  return 0;
}
