// The conformance-style PNG set (every colour type and bit depth,
// interlacing, transparency, gamma, and broken files) decoded through the
// engine and compared with libpng's own low-level decode from memory, set up
// with the same transformations.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/image/image_buffer.h"
#include "core/image/png_image.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/core/image/image_fixtures.h"

namespace TL50 {
namespace {

struct TMemoryReader {
  const std::string* bytes;
  size_t position;
};

// libpng's read callback: hands out the next `length` bytes of the in-memory file and advances
// `position`.
void ReadMemory(png_structp png, png_bytep data, png_size_t length) {
  auto* reader = static_cast<TMemoryReader*>(png_get_io_ptr(png));
  // A read past the end calls png_error, which reaches Fail and longjmps back to ReferenceDecode's
  // setjmp. A truncated file therefore makes ReferenceDecode return false instead of copying out
  // of bounds.
  if (reader->position + length > reader->bytes->size()) png_error(png, "short");
  std::memcpy(data, reader->bytes->data() + reader->position, length);
  reader->position += length;
}

// An error handler handed to libpng must not return, so it jumps to the setjmp in ReferenceDecode.
// Quiet drops warnings, so warnings never fail a decode.
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Quiet(png_structp, png_const_charp) {}

// libpng's decode to 8-bit B, G, R, A; false when libpng refuses the file.
bool ReferenceDecode(const std::string& bytes, std::vector<uint32_t>* out, uint32_t* width) {
  TMemoryReader reader{&bytes, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  png_infop info = png_create_info_struct(png);
  // Allocated before setjmp and never reassigned, so the pointer is still valid when a longjmp
  // lands in the handler below and deletes it.
  std::vector<png_bytep>* rows = new std::vector<png_bytep>();
  // Every later png_error returns here with a nonzero value, including the ones from ReadMemory
  // and from the signature check. Both libpng structs and the row list are then freed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    delete rows;
    return false;
  }
  // Files shorter than 8 bytes, or with a wrong signature, are refused before libpng reads
  // anything.
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    png_error(png, "signature");
  }
  png_set_read_fn(png, &reader, ReadMemory);
  png_read_info(png, info);
  // The colour type is taken from the header before any transformation, so it says whether the
  // file itself stores alpha.
  const int colorType = png_get_color_type(png, info);
  // Palette, low-bit grey and tRNS are expanded to 8-bit channels. 16-bit channels are cut to 8,
  // and grey is widened to RGB.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  double gamma = 0;
  // Gamma is corrected only when the file has a gAMA chunk, towards a screen gamma of 2.2.
  if (png_get_gAMA(png, info, &gamma)) png_set_gamma(png, 2.2, gamma);
  // Alpha-less types get an opaque 0xFF filler after the colour bytes, so each pixel fills one
  // uint32_t.
  if (!(colorType & PNG_COLOR_MASK_ALPHA)) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  // Makes png_read_image run every interlace pass, so interlaced files such as the basi ones come
  // out as full rows.
  png_set_interlace_handling(png);
  // Refreshes the info so width and height below reflect the transformations set above.
  png_read_update_info(png, info);
  *width = png_get_image_width(png, info);
  const uint32_t height = png_get_image_height(png, info);
  // One uint32_t per pixel; a 32x32 image gives 1024 entries, and row y starts at entry y * width.
  out->assign(size_t(*width) * height, 0);
  for (uint32_t y = 0; y < height; ++y) rows->push_back(reinterpret_cast<png_bytep>(out->data() + y * *width));
  png_read_image(png, rows->data());
  png_destroy_read_struct(&png, &info, nullptr);
  delete rows;
  return true;
}

TEST(PngSuiteTest, EngineDecodeMatchesLibpng) {
  TFileTestTree tree;
  const char* good[] = {"basn0g01", "basn0g02", "basn0g04", "basn0g08", "basn0g16", "basn2c08",
                        "basn2c16", "basn3p01", "basn3p02", "basn3p04", "basn3p08", "basn4a08",
                        "basn4a16", "basn6a08", "basn6a16", "basi0g04", "basi2c08", "basi6a16",
                        "tbbn3p08", "tbrn2c08", "tbgn0g16", "g04n2c08", "g25n0g16", "g10n3p04"};
  for (const char* name : good) {
    SCOPED_TRACE(name);
    const std::string file = std::string(name) + ".png";
    std::vector<uint32_t> expected;
    uint32_t expectedWidth = 0;
    // ASSERT stops the whole test at the first file libpng refuses; SCOPED_TRACE names that file.
    ASSERT_TRUE(ReferenceDecode(ReadWholeFile(ImageFixturePath(file)), &expected, &expectedWidth));
    uint32_t* pixels = nullptr;
    int32_t width = 0, height = 0;
    bool hasAlpha = false;
    ASSERT_TRUE(LoadPngFile(ImageFixture(file), &pixels, &width, &height, &hasAlpha));
    ASSERT_EQ(uint32_t(width), expectedWidth);
    // The count is checked before the range below is built from `pixels`, so the comparison never
    // reads past what the engine returned.
    ASSERT_EQ(size_t(width) * height, expected.size());
    EXPECT_EQ(std::vector<uint32_t>(pixels, pixels + expected.size()), expected);
    FreeImagePixels(pixels, file.c_str());
  }
  // Broken files: both libpng and the engine must refuse them, and the engine must leave `pixels`
  // null.
  for (const char* name : {"xs1n2c08", "xhdn2c08", "xcsn2c08", "xtrn2c08"}) {
    SCOPED_TRACE(name);
    const std::string file = std::string(name) + ".png";
    std::vector<uint32_t> ignored;
    uint32_t width = 0;
    EXPECT_FALSE(ReferenceDecode(ReadWholeFile(ImageFixturePath(file)), &ignored, &width));
    uint32_t* pixels = nullptr;
    int32_t w = 0, h = 0;
    bool hasAlpha = false;
    EXPECT_FALSE(LoadPngFile(ImageFixture(file), &pixels, &w, &h, &hasAlpha));
    EXPECT_EQ(pixels, nullptr);
  }
}

}  // namespace
}  // namespace TL50
