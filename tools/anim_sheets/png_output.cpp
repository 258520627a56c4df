#include "tools/anim_sheets/png_output.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace AnimSheets {

bool WritePng(const std::string& path, const TImage& image) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool written = false;
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, uint32_t(image.width), uint32_t(image.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(image.width) * 4);
    for (int32_t y = 0; y < image.height; ++y) {
      for (int32_t x = 0; x < image.width; ++x) {
        const uint32_t argb = image.pixels[size_t(y) * image.width + x];
        row[size_t(x) * 4 + 0] = uint8_t(argb >> 16);
        row[size_t(x) * 4 + 1] = uint8_t(argb >> 8);
        row[size_t(x) * 4 + 2] = uint8_t(argb);
        row[size_t(x) * 4 + 3] = uint8_t(argb >> 24);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && written;
}

}  // namespace AnimSheets
