// Writes the image files the texture tests, benchmarks and fuzz seeds use,
// straight through libpng and libjpeg (not through the engine's readers,
// which they test):
//
//   image_fixtures tests  FOLDER   the fixtures of the texture tests
//   image_fixtures bench  FOLDER   photographic 1024 x 768 PNG and JPEG files
//   image_fixtures demo   FOLDER   the demo tree's images
//
// JPEG-2000 files are made from the PNG files here by opj_compress (see the
// CMake rules that run this tool).
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A sample of channel c at (x, y) for a bit depth.
using TSampleFunction = std::function<uint32_t(uint32_t x, uint32_t y, int c)>;

// Describes one PNG for WritePng; the defaults give an 8 x 8, 8-bit RGBA, non-interlaced image
// with no gAMA, PLTE or tRNS chunk, so a caller sets only what differs.
struct TPngSpec {
  uint32_t width = 8;
  uint32_t height = 8;
  int bitDepth = 8;
  int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  bool interlaced = false;
  double gamma = 0.0;             // gAMA chunk when not 0
  std::vector<png_color> palette;  // for palette images
  std::vector<png_byte> paletteAlpha;  // tRNS of a palette image
  bool colorKey = false;          // tRNS of a grey or RGB image: the sample (0, 0)
};

// Palette pixels are one index each and fall to the default of 1, which the row size and the bit
// packing in WritePng rely on.
int Channels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;  // palette
  }
}

// A deterministic, busy pattern that fills the range of the bit depth.
uint32_t Pattern(uint32_t x, uint32_t y, int c, int bitDepth) {
  // The mask keeps every sample within the bit depth, e.g. 15 for 4 bits, so WritePng can pack it
  // without spilling into the next sample; the 32 test avoids shifting by the full width of the
  // type.
  const uint32_t mask = (bitDepth >= 32) ? 0xFFFFFFFFu : ((1u << bitDepth) - 1);
  // Worked at 4 bits: x = 1, y = 2, c = 0 gives 37 + 182 + 0 + 2 = 221, and 221 & 15 = 13.
  return (x * 37u + y * 91u + uint32_t(c) * 53u + (x * y) % 7u) & mask;
}

// Returns false when the file cannot be opened or libpng reports an error; sample is called for
// each channel of each pixel, and also for the key when colorKey is set.
bool WritePng(const std::string& path, const TPngSpec& spec, const TSampleFunction& sample) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so this branch frees the write structures and
  // closes the file before failing; the file may be left partly written.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (spec.gamma != 0.0) png_set_gAMA(png, info, spec.gamma);
  if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
  if (!spec.paletteAlpha.empty()) {
    png_set_tRNS(png, info, spec.paletteAlpha.data(), int(spec.paletteAlpha.size()), nullptr);
  }
  // The key is taken from pixel (0, 0), so that pixel always matches it; with PatternOf(8) an RGB
  // key is (0, 53, 106), as channel c gives c * 53 there.
  if (spec.colorKey) {
    png_color_16 key = {};
    key.gray = png_uint_16(sample(0, 0, 0));
    key.red = png_uint_16(sample(0, 0, 0));
    key.green = png_uint_16(sample(0, 0, 1));
    key.blue = png_uint_16(sample(0, 0, 2));
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  // Writes the signature and every chunk set above ahead of the image data.
  png_write_info(png, info);

  const int channels = Channels(spec.colorType);
  // Rows round up to whole bytes: 32 one-bit grey pixels take (32 + 7) / 8 = 4 bytes, 16 RGBA
  // pixels at 8 bits take 64.
  const size_t rowBytes = (size_t(spec.width) * channels * spec.bitDepth + 7) / 8;
  // The buffer starts zeroed, which the sub-byte branch below needs because it ORs bits in instead
  // of assigning.
  std::vector<png_byte> image(rowBytes * spec.height);
  std::vector<png_bytep> rows(spec.height);
  for (uint32_t y = 0; y < spec.height; ++y) {
    png_bytep row = image.data() + y * rowBytes;
    rows[y] = row;
    for (uint32_t x = 0; x < spec.width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const uint32_t value = sample(x, y, c);
        const size_t index = size_t(x) * channels + c;
        if (spec.bitDepth == 16) {
          // 16-bit samples go high byte first, as PNG stores them.
          row[index * 2] = png_byte(value >> 8);
          row[index * 2 + 1] = png_byte(value);
        } else if (spec.bitDepth == 8) {
          row[index] = png_byte(value);
        } else {
          // Below 8 bits, samples pack from the most significant bit down: at 2 bits, sample index
          // 5 starts at bit 10, so it lands in byte 1 with shift 8 - 2 - 2 = 4.
          const size_t bit = index * spec.bitDepth;
          const int shift = 8 - spec.bitDepth - int(bit % 8);
          row[bit / 8] |= png_byte(value << shift);
        }
      }
    }
  }
  // libpng does any Adam7 interlacing itself here, so the rows are always given in plain order.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return true;
}

