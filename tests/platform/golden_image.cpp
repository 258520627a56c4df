/*
 * Writes PNG files with libpng's low-level writer and reads them with its simplified png_image
 * reader, both using 32-bit words with bytes blue, green, red, alpha. CompareWithGolden reads the
 * named file from TRELLIS_GOLDEN_DIR and reports a missing file, a size mismatch, or up to five
 * differing pixels plus their total count. When TRELLIS_WRITE_GOLDEN is exactly "1", any problem
 * makes it write the picture over the golden file and return empty if that works.
 */
#include "tests/platform/golden_image.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace TL50 {

bool WritePng(const std::string& path, const TGoldenPicture& picture) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by longjmp back to this setjmp, so setup failures and later write errors
  // both land here and release the structs and the file.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Words 0xAARRGGBB are the bytes blue, green, red, alpha.
  png_set_bgr(png);
  for (int32_t y = 0; y < picture.height; ++y) {
    // Row y starts y * width words into the pixels; the size_t casts keep the product out of int32
    // range.
    png_write_row(png, reinterpret_cast<png_const_bytep>(picture.pixels.data() +
                                                         size_t(y) * size_t(picture.width)));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

bool ReadPng(const std::string& path, TGoldenPicture* picture) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format is set after begin_read, so finish_read converts whatever the file holds into the
  // BGRA word layout.
  image.format = PNG_FORMAT_BGRA;
  picture->width = int32_t(image.width);
  picture->height = int32_t(image.height);
  picture->pixels.assign(size_t(image.width) * image.height, 0u);
  // A row stride of 0 lets libpng use the packed stride it derives from the width.
  const bool ok = png_image_finish_read(&image, nullptr, picture->pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

std::string CompareWithGolden(const std::string& name, const TGoldenPicture& picture,
                              int tolerance) {
  const std::string path = std::string(TRELLIS_GOLDEN_DIR) + "/" + name;
  const char* write = std::getenv("TRELLIS_WRITE_GOLDEN");
  const bool rewrite = write != nullptr && std::strcmp(write, "1") == 0;
  TGoldenPicture golden;
  std::string problem;
  if (!ReadPng(path, &golden)) {
    problem = "no golden image " + path;
  } else if (golden.width != picture.width || golden.height != picture.height) {
    problem = "size " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
              ", golden " + std::to_string(golden.width) + "x" + std::to_string(golden.height);
  } else {
    int mismatches = 0;
    for (int32_t y = 0; y < picture.height; ++y) {
      for (int32_t x = 0; x < picture.width; ++x) {
        // All four channels are checked. The first one outside the tolerance counts the pixel
        // once, and break skips the rest. With tolerance 2, red 0x80 against 0x83 gives da = -3, a
        // mismatch.
        const uint32_t a = picture.At(x, y);
        const uint32_t b = golden.At(x, y);
        for (int shift = 0; shift < 32; shift += 8) {
          const int da = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
          if (da > tolerance || da < -tolerance) {
            // Only the first five mismatches are described, but every one is counted.
            if (mismatches++ < 5) {
              char line[96];
              std::snprintf(line, sizeof(line), "(%d, %d): %08x, golden %08x; ", int(x), int(y),
                            a, b);
              problem += line;
            }
            break;
          }
        }
      }
    }
    if (mismatches > 0) problem += std::to_string(mismatches) + " pixels differ";
  }
  // The file is rewritten only when there is a problem, so a matching golden file is never
  // touched.
  if (!problem.empty() && rewrite) {
    return WritePng(path, picture) ? std::string() : "cannot write " + path;
  }
  return problem;
}

}  // namespace TL50
