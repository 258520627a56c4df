/*
 * Tests the PNG, JPEG and JPEG 2000 readers and the PNG and JPEG writers. Each reader decodes into
 * 32-bit pixels read as 0xAARRGGBB, and most results are compared with the fixture pattern or with
 * the PNG a file was made from. Saved files go to "user:" in the test tree and are read back. JPEG
 * 2000 codestreams built in memory show that layouts costly to decode are refused and logged,
 * while usual layouts load. The pixel cap is restored after each test, and each decoded buffer is
 * freed by TDecoded.
 */
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/file/asset_map.h"
#include "core/file/folders.h"
#include "core/image/image_buffer.h"
#include "core/image/jpeg2000_image.h"
#include "core/image/jpeg_image.h"
#include "core/image/png_image.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/core/image/image_fixtures.h"

namespace TL50 {
namespace {

// A decoded image, given back when the test ends.
struct TDecoded {
  // Owned by this struct and freed in the destructor, so an assertion that ends a test early still
  // gives the pixels back.
  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  bool hasAlpha = false;

  ~TDecoded() { FreeImagePixels(pixels, ""); }
  // Rows follow one another with no padding, so the index is y * width + x.
  uint32_t At(int32_t x, int32_t y) const { return pixels[y * width + x]; }
};

// Files are written to "user:", the user data folder of the test tree.
class ImageReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mTree.MakeFolder("user");
    // All three data folders point at the same "user" folder, so every "user:" name lands inside
    // the tree.
    SetDataFolders(mTree.Path("user").c_str(), mTree.Path("user").c_str(), mTree.Path("user").c_str());
  }
  // Resets the cap in case a test lowered it and failed before restoring it.
  void TearDown() override { SetMaxImagePixels(kDefaultMaxImagePixels); }

  TFileTestTree mTree;
};

TEST_F(ImageReadersTest, PngColourTypesBecomeBlueGreenRedAlpha) {
  TDecoded rgba;
  ASSERT_TRUE(LoadPngFile(ImageFixture("rgba.png"), &rgba.pixels, &rgba.width, &rgba.height, &rgba.hasAlpha));
  EXPECT_EQ(rgba.width, 16);
  EXPECT_EQ(rgba.height, 8);
  EXPECT_TRUE(rgba.hasAlpha);
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(rgba.At(x, y), FixturePatternPixel(x, y, true)) << x << "," << y;
  }

  // Palette (x + y) % 4 over a ramp; tRNS gives index 0 alpha 0, index 1
  // alpha 128, the rest 255.
  TDecoded keyed;
  ASSERT_TRUE(LoadPngFile(ImageFixture("palette_trns.png"), &keyed.pixels, &keyed.width, &keyed.height,
                          &keyed.hasAlpha));
  EXPECT_TRUE(keyed.hasAlpha);
  // The alpha comes from tRNS: index 0 gives 0, index 1 gives 128, and the rest give 255.
  EXPECT_EQ(keyed.At(0, 0) >> 24, 0u);
  EXPECT_EQ(keyed.At(1, 0) >> 24, 128u);
  EXPECT_EQ(keyed.At(2, 0) >> 24, 255u);
  // 3 × 97 = 291, and 291 & 255 = 35 = 0x23. With alpha and red at 0xFF and green at 0, the pixel
  // is 0xFFFF0023.
  EXPECT_EQ(keyed.At(3, 0), 0xFFFF0023u);  // ramp entry 3: (255, 0, 3 x 97 & 255)

  TDecoded opaque;
  ASSERT_TRUE(LoadPngFile(ImageFixture("palette.png"), &opaque.pixels, &opaque.width, &opaque.height,
                          &opaque.hasAlpha));
  EXPECT_FALSE(opaque.hasAlpha);
  EXPECT_EQ(opaque.At(0, 0) >> 24, 255u);
  // Without tRNS, the same palette decodes with the same colours and full alpha.
  EXPECT_EQ(opaque.At(0, 0) & 0xFFFFFF, keyed.At(0, 0) & 0xFFFFFF);

  // 16-bit grey (x * 4 + y) * 4112 + 0x34: the high byte, in all three
  // colours.
  TDecoded grey;
  ASSERT_TRUE(LoadPngFile(ImageFixture("grey16.png"), &grey.pixels, &grey.width, &grey.height, &grey.hasAlpha));
  EXPECT_FALSE(grey.hasAlpha);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      // For x = 1 and y = 0, 4 × 4112 + 0x34 = 16500 = 0x4074, whose high byte is 0x40.
      const uint32_t v = (((x * 4 + y) * 4112 + 0x34) >> 8) & 0xFF;
      ASSERT_EQ(grey.At(x, y), 0xFF000000u | v << 16 | v << 8 | v) << x << "," << y;
    }
  }
}