// 32-bit pixels (bytes B, G, R, A) of a smooth, noisy, photograph-like
// picture.
std::vector<uint8_t> PhotoPixels(uint32_t width, uint32_t height, uint32_t seed) {
  std::vector<uint8_t> pixels(size_t(width) * height * 4);
  uint32_t state = seed;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      // A linear congruential step; the seed alone fixes the picture, so each run writes the same
      // bytes.
      state = state * 1664525u + 1013904223u;
      // The top four bits give noise from -8 to 7.
      const int noise = int(state >> 28) - 8;
      uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
      // Red ramps across and green down, while blue switches between 128 and 228 in 37 x 23
      // blocks; at x = 512 of 1024, red is 255 * 512 / 1024 = 127 before noise.
      const int r = int(255 * x / width) + noise;
      const int g = int(255 * y / height) + noise;
      const int b = int(128 + 100 * ((x / 37 + y / 23) % 2)) + noise;
      // Clamping matters at the ends of the ramps, where noise can push a value below 0 or above
      // 255.
      p[0] = uint8_t(b < 0 ? 0 : b > 255 ? 255 : b);
      p[1] = uint8_t(g < 0 ? 0 : g > 255 ? 255 : g);
      p[2] = uint8_t(r < 0 ? 0 : r > 255 ? 255 : r);
      p[3] = 255;
    }
  }
  return pixels;
}

bool WriteJpeg(const std::string& path, uint32_t width, uint32_t height,
               const std::vector<uint8_t>& bgra, int quality) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  jpeg_compress_struct codec;
  jpeg_error_mgr errors;
  codec.err = jpeg_std_error(&errors);
  jpeg_create_compress(&codec);
  jpeg_stdio_dest(&codec, file);
  codec.image_width = width;
  codec.image_height = height;
  codec.input_components = 4;
  // JCS_EXT_BGRX is a libjpeg-turbo colour space that reads four bytes a pixel and ignores the
  // fourth, so the alpha byte is dropped.
  codec.in_color_space = JCS_EXT_BGRX;
  // jpeg_set_defaults chooses its settings from in_color_space, so the colour space has to be set
  // before it.
  jpeg_set_defaults(&codec);
  jpeg_set_quality(&codec, quality, TRUE);
  jpeg_start_compress(&codec, TRUE);
  while (codec.next_scanline < height) {
    // next_scanline advances with each written row and drives both the loop and the row offset;
    // the cast is needed only because libjpeg's row type is not const.
    JSAMPROW row = const_cast<JSAMPROW>(&bgra[size_t(codec.next_scanline) * width * 4]);
    jpeg_write_scanlines(&codec, &row, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  std::fclose(file);
  return true;
}

// An 8-bit RGBA PNG of 32-bit B, G, R, A pixels.
bool WriteBgraPng(const std::string& path, uint32_t width, uint32_t height,
                  const std::vector<uint8_t>& bgra) {
  TPngSpec spec;
  spec.width = width;
  spec.height = height;
  return WritePng(path, spec, [&](uint32_t x, uint32_t y, int c) -> uint32_t {
    const uint8_t* p = &bgra[(size_t(y) * width + x) * 4];
    // The PNG wants R, G, B, A while the buffer holds B, G, R, A, so channel 0 reads byte 2 and
    // alpha stays at byte 3.
    const int order[4] = {2, 1, 0, 3};
    return p[order[c]];
  });
}

// Writes the first keep bytes of one file into another, or fewer when the source is shorter; keep
// 0 gives an empty file.
bool CopyPrefix(const std::string& from, const std::string& to, long keep) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (in == nullptr) return false;
  // The extra byte keeps the buffer from being empty when keep is 0.
  std::vector<char> bytes(static_cast<size_t>(keep) + 1);
  const size_t read = std::fread(bytes.data(), 1, static_cast<size_t>(keep), in);
  std::fclose(in);
  FILE* out = std::fopen(to.c_str(), "wb");
  if (out == nullptr) return false;
  std::fwrite(bytes.data(), 1, read, out);
  std::fclose(out);
  return true;
}

