// Helpers for the vector font and rasteriser tests: font images and outline
// programs built in memory, a pixel canvas the rasteriser blends into, and a
// log folder whose text a test can read.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/debug_log.h"
#include "core/text/mini_vec_draw.h"
#include "core/text/vector_font.h"
#include "core/text/vector_font_format.h"

namespace TL50 {

// An outline program; coordinates are stored values (1/128 font unit).
class TOutline {
 public:
  // Each builder appends an opcode byte and then its operands, and returns the outline so calls
  // chain, as Rect does.
  TOutline& Layer() { return Op(mvec::kOpLayer); }
  TOutline& Fill(uint8_t index) { return Op(mvec::kOpFillLeft).Byte(index); }
  TOutline& FillRight(uint8_t index) { return Op(mvec::kOpFillRight).Byte(index); }
  TOutline& Move(int x, int y) { return Op(mvec::kOpMove).Point(x, y); }
  TOutline& Line(int x, int y) { return Op(mvec::kOpLine).Point(x, y); }
  // A curve takes its control point first, then the end point.
  TOutline& Curve(int cx, int cy, int x, int y) { return Op(mvec::kOpCurve).Point(cx, cy).Point(x, y); }
  TOutline& Colour(uint8_t r, uint8_t g, uint8_t b) { return Op(mvec::kOpColour).Byte(r).Byte(g).Byte(b); }
  TOutline& End() { return Op(mvec::kOpEnd); }
  // A closed axis-aligned rectangle from (x0, y0) to (x1, y1).
  TOutline& Rect(int x0, int y0, int x1, int y1) {
    // The fourth line back to the start closes the rectangle.
    return Move(x0, y0).Line(x1, y0).Line(x1, y1).Line(x0, y1).Line(x0, y0);
  }
  TOutline& Byte(uint8_t b) {
    bytes.push_back(b);
    return *this;
  }

  std::vector<uint8_t> bytes;

 private:
  TOutline& Op(uint8_t op) { return Byte(op); }
  // Each coordinate goes in as 16 bits, low byte first. A negative value keeps its
  // two's-complement bits, so -64 is stored as C0 FF.
  TOutline& Point(int x, int y) {
    for (int v : {x, y}) {
      Byte(uint8_t(v & 0xFF));
      Byte(uint8_t((v >> 8) & 0xFF));
    }
    return *this;
  }
};

// Metrics are stored values in 1/128 font units, as in the file; code is the code point that
// FindGlyph searches for.
struct TGlyphSpec {
  uint32_t code;
  int left, right, top, bottom, advance;
  std::vector<uint8_t> outline;  // empty: the end opcode alone
};

// A font file image: header, records in the order given, outlines after.
inline std::vector<uint8_t> BuildFontImage(const std::vector<TGlyphSpec>& glyphs) {
  // Twelve-byte header: the four magic bytes, the glyph count as 16 bits low byte first, and six
  // zero bytes.
  std::vector<uint8_t> image = {'M', 'V', 'C', '4', uint8_t(glyphs.size()),
                                uint8_t(glyphs.size() >> 8), 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> outlines;
  // Outlines start after the header and every record, so each record's offset counts from the
  // start of the image.
  const uint32_t base = mvec::kHeaderSize + mvec::kRecordSize * uint32_t(glyphs.size());
  auto put16 = [&image](int v) {
    image.push_back(uint8_t(v & 0xFF));
    image.push_back(uint8_t((v >> 8) & 0xFF));
  };
  auto put32 = [&image](uint32_t v) {
    for (int i = 0; i < 4; ++i) image.push_back(uint8_t(v >> (8 * i)));
  };
  // Each record is the 32-bit code, five 16-bit metrics and the 32-bit outline offset, 18 bytes in
  // all. The offset is taken before that glyph's outline is appended.
  for (const TGlyphSpec& g : glyphs) {
    put32(g.code);
    for (int v : {g.left, g.right, g.top, g.bottom, g.advance}) put16(v);
    put32(base + uint32_t(outlines.size()));
    // An empty outline still gets an end opcode, so its offset points at a complete program.
    if (g.outline.empty()) {
      outlines.push_back(mvec::kOpEnd);
    } else {
      outlines.insert(outlines.end(), g.outline.begin(), g.outline.end());
    }
  }
  image.insert(image.end(), outlines.begin(), outlines.end());
  return image;
}

inline std::unique_ptr<TVectorFont> MakeFont(const std::vector<uint8_t>& image,
                                             const char* name = "test.mvec") {
  // The font owns its own copy, so the caller's vector may go away afterwards; memcpy is skipped
  // for an empty image.
  auto copy = std::make_unique<uint8_t[]>(image.size());
  if (!image.empty()) std::memcpy(copy.get(), image.data(), image.size());
  return std::make_unique<TVectorFont>(std::move(copy), image.size(), name);
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// BGRA pixels, cleared to transparent black.
class TCanvas {
 public:
  TCanvas(int32_t width, int32_t height)
      : mWidth(width), mHeight(height), mBytes(size_t(width) * size_t(height) * 4, 0) {}

  // Rows lie width times 4 bytes apart, with no padding.
  TGlyphPixels Pixels() { return TGlyphPixels{mBytes.data(), mWidth, mHeight, mWidth * 4}; }
  uint8_t* At(int32_t x, int32_t y) { return &mBytes[(size_t(y) * size_t(mWidth) + size_t(x)) * 4]; }
  uint8_t Alpha(int32_t x, int32_t y) { return At(x, y)[3]; }
  // 0xAARRGGBB.
  uint32_t Argb(int32_t x, int32_t y) {
    const uint8_t* p = At(x, y);
    // Bytes are stored B, G, R, A, so reading them low byte first gives 0xAARRGGBB.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  }
  void Fill(uint32_t argb) {
    for (int32_t y = 0; y < mHeight; ++y) {
      for (int32_t x = 0; x < mWidth; ++x) {
        uint8_t* p = At(x, y);
        // Writes the colour in the same byte order that Argb reads.
        for (int i = 0; i < 4; ++i) p[i] = uint8_t(argb >> (8 * i));
      }
    }
  }
  int64_t TotalAlpha() const {
    int64_t sum = 0;
    // Alpha is the fourth byte of each pixel.
    for (size_t i = 3; i < mBytes.size(); i += 4) sum += mBytes[i];
    return sum;
  }
  int32_t Width() const { return mWidth; }
  int32_t Height() const { return mHeight; }
  const std::vector<uint8_t>& Bytes() const { return mBytes; }

 private:
  int32_t mWidth;
  int32_t mHeight;
  std::vector<uint8_t> mBytes;
};

// Gives each test a log folder of its own; TakeLog reads what was written.
class TextLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep the folders of separate runs and of different tests apart.
    mFolder = std::filesystem::temp_directory_path() /
              ("text_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    SetLogDirectory(mFolder.c_str());
  }
  void TearDown() override {
    // Logging is pointed away before the folder is removed.
    SetLogDirectory(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }
  std::string TakeLog() {
    std::ifstream in(mFolder / "logfile.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Sets the same directory again after reading; the font tests call this once per case and look
    // only for that case's file name in what it returns.
    SetLogDirectory(mFolder.c_str());
    return text.str();
  }

  std::filesystem::path mFolder;
};

}  // namespace TL50