TEST_F(ImageReadersTest, PngGammaIsCorrectedOnlyAwayFromScreenGamma) {
  TDecoded none, screen, linear;
  ASSERT_TRUE(LoadPngFile(ImageFixture("gamma_none.png"), &none.pixels, &none.width, &none.height, &none.hasAlpha));
  ASSERT_TRUE(LoadPngFile(ImageFixture("gamma_045.png"), &screen.pixels, &screen.width, &screen.height,
                          &screen.hasAlpha));
  ASSERT_TRUE(LoadPngFile(ImageFixture("gamma_100.png"), &linear.pixels, &linear.width, &linear.height,
                          &linear.hasAlpha));
  // With no gamma or a 0.45 gamma, pixels come out unchanged. A 1.0 gamma must change more than
  // half of the 16 pixels.
  int changed = 0;
  for (int32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(none.pixels[i], FixturePatternPixel(i % 4, i / 4, false));
    EXPECT_EQ(screen.pixels[i], none.pixels[i]);
    if (linear.pixels[i] != none.pixels[i]) ++changed;
  }
  EXPECT_GT(changed, 8);
}

TEST_F(ImageReadersTest, PngRefusalsAreQuietExceptForTheSizeCap) {
  mTree.Write("text.png", "not a picture at all");
  struct TCase {
    TString name;
    bool logged;
  } cases[] = {{"::text.png", false}, {"::missing.png", false}, {ImageFixture("xtrn2c08.png"), false},
               {ImageFixture("xcsn2c08.png"), false}};
  for (const TCase& c : cases) {
    TDecoded image;
    // A non-null marker lets the test see that a failed read sets the pointer back to null.
    image.pixels = reinterpret_cast<uint32_t*>(1);
    EXPECT_FALSE(LoadPngFile(c.name, &image.pixels, &image.width, &image.height, &image.hasAlpha)) << c.name.CStr();
    EXPECT_EQ(image.pixels, nullptr);
  }
  // No log line contains ':', so none of these refusals wrote anything.
  EXPECT_EQ(mTree.CountLogLines(":"), 0);

  // 4096 × 15 = 61440, below the 4096 × 16 = 65536 pixels the file claims. The file is refused and
  // logged once, and it loads once the default cap is back.
  SetMaxImagePixels(4096 * 15);
  TDecoded wide;
  EXPECT_FALSE(LoadPngFile(ImageFixture("wide4096x16.png"), &wide.pixels, &wide.width, &wide.height, &wide.hasAlpha));
  EXPECT_EQ(mTree.CountLogLines("claims a 4096x16 image"), 1);
  SetMaxImagePixels(kDefaultMaxImagePixels);
  EXPECT_TRUE(LoadPngFile(ImageFixture("wide4096x16.png"), &wide.pixels, &wide.width, &wide.height, &wide.hasAlpha));
}