long FileSize(const std::string& path) {
  FILE* in = std::fopen(path.c_str(), "rb");
  // An unopenable file reads as size 0, the same as an empty one.
  if (in == nullptr) return 0;
  std::fseek(in, 0, SEEK_END);
  const long size = std::ftell(in);
  std::fclose(in);
  return size;
}

// Flips one byte of a file.
bool CorruptByte(const std::string& path, long offset) {
  FILE* file = std::fopen(path.c_str(), "r+b");
  if (file == nullptr) return false;
  std::fseek(file, offset, SEEK_SET);
  const int value = std::fgetc(file);
  // A C stream needs a seek between reading and writing, hence the second seek back to the same
  // offset before fputc.
  std::fseek(file, offset, SEEK_SET);
  // 0x5A has four bits set, so the written byte always differs from the old one.
  std::fputc(value ^ 0x5A, file);
  std::fclose(file);
  return true;
}

TSampleFunction PatternOf(int bitDepth) {
  return [bitDepth](uint32_t x, uint32_t y, int c) { return Pattern(x, y, c, bitDepth); };
}

// Red rises and green falls across the entries; count must be at least 2, since count - 1 divides.
// With count 4, red runs 0, 85, 170, 255.
std::vector<png_color> GreyRamp(int count) {
  std::vector<png_color> palette(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    palette[size_t(i)] = {png_byte(i * 255 / (count - 1)), png_byte(255 - i * 255 / (count - 1)),
                          png_byte((i * 97) & 0xFF)};
  }
  return palette;
}

