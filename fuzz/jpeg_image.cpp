// JPEG files of any content through the engine's JPEG reader.
#include "core/image/jpeg_image.h"
#include "fuzz/image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodeFuzzInput("fuzz/input.jpg", data, size,
                  [](const char* name, uint32_t** pixels, int32_t* width, int32_t* height) {
                    return TL50::LoadJpeg(name, pixels, width, height);
                  });
  return 0;
}
