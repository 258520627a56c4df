/*
 * Checks TVectorFont against font images built in memory with BuildFontImage and against the
 * generated font files. The cases cover the vertical extent and margins taken from glyph boxes,
 * fit factors, and lookups and metrics by index. They also cover files damaged in their header,
 * records or outlines, and records out of order. Log output is read through TakeLog after each
 * case, so each failing case must name its file and the sound fonts must log nothing.
 */
#include "core/text/vector_font.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/text/builtin_font.h"
#include "tests/core/text/text_test_support.h"

namespace TL50 {
namespace {

class VectorFontTest : public TextLogTest {};

// A glyph 512 stored units wide with an advance of 600; only its top and bottom change between
// cases.
TGlyphSpec Glyph(uint32_t code, int top, int bottom) {
  return TGlyphSpec{code, 0, 512, top, bottom, 600, {}};
}

TEST_F(VectorFontTest, ExtentAndFitFactorsFollowTheGlyphBoxes) {
  struct Case {
    const char* what;
    std::vector<TGlyphSpec> glyphs;
    float top;
    float bottom;
  };
  // Stored values are divided by 128, so a top of -1280 gives 10 and a bottom of 384 gives 3.
  // Non-ASCII 0xE9's 640 and '_''s 900 are passed over, and without a W, 'l' at -1536 gives 12.
  const Case cases[] = {
      {"'W' alone sets the top", {Glyph('W', -1280, 0)}, 10.0f, 0.0f},
      {"negative bottoms give 0", {Glyph('A', -1280, -10), Glyph('W', -1280, -256)}, 10.0f, 0.0f},
      {"deepest ASCII glyph but '_' sets the bottom",
       {Glyph('W', -1280, 0), Glyph('_', 100, 900), Glyph('g', -600, 384), Glyph(0xE9, -1400, 640)},
       10.0f,
       3.0f},
      {"without 'W' the tallest ASCII glyph", {Glyph('a', -640, 0), Glyph('l', -1536, 0)}, 12.0f, 0.0f},
      {"empty font", {}, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    auto font = MakeFont(BuildFontImage(c.glyphs));
    EXPECT_FLOAT_EQ(font->GetTop(), c.top) << c.what;
    EXPECT_FLOAT_EQ(font->GetBottom(), c.bottom) << c.what;
    // The margins are fixed fractions of the full height, and zero for the empty font.
    EXPECT_FLOAT_EQ(font->GetCellMargin(true), 0.1875f * (c.top + c.bottom)) << c.what;
    EXPECT_FLOAT_EQ(font->GetCellMargin(false), 0.0625f * (c.top + c.bottom)) << c.what;
  }

  // A = top + its margin = 11.875 units; a glyph rising 20 % above it.
  const int rising = int(std::lround(-1.2 * 11.875 * 128));
  const int deep = int(std::lround(0.5 * 128));
  auto font = MakeFont(BuildFontImage({Glyph('W', -1280, 0), Glyph(0xC5, rising, 0),
                                       Glyph(0xC7, -1280, deep)}));
  // Glyph 0 lies inside the extent and needs no shrinking. Glyph 1 rises 1.2 times past 11.875,
  // which is 10 plus 0.1875 of 10, so it is scaled by 1/1.2.
  EXPECT_FLOAT_EQ(font->GetFitFactor(0), 1.0f);
  EXPECT_NEAR(font->GetFitFactor(1), 1.0f / 1.2f, 1e-4f);
  // B = 0 + 0.625: a descent of 0.5 fits.
  EXPECT_FLOAT_EQ(font->GetFitFactor(2), 1.0f);

  // Nothing above or below the baseline: no fit factor divides by zero.
  auto flat = MakeFont(BuildFontImage({Glyph('-', 0, 0), Glyph(0x2013, -300, 100)}));
  // Only the ASCII '-' sets the extent, so top and bottom are both 0, even though glyph 1 reaches
  // above and below the baseline.
  EXPECT_FLOAT_EQ(flat->GetFitFactor(1), 1.0f);
}

TEST_F(VectorFontTest, LookupsAndMetricsOutsideTheTable) {
  // Stored values over 128: A's left of -128, right of 1280 and advance of 1408 read as -1, 10 and
  // 11.
  auto font = MakeFont(BuildFontImage({TGlyphSpec{'A', -128, 1280, -1280, 0, 1408, {}},
                                       TGlyphSpec{'B', 0, 256, -256, 0, 384, {}}}));
  ASSERT_EQ(font->GetGlyphCount(), 2);
  EXPECT_EQ(font->FindGlyph('A'), 0);
  EXPECT_EQ(font->FindGlyph('B'), 1);
  EXPECT_EQ(font->FindGlyph('C'), -1);
  EXPECT_FLOAT_EQ(font->GetLeft(0), -1.0f);
  EXPECT_FLOAT_EQ(font->GetRight(0), 10.0f);
  EXPECT_FLOAT_EQ(font->GetAdvance(0), 11.0f);
  ASSERT_NE(font->GetOutline(1), nullptr);
  EXPECT_EQ(font->GetOutline(1)[0], mvec::kOpEnd);
  // Indices outside 0 to count-1 give zero metrics, a fit factor of 1 and no outline.
  for (int32_t index : {-1, 2}) {
    EXPECT_EQ(font->GetLeft(index), 0.0f);
    EXPECT_EQ(font->GetRight(index), 0.0f);
    EXPECT_EQ(font->GetAdvance(index), 0.0f);
    EXPECT_EQ(font->GetFitFactor(index), 1.0f);
    EXPECT_EQ(font->GetOutline(index), nullptr);
  }
  EXPECT_EQ(MakeFont({})->FindGlyph('A'), -1);
  // With no stroke data the font reports these defaults.
  EXPECT_FALSE(font->IsStroked());
  EXPECT_FLOAT_EQ(font->GetStrokeFactor(), 1.0f);
  EXPECT_FLOAT_EQ(font->GetCellFill(), 0.8f);
}

TEST_F(VectorFontTest, BrokenFilesGiveAnEmptyFontOrSilentGlyphsAndSayWhichFile) {
  // Two records: A with an empty outline, and W with a closed rectangle outline.
  const std::vector<uint8_t> good =
      BuildFontImage({Glyph('A', -1280, 0), TGlyphSpec{'W', 0, 0, -1280, 0, 0, TOutline().Rect(0, 0, 64, -64).End().bytes}});
  // Keeps only the first size bytes of the good image.
  auto truncated = [&good](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + size); };
  std::vector<uint8_t> badMagic = good;
  badMagic[3] = '3';
  std::vector<uint8_t> hugeCount = good;
  // A count of 65535 records, far more than the file's bytes can hold.
  hugeCount[4] = 0xFF;
  hugeCount[5] = 0xFF;

  struct TableCase {
    const char* what;
    std::vector<uint8_t> image;
  };
  // 12 + 18 + 5 keeps the header, the first record and five bytes of the second. Each of these
  // leaves a font with no glyphs and a log line naming the file.
  const TableCase tables[] = {
      {"wrong magic", badMagic},
      {"shorter than a header", truncated(7)},
      {"records past the end", truncated(12 + 18 + 5)},
      {"a count no file could hold", hugeCount},
  };
  for (const TableCase& c : tables) {
    auto font = MakeFont(c.image, "broken-table.mvec");
    EXPECT_EQ(font->GetGlyphCount(), 0) << c.what;
    EXPECT_EQ(font->FindGlyph('A'), -1) << c.what;
    EXPECT_NE(TakeLog().find("broken-table.mvec"), std::string::npos) << c.what;
  }

  struct OutlineCase {
    const char* what;
    std::vector<uint8_t> outline;
  };
  // Each outline is the file's last, so one without an end opcode runs out at the end of the
  // image. The damaged outline is replaced by a lone end opcode while its glyph stays, and the log
  // counts one damaged outline.
  const OutlineCase outlines[] = {
      {"no opcode", {mvec::kOpLayer, 0x42, mvec::kOpEnd}},
      {"no end", TOutline().Layer().Fill(1).Rect(0, 0, 10, 10).bytes},
      {"operands past the end", {mvec::kOpLayer, mvec::kOpCurve, 1, 0, 2}},
      {"eight layers", TOutline().Layer().Layer().Layer().Layer().Layer().Layer().Layer().Layer().End().bytes},
  };
  for (const OutlineCase& c : outlines) {
    std::vector<uint8_t> image = BuildFontImage({Glyph('A', -1280, 0), TGlyphSpec{'W', 0, 0, -1280, 0, 0, c.outline}});
    // The broken outline is the file's last, so it runs to the end.
    auto font = MakeFont(image, "broken-outline.mvec");
    ASSERT_EQ(font->GetGlyphCount(), 2) << c.what;
    EXPECT_EQ(font->GetOutline(1)[0], mvec::kOpEnd) << c.what;
    EXPECT_EQ(font->GetOutline(0)[0], mvec::kOpEnd) << c.what;
    const std::string log = TakeLog();
    EXPECT_NE(log.find("broken-outline.mvec: 1 glyph outlines are broken"), std::string::npos)
        << c.what << ": " << log;
  }

  std::vector<uint8_t> offsetOutside = good;
  // Byte 3 of the second record's offset field is its top byte, so 0x7F puts the offset far past
  // the image and the glyph's outline becomes a lone end opcode.
  offsetOutside[12 + 18 + mvec::kRecordOutline + 3] = 0x7F;
  auto font = MakeFont(offsetOutside, "far-offset.mvec");
  EXPECT_EQ(font->GetOutline(1)[0], mvec::kOpEnd);
  EXPECT_NE(TakeLog().find("far-offset.mvec"), std::string::npos);

  // Seven layers are the most a glyph may open.
  auto seven = MakeFont(BuildFontImage({TGlyphSpec{'A', 0, 0, 0, 0, 0,
      TOutline().Layer().Layer().Layer().Layer().Layer().Layer().Layer().Fill(1).Rect(0, 0, 9, 9).End().bytes}}));
  // Seven layers load intact, so the first byte is not the end opcode.
  EXPECT_NE(seven->GetOutline(0)[0], mvec::kOpEnd);
}

TEST_F(VectorFontTest, UnsortedRecordsAreLoggedAndKeptAsRead) {
  // Records b, a, c: FindGlyph still finds a at index 1, while the font keeps all three records in
  // the order read.
  auto font = MakeFont(BuildFontImage({Glyph('b', -100, 0), Glyph('a', -100, 0), Glyph('c', -100, 0)}),
                       "unsorted.mvec");
  EXPECT_EQ(font->GetGlyphCount(), 3);
  EXPECT_EQ(font->FindGlyph('a'), 1);
  EXPECT_EQ(font->FindGlyph('b'), -1);  // the search passes it by
  EXPECT_NE(TakeLog().find("unsorted.mvec: glyph records are not in code order"), std::string::npos);
}

// The fonts our converter made at build time, and the built-in one.
TEST_F(VectorFontTest, GeneratedFontsAreSoundAndComplete) {
  size_t builtInSize = 0;
  const uint8_t* builtIn = GetBuiltInFontImage(&builtInSize);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> images = {
      {"built-in", std::vector<uint8_t>(builtIn, builtIn + builtInSize)}};
  for (const char* name : {"default.mvec", "century", "lithos.mvec"}) {
    images.emplace_back(name, ReadFileBytes(std::string(TRELLIS_TEST_FONT_DIR) + "/" + name));
  }
  const uint32_t required[] = {' ', 'A', 'W', 'g', '~', 0xA0, 0xAD, 0xC5, 0xFF, 0x2013, 0x2014,
                               0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC};
  for (const auto& [name, image] : images) {
    ASSERT_GT(image.size(), 12u) << name;
    // Bytes 6 to 11 of every header must be zero.
    for (int i = 6; i < 12; ++i) EXPECT_EQ(image[size_t(i)], 0) << name;
    auto font = MakeFont(image, name.c_str());
    // Each font holds exactly 95 + 96 + 11 glyphs, and every code in required must be among them.
    EXPECT_EQ(font->GetGlyphCount(), 95 + 96 + 11) << name;
    for (uint32_t code : required) EXPECT_GE(font->FindGlyph(code), 0) << name << " " << code;
    for (int32_t i = 1; i < font->GetGlyphCount(); ++i) {
      // Reads each record's code straight from the image, a 12-byte header followed by 18-byte
      // records, to check that codes strictly increase.
      EXPECT_LT(mvec::ReadU32(image.data() + 12 + 18 * (i - 1)), mvec::ReadU32(image.data() + 12 + 18 * i));
    }
    // DejaVu's ascent and descent: 1493 and 483 font units of 2048 ('_' aside).
    EXPECT_NEAR(font->GetTop(), 1493.0f / 128.0f, 0.5f) << name;
    EXPECT_GT(font->GetBottom(), 2.5f) << name;
    EXPECT_LT(font->GetBottom(), 4.5f) << name;
  }
  // Loading all four images must log nothing at all.
  EXPECT_EQ(TakeLog(), "");
}

}  // namespace
}  // namespace TL50