// Images in the colour types, bit depths, interlacing, transparency and
// gamma of the PNG conformance set, and a few broken ones.
bool WritePngSuite(const std::string& folder) {
  struct TCase {
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced;
    double gamma;
    bool transparent;
  };
  // The names double as file names; the flags pick interlacing, a gAMA value (0 for none) and
  // transparency.
  const TCase cases[] = {
      {"basn0g01", PNG_COLOR_TYPE_GRAY, 1, false, 0, false},
      {"basn0g02", PNG_COLOR_TYPE_GRAY, 2, false, 0, false},
      {"basn0g04", PNG_COLOR_TYPE_GRAY, 4, false, 0, false},
      {"basn0g08", PNG_COLOR_TYPE_GRAY, 8, false, 0, false},
      {"basn0g16", PNG_COLOR_TYPE_GRAY, 16, false, 0, false},
      {"basn2c08", PNG_COLOR_TYPE_RGB, 8, false, 0, false},
      {"basn2c16", PNG_COLOR_TYPE_RGB, 16, false, 0, false},
      {"basn3p01", PNG_COLOR_TYPE_PALETTE, 1, false, 0, false},
      {"basn3p02", PNG_COLOR_TYPE_PALETTE, 2, false, 0, false},
      {"basn3p04", PNG_COLOR_TYPE_PALETTE, 4, false, 0, false},
      {"basn3p08", PNG_COLOR_TYPE_PALETTE, 8, false, 0, false},
      {"basn4a08", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 0, false},
      {"basn4a16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, 0, false},
      {"basn6a08", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0, false},
      {"basn6a16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 0, false},
      {"basi0g04", PNG_COLOR_TYPE_GRAY, 4, true, 0, false},
      {"basi2c08", PNG_COLOR_TYPE_RGB, 8, true, 0, false},
      {"basi6a16", PNG_COLOR_TYPE_RGB_ALPHA, 16, true, 0, false},
      {"tbbn3p08", PNG_COLOR_TYPE_PALETTE, 8, false, 0, true},
      {"tbrn2c08", PNG_COLOR_TYPE_RGB, 8, false, 0, true},
      {"tbgn0g16", PNG_COLOR_TYPE_GRAY, 16, false, 0, true},
      {"g04n2c08", PNG_COLOR_TYPE_RGB, 8, false, 0.4, false},
      {"g25n0g16", PNG_COLOR_TYPE_GRAY, 16, false, 2.5, false},
      {"g10n3p04", PNG_COLOR_TYPE_PALETTE, 4, false, 1.0, false},
  };
  for (const TCase& c : cases) {
    TPngSpec spec;
    spec.width = 32;
    spec.height = 32;
    spec.colorType = c.colorType;
    spec.bitDepth = c.bitDepth;
    spec.interlaced = c.interlaced;
    spec.gamma = c.gamma;
    TSampleFunction sample = PatternOf(c.bitDepth);
    if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
      // A full palette, so every index the pattern gives, always below 1 << bitDepth, names an
      // entry.
      spec.palette = GreyRamp(1 << c.bitDepth);
      if (c.transparent) {
        // The tRNS covers only the first half of the palette; PNG treats entries past its end as
        // opaque.
        for (int i = 0; i < (1 << c.bitDepth) / 2; ++i) spec.paletteAlpha.push_back(png_byte(i * 5));
      }
      // Palette pixels carry a single index, so the channel argument is ignored and channel 0's
      // pattern is used.
      sample = [bits = c.bitDepth](uint32_t x, uint32_t y, int) { return Pattern(x, y, 0, bits); };
    } else if (c.transparent) {
      // Grey and RGB images mark transparency with a colour key instead of per-entry alpha.
      spec.colorKey = true;
    }
    if (!WritePng(folder + "/" + c.name + ".png", spec, sample)) return false;
  }
  // Broken files: no signature, a bad CRC in IHDR, a bad CRC in IDAT, cut
  // short in the middle of the image data.
  TPngSpec plain;
  // Same size, type and pattern as basn2c08, so each broken file differs from it only by the
  // damage below.
  plain.width = 32;
  plain.height = 32;
  plain.colorType = PNG_COLOR_TYPE_RGB;
  const std::string base = folder + "/basn2c08.png";
  for (const char* name : {"xs1n2c08", "xhdn2c08", "xcsn2c08", "xtrn2c08"}) {
    if (!WritePng(folder + "/" + name + ".png", plain, PatternOf(8))) return false;
  }
  // Offset 1 is inside the 8-byte signature; 29 is 8 + 4 length + 4 type + 13 data, the first CRC
  // byte of IHDR; size - 20 lies in the last IDAT data bytes before the 12-byte IEND, as no other
  // chunk follows IDAT here; xtrn2c08 is then replaced by the first half of basn2c08.
  return CorruptByte(folder + "/xs1n2c08.png", 1) && CorruptByte(folder + "/xhdn2c08.png", 29) &&
         CorruptByte(folder + "/xcsn2c08.png", FileSize(folder + "/xcsn2c08.png") - 20) &&
         CopyPrefix(base, folder + "/xtrn2c08.png", FileSize(base) / 2);
}

bool WriteTestFixtures(const std::string& folder) {
  // ok &= keeps going after a failure, so every file is attempted and the result is false if any
  // failed.
  bool ok = true;
  TPngSpec rgba;
  rgba.width = 16;
  rgba.height = 8;
  ok &= WritePng(folder + "/rgba.png", rgba, PatternOf(8));

  TPngSpec palette;
  palette.width = 4;
  palette.height = 4;
  palette.colorType = PNG_COLOR_TYPE_PALETTE;
  palette.palette = GreyRamp(4);
  // Indices 0 to 3 run in diagonal stripes.
  auto paletteIndex = [](uint32_t x, uint32_t y, int) { return (x + y) % 4; };
  ok &= WritePng(folder + "/palette.png", palette, paletteIndex);
  // Index 0 becomes fully transparent and 1 half transparent; 2 and 3 stay opaque.
  palette.paletteAlpha = {0, 128};
  ok &= WritePng(folder + "/palette_trns.png", palette, paletteIndex);

  TPngSpec grey16;
  grey16.width = 4;
  grey16.height = 4;
  grey16.colorType = PNG_COLOR_TYPE_GRAY;
  grey16.bitDepth = 16;
  ok &= WritePng(folder + "/grey16.png", grey16,
                 [](uint32_t x, uint32_t y, int) { return (x * 4 + y) * 4112 + 0x34; });

  TPngSpec gamma;
  gamma.width = 4;
  gamma.height = 4;
  gamma.colorType = PNG_COLOR_TYPE_RGB;
  gamma.gamma = 1.0 / 2.2;
  ok &= WritePng(folder + "/gamma_045.png", gamma, PatternOf(8));
  gamma.gamma = 1.0;
  ok &= WritePng(folder + "/gamma_100.png", gamma, PatternOf(8));
  // A gamma of 0 writes no gAMA chunk.
  gamma.gamma = 0.0;
  ok &= WritePng(folder + "/gamma_none.png", gamma, PatternOf(8));

  // A colour JPEG with a mask of the same size, one with a smaller mask.
  const std::vector<uint8_t> photo = PhotoPixels(64, 48, 7);
  ok &= WriteJpeg(folder + "/photo.jpg", 64, 48, photo, 90);
  TPngSpec mask;
  mask.width = 64;
  mask.height = 48;
  mask.colorType = PNG_COLOR_TYPE_RGB;
  ok &= WritePng(folder + "/photo.mask.png", mask,
                 [](uint32_t x, uint32_t y, int c) { return c == 0 ? (x * 4 + y) & 0xFF : 7u; });
  ok &= WriteJpeg(folder + "/odd.jpg", 64, 48, photo, 90);
  // The mask is smaller than its 64 x 48 JPEG.
  mask.width = 32;
  mask.height = 16;
  ok &= WritePng(folder + "/odd.mask.png", mask,
                 [](uint32_t x, uint32_t y, int c) { return c == 0 ? 100 + x + y : 7u; });
  // Cut short, and empty.
  ok &= WriteJpeg(folder + "/whole.jpg", 64, 48, photo, 90);
  ok &= CopyPrefix(folder + "/whole.jpg", folder + "/truncated.jpg", FileSize(folder + "/whole.jpg") / 2);
  // keep 0 leaves empty.jpg with no bytes at all.
  ok &= CopyPrefix(folder + "/whole.jpg", folder + "/empty.jpg", 0);

  // Sizes: an image that needs padding to powers of two, one too wide for
  // a device texture.
  ok &= WriteBgraPng(folder + "/size300x200.png", 300, 200, PhotoPixels(300, 200, 3));
  TPngSpec wide;
  wide.width = 4096;
  wide.height = 16;
  wide.colorType = PNG_COLOR_TYPE_RGB;
  ok &= WritePng(folder + "/wide4096x16.png", wide, PatternOf(8));

  // Sources of the JPEG-2000 files: 1 to 4 components.
  const int types[4] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                        PNG_COLOR_TYPE_RGB_ALPHA};
  for (int n = 1; n <= 4; ++n) {
    TPngSpec source;
    source.width = 12;
    source.height = 10;
    source.colorType = types[n - 1];
    // Channel counts 1 to 4 follow the types table, named jp2_source1 to jp2_source4.
    ok &= WritePng(folder + "/jp2_source" + std::to_string(n) + ".png", source, PatternOf(8));
  }
  ok &= WritePngSuite(folder);
  return ok;
}