TEST_F(ImageReadersTest, PngWrittenWithPitchReadsBack) {
  // A pitch of 32 leaves 12 padding bytes after the 5 × 4 pixel bytes of each row. They are filled
  // with 0xEE, which must not reach the file.
  const int32_t width = 5, height = 3, pitch = 32;
  std::vector<uint8_t> rows(size_t(pitch) * height, 0xEE);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Alpha 0x80 makes the image translucent, so it reads back with hasAlpha set. The pixel is
      // copied in native byte order, as the reader returns it.
      const uint32_t pixel = 0x80000000u | uint32_t(x * 40) << 16 | uint32_t(y * 70) << 8 | uint32_t(x + y);
      std::memcpy(&rows[size_t(y) * pitch + x * 4], &pixel, 4);
    }
  }
  ASSERT_TRUE(SavePngFile("user:saved.png", 0.5f, width, height, pitch, rows.data()));
  TDecoded back;
  ASSERT_TRUE(LoadPngFile("user:saved.png", &back.pixels, &back.width, &back.height, &back.hasAlpha));
  ASSERT_EQ(back.width, width);
  EXPECT_TRUE(back.hasAlpha);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint32_t expected;
      std::memcpy(&expected, &rows[size_t(y) * pitch + x * 4], 4);
      EXPECT_EQ(back.At(x, y), expected);
    }
  }
  // A name with no "user:" or "::" prefix is not written, and the save returns false.
  EXPECT_FALSE(SavePng("unmapped-name.png", rows.data(), width, height, pitch));
}

TEST_F(ImageReadersTest, JpegDecodesToOpaqueBlueGreenRed) {
  TDecoded photo;
  ASSERT_TRUE(LoadJpeg(ImageFixture("photo.jpg"), &photo.pixels, &photo.width, &photo.height));
  EXPECT_EQ(photo.width, 64);
  EXPECT_EQ(photo.height, 48);
  // JPEG has no alpha, so every pixel's alpha is 255.
  for (int32_t i = 0; i < 64 * 48; ++i) ASSERT_EQ(photo.pixels[i] >> 24, 255u);
  // The picture's red grows to the right and its green downwards.
  EXPECT_GT(photo.At(60, 2) >> 16 & 0xFF, photo.At(2, 2) >> 16 & 0xFF);
  EXPECT_GT(photo.At(2, 45) >> 8 & 0xFF, photo.At(2, 2) >> 8 & 0xFF);
}

TEST_F(ImageReadersTest, JpegCutShortLoadsWithAWarningAndAnEmptyOneFails) {
  TDecoded cut;
  EXPECT_TRUE(LoadJpeg(ImageFixture("truncated.jpg"), &cut.pixels, &cut.width, &cut.height));
  EXPECT_EQ(cut.width, 64);
  // A truncated file still loads and logs libjpeg's warning once. An empty file fails, leaves the
  // pixels null and logs once.
  EXPECT_EQ(mTree.CountLogLines("Premature end of JPEG file"), 1);

  TDecoded empty;
  EXPECT_FALSE(LoadJpeg(ImageFixture("empty.jpg"), &empty.pixels, &empty.width, &empty.height));
  EXPECT_EQ(empty.pixels, nullptr);
  EXPECT_EQ(mTree.CountLogLines("Empty input file"), 1);

  TDecoded missing;
  EXPECT_FALSE(LoadJpeg("::missing.jpg", &missing.pixels, &missing.width, &missing.height));
  mTree.Write("not.jpg", "GIF89a and more");
  EXPECT_FALSE(LoadJpeg("::not.jpg", &missing.pixels, &missing.width, &missing.height));
  // Only the GIF header logs "Not a JPEG file". The missing file fails without that line.
  EXPECT_EQ(mTree.CountLogLines("Not a JPEG file"), 1);
}

// The largest entry of the saved file's luminance table tells the quality
// libjpeg was given: 121 in the standard table scales to 61 at quality 75
// and to 58 at 76.
int SavedLuminanceQuantMax(const std::string& path) {
  // Only the header is read. quant_tbl_ptrs[0] is the luminance table, and its largest entry is
  // returned.
  FILE* file = std::fopen(path.c_str(), "rb");
  jpeg_decompress_struct codec;
  jpeg_error_mgr errors;
  codec.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&codec);
  jpeg_stdio_src(&codec, file);
  jpeg_read_header(&codec, TRUE);
  int largest = 0;
  for (int i = 0; i < DCTSIZE2; ++i) largest = std::max<int>(largest, codec.quant_tbl_ptrs[0]->quantval[i]);
  jpeg_destroy_decompress(&codec);
  std::fclose(file);
  return largest;
}

