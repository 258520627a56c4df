// particle_dot OUTPUT.png [SIZE]: writes the soft disc particle effects use
// as their image: white, opaque in the middle and fading smoothly to fully
// transparent at the rim. SIZE is the width and height in pixels (16 by
// default).
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool WritePng(const char* path, int size, const std::vector<unsigned char>& rgba) {
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y) png_write_row(png, &rgba[size_t(y) * size_t(size) * 4]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: particle_dot OUTPUT.png [SIZE]\n");
    return 2;
  }
  const int size = argc > 2 ? std::atoi(argv[2]) : 16;
  if (size < 1 || size > 1024) {
    std::fprintf(stderr, "particle_dot: size must be 1 to 1024\n");
    return 2;
  }
  std::vector<unsigned char> rgba(size_t(size) * size_t(size) * 4);
  const double centre = size / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Distance of the pixel centre from the disc centre, 0 to 1 at the rim.
      const double r = std::hypot(x + 0.5 - centre, y + 0.5 - centre) / centre;
      const double t = r >= 1.0 ? 0.0 : 1.0 - r;
      const double alpha = t * t * (3.0 - 2.0 * t);  // smooth falloff
      unsigned char* pixel = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
      pixel[0] = pixel[1] = pixel[2] = 255;
      pixel[3] = static_cast<unsigned char>(std::lround(alpha * 255.0));
    }
  }
  if (!WritePng(argv[1], size, rgba)) {
    std::fprintf(stderr, "particle_dot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