bool WriteBenchFiles(const std::string& folder) {
  bool ok = true;
  for (uint32_t i = 0; i < 4; ++i) {
    // Seeds 11 to 14 give four different pictures, each written as both PNG and JPEG from the same
    // pixels.
    const std::vector<uint8_t> pixels = PhotoPixels(1024, 768, 11 + i);
    ok &= WriteBgraPng(folder + "/photo" + std::to_string(i) + ".png", 1024, 768, pixels);
    ok &= WriteJpeg(folder + "/photo" + std::to_string(i) + ".jpg", 1024, 768, pixels, 85);
  }
  return ok;
}

bool WriteDemoImages(const std::string& folder) {
  bool ok = true;
  ok &= WriteJpeg(folder + "/backdrop.jpg", 256, 192, PhotoPixels(256, 192, 5), 85);
  TPngSpec badge;
  badge.width = 64;
  badge.height = 64;
  ok &= WritePng(folder + "/badge.png", badge, [](uint32_t x, uint32_t y, int c) -> uint32_t {
    const int dx = int(x) - 32;
    const int dy = int(y) - 32;
    // Inside a circle of radius 30 around (32, 32) the badge is opaque; outside, alpha is 0.
    const bool inside = dx * dx + dy * dy < 30 * 30;
    // Green falls from 180 to 117 down the image and blue rises from 40 to 166 across it.
    const uint32_t colour[3] = {240, 180 - y, 40 + x * 2};
    return c == 3 ? (inside ? 255u : 0u) : colour[c];
  });
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: image_fixtures tests|bench|demo FOLDER\n");
    return 2;
  }
  const std::string what = argv[1];
  const std::string folder = argv[2];
  bool ok = false;
  // An unknown word leaves ok false, so it reports the error and returns 1, while a wrong argument
  // count returns 2.
  if (what == "tests") ok = WriteTestFixtures(folder);
  if (what == "bench") ok = WriteBenchFiles(folder);
  if (what == "demo") ok = WriteDemoImages(folder);
  if (!ok) std::fprintf(stderr, "image_fixtures: could not write the %s files into %s\n", argv[1], argv[2]);
  return ok ? 0 : 1;
}