TEST_F(ImageReadersTest, JpegSavedReadsBackAndTruncatesTheQuality) {
  // A pitch of 80 bytes is 20 pixels' stride for 16 pixels of width. Bytes are blue, green, red,
  // then an alpha that JPEG drops.
  const int32_t width = 16, height = 16, pitch = 80;
  std::vector<uint8_t> rows(size_t(pitch) * height, 0);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = &rows[size_t(y) * pitch + x * 4];
      p[0] = 200;  // blue
      p[1] = uint8_t(y * 15);
      p[2] = 30;
      p[3] = 7;  // ignored
    }
  }
  // 0.755 becomes quality 75, truncated and not rounded to 76, which gives a largest entry of 61.
  ASSERT_TRUE(SaveJpeg("user:saved.jpg", 0.755f, width, height, pitch, rows.data()));
  EXPECT_EQ(SavedLuminanceQuantMax(mTree.Path("user/saved.jpg")), 61);
  TDecoded back;
  ASSERT_TRUE(LoadJpeg("user:saved.jpg", &back.pixels, &back.width, &back.height));
  const uint32_t pixel = back.At(8, 8);
  EXPECT_NEAR(int(pixel & 0xFF), 200, 6);
  // At y = 8, green is 8 × 15 = 120. The tolerance allows for lossy coding.
  EXPECT_NEAR(int(pixel >> 8 & 0xFF), 120, 6);
  EXPECT_NEAR(int(pixel >> 16 & 0xFF), 30, 6);
  EXPECT_EQ(pixel >> 24, 255u);
}

TEST_F(ImageReadersTest, Jpeg2000ComponentsMapToChannels) {
  for (const char* extension : {"jp2", "j2k"}) {
    for (int n = 1; n <= 4; ++n) {
      SCOPED_TRACE(std::string(extension) + " with " + std::to_string(n) + " components");
      TDecoded source;
      ASSERT_TRUE(LoadPngFile(ImageFixture("jp2_source" + std::to_string(n) + ".png"), &source.pixels,
                              &source.width, &source.height, &source.hasAlpha));
      TDecoded image;
      ASSERT_TRUE(LoadJpeg2000(ImageFixture("jp2_" + std::to_string(n) + "." + extension), &image.pixels,
                               &image.width, &image.height, &image.hasAlpha));
      ASSERT_EQ(image.width, source.width);
      ASSERT_EQ(image.height, source.height);
      // Only the two-component and four-component files carry alpha.
      EXPECT_EQ(image.hasAlpha, n == 2 || n == 4);
      // Lossless: every pixel as the PNG it was made from.
      for (int32_t i = 0; i < image.width * image.height; ++i) ASSERT_EQ(image.pixels[i], source.pixels[i]) << i;
    }
  }
}

// A bare codestream of a three-component picture whose one tile-part holds
// only empty packets: what it costs to decode lies all in its layout.
struct TCodestreamLayout {
  // By default there is one 256 × 256 tile, one decomposition level, one layer and code-blocks of
  // 2^6 = 64. With no precinct sizes, the default precincts apply.
  uint32_t width = 256;
  uint32_t height = 256;
  uint32_t tileWidth = 256;
  uint32_t tileHeight = 256;
  uint8_t levels = 1;
  uint16_t layers = 1;
  uint8_t blockExponent = 6;
  int precinctExponent = -1;  // none given
};

std::string MakeCodestream(const TCodestreamLayout& layout) {
  std::string out;
  auto put8 = [&out](uint32_t v) { out += char(v & 0xFF); };
  auto put16 = [&](uint32_t v) { put8(v >> 8); put8(v); };
  auto put32 = [&](uint32_t v) { put16(v >> 16); put16(v); };
  const int components = 3;
  put16(0xFF4F);
  put16(0xFF51);  // image and tile size
  // The image-and-tile-size segment is 38 bytes plus 3 per component: 47 for three components.
  put16(38 + 3 * components);
  put16(0);
  for (uint32_t v : {layout.width, layout.height, 0u, 0u, layout.tileWidth, layout.tileHeight, 0u, 0u}) put32(v);
  put16(components);
  for (int c = 0; c < components; ++c) out += std::string("\x07\x01\x01", 3);
  // There is one resolution per level plus one. Giving precinct sizes sets the first coding-style
  // byte to 1 and adds one byte per resolution to the segment.
  const int resolutions = layout.levels + 1;
  const bool precincts = layout.precinctExponent >= 0;
  put16(0xFF52);  // coding style
  put16(12 + (precincts ? resolutions : 0));
  put8(precincts ? 1 : 0);
  put8(0);
  put16(layout.layers);
  put8(1);
  put8(layout.levels);
  // The code-block exponents are stored minus 2, so 6 is written as 4.
  put8(layout.blockExponent - 2);
  put8(layout.blockExponent - 2);
  put8(0);
  put8(1);
  // Multiplying by 0x11 puts the exponent in both nibbles, the same for width and height: 7
  // becomes 0x77.
  for (int r = 0; precincts && r < resolutions; ++r) put8(layout.precinctExponent * 0x11);
  // There is one band at the lowest resolution and three per level: 1 level gives 4 bands, and the
  // segment length is 3 + 4 = 7.
  const int bands = 1 + 3 * layout.levels;
  put16(0xFF5C);  // quantization: none
  put16(3 + bands);
  put8(0x40);
  for (int b = 0; b < bands; ++b) put8(0x48);
  const std::string packets(64, '\0');
  put16(0xFF90);  // the one tile-part
  put16(10);
  put16(0);
  // The tile-part length covers its own 12-byte segment, the 2-byte marker after it and the 64
  // packet bytes: 78.
  put32(uint32_t(12 + 2 + packets.size()));
  put8(0);
  put8(1);
  put16(0xFF93);
  out += packets;
  put16(0xFFD9);
  return out;
}

// The codestream in the boxes of a ".jp2" file (signature, file type,
// codestream): enough for its layout to be read.
std::string WrapInJp2Boxes(const std::string& codestream) {
  std::string out("\x00\x00\x00\x0C" "jP  \x0D\x0A\x87\x0A", 12);
  out += std::string("\x00\x00\x00\x14" "ftypjp2 \x00\x00\x00\x00" "jp2 ", 20);
  // The codestream box length counts its own 8-byte header, a four-byte length and "jp2c", plus
  // the codestream. It is written high byte first, after the 12-byte signature box and the 20-byte
  // file-type box.
  const uint32_t length = uint32_t(8 + codestream.size());
  for (int shift = 24; shift >= 0; shift -= 8) out += char((length >> shift) & 0xFF);
  return out + "jp2c" + codestream;
}

TEST_F(ImageReadersTest, Jpeg2000RefusesLayoutsThatCostSecondsToDecode) {
  TCodestreamLayout plain;
  TDecoded image;
  mTree.Write("plain.j2k", MakeCodestream(plain));
  ASSERT_TRUE(LoadJpeg2000("::plain.j2k", &image.pixels, &image.width, &image.height, &image.hasAlpha));
  EXPECT_EQ(image.width, 256);
  // Layouts real encoders write: precincts of 128, code-blocks of 32, a
  // few quality layers, tiles of 64 over a wide picture.
  TCodestreamLayout usual[4] = {plain, plain, plain, plain};
  usual[0].precinctExponent = 7;
  usual[1].blockExponent = 5;
  usual[2].layers = 20;
  usual[3].width = 4096;
  usual[3].tileWidth = 64;
  usual[3].tileHeight = 64;
  for (const TCodestreamLayout& layout : usual) {
    TDecoded decoded;
    mTree.Write("usual.j2k", MakeCodestream(layout));
    EXPECT_TRUE(LoadJpeg2000("::usual.j2k", &decoded.pixels, &decoded.width, &decoded.height, &decoded.hasAlpha));
  }
  EXPECT_EQ(mTree.CountLogLines("LoadJpeg2000"), 0);

  struct TCase {
    const char* what;
    TCodestreamLayout layout;
    bool inBoxes;
    const char* logged;
  } cases[] = {
      // A fuzzer's find: 478 bytes declaring 60081 tiles of 12 x 10.
      {"tiny tiles", {720972, 10, 12, 10}, false, "is cut into 60081x1 tiles, more than 1024"},
      {"tiny tiles in boxes", {720972, 10, 12, 10}, true, "is cut into 60081x1 tiles"},
      {"code-blocks of 4 x 4", {2048, 2048, 2048, 2048, 1, 1, 2}, false, "code-blocks and packets for 12582912 samples"},
      {"precincts of 2 x 2", {2048, 2048, 2048, 2048, 5, 1, 6, 1}, false, "code-blocks and packets"},
      {"thousands of layers", {2048, 2048, 2048, 2048, 5, 60000}, false, "code-blocks and packets"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string codestream = MakeCodestream(c.layout);
    mTree.Write("costly.jp2", c.inBoxes ? WrapInJp2Boxes(codestream) : codestream);
    TDecoded refused;
    // Counting before each case means an earlier case's identical message does not matter. Each
    // refusal must add exactly one line.
    const int before = mTree.CountLogLines(c.logged);
    EXPECT_FALSE(LoadJpeg2000("::costly.jp2", &refused.pixels, &refused.width, &refused.height, &refused.hasAlpha));
    EXPECT_EQ(refused.pixels, nullptr);
    EXPECT_EQ(mTree.CountLogLines(c.logged), before + 1);
  }
}

TEST_F(ImageReadersTest, Jpeg2000RefusesOtherFiles) {
  TDecoded image;
  EXPECT_FALSE(LoadJpeg2000(ImageFixture("rgba.png"), &image.pixels, &image.width, &image.height, &image.hasAlpha));
  EXPECT_FALSE(LoadJpeg2000("::missing.jp2", &image.pixels, &image.width, &image.height, &image.hasAlpha));
  const std::string whole = ReadWholeFile(ImageFixturePath("jp2_3.jp2"));
  // Half of a valid jp2 fails and leaves the pixels null, like a PNG file or a missing one.
  mTree.Write("cut.jp2", whole.substr(0, whole.size() / 2));
  EXPECT_FALSE(LoadJpeg2000("::cut.jp2", &image.pixels, &image.width, &image.height, &image.hasAlpha));
  EXPECT_EQ(image.pixels, nullptr);
}

TEST_F(ImageReadersTest, ReadersWorkOnMemoryFiles) {
  const std::string png = ReadWholeFile(ImageFixturePath("rgba.png"));
  const std::string jpeg = ReadWholeFile(ImageFixturePath("photo.jpg"));
  const std::string jp2 = ReadWholeFile(ImageFixturePath("jp2_4.jp2"));
  // Bytes registered under asset names go through the same readers as files on disk. The widths
  // show that each image decoded.
  RegisterMemoryFile("images/mem.png", png.data(), uint32_t(png.size()));
  RegisterMemoryFile("images/mem.jpg", jpeg.data(), uint32_t(jpeg.size()));
  RegisterMemoryFile("images/mem.jp2", jp2.data(), uint32_t(jp2.size()));
  TDecoded a, b, c;
  EXPECT_TRUE(LoadPngFile("images/mem.png", &a.pixels, &a.width, &a.height, &a.hasAlpha));
  EXPECT_TRUE(LoadJpeg("images/mem.jpg", &b.pixels, &b.width, &b.height));
  EXPECT_TRUE(LoadJpeg2000("images/mem.jp2", &c.pixels, &c.width, &c.height, &c.hasAlpha));
  EXPECT_EQ(a.width, 16);
  EXPECT_EQ(b.width, 64);
  EXPECT_EQ(c.width, 12);
}

}  // namespace
}  // namespace TL50
