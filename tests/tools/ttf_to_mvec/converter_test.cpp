/*
 * Tests of the TTF-to-mvec converter at three levels. SplitFillLayers is fed hand-built FreeType
 * outlines and must sort their contours into fill layers. BuildFontImage's byte layout is checked
 * field by field. The built converter is run as a process, and its output must match a stored
 * font, with set exit codes for bad input.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/ttf_to_mvec/fill_layers.h"
#include "tools/ttf_to_mvec/mvec_writer.h"

namespace ttf_to_mvec {
namespace {

// An outline of closed polygons (on-curve points only), font units.
class TPolygonOutline {
 public:
  // Each call adds one contour. FreeType's contours array holds the index of each contour's last
  // point, so the end is the point count minus one.
  TPolygonOutline& Polygon(std::vector<std::pair<long, long>> points) {
    for (const auto& [x, y] : points) {
      mPoints.push_back(FT_Vector{x, y});
      mTags.push_back(FT_CURVE_TAG_ON);
    }
    mEnds.push_back(short(mPoints.size() - 1));
    return *this;
  }
  // Clockwise in y-up coordinates, as TrueType draws outer contours.
  TPolygonOutline& Outer(long x0, long y0, long x1, long y1) {
    // Up, right, then down: clockwise with y pointing up. Hole walks the same corners the other
    // way round.
    return Polygon({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
  }
  TPolygonOutline& Hole(long x0, long y0, long x1, long y1) {
    return Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
  }
  // The outline points into this object's vectors, so it is usable only while the object lives and
  // gets no more polygons.
  FT_Outline Get() {
    FT_Outline outline = {};
    outline.n_contours = short(mEnds.size());
    outline.n_points = short(mPoints.size());
    outline.points = mPoints.data();
    outline.tags = mTags.data();
    outline.contours = mEnds.data();
    return outline;
  }

 private:
  std::vector<FT_Vector> mPoints;
  std::vector<char> mTags;
  std::vector<short> mEnds;
};

class FillLayersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&library), 0); }
  void TearDown() override { FT_Done_FreeType(library); }
  FT_Library library = nullptr;
};

// Each case lists the contour indices of every layer. The report must be empty exactly when a
// single layer is enough, as for the ring and for two separate squares.
TEST_F(FillLayersTest, OverlappingContourGroupsGoToLayersOfTheirOwn) {
  struct Case {
    const char* what;
    TPolygonOutline outline;
    std::vector<std::vector<int>> layers;
  };
  std::vector<Case> cases;
  cases.push_back({"a ring: one layer", TPolygonOutline().Outer(0, 0, 1000, 1000).Hole(300, 300, 700, 700), {{0, 1}}});
  cases.push_back({"two apart: one layer", TPolygonOutline().Outer(0, 0, 400, 400).Outer(600, 0, 1000, 400), {{0, 1}}});
  cases.push_back({"an accent over its letter", TPolygonOutline().Outer(0, 0, 1000, 1000).Outer(400, 900, 600, 1300),
                   {{0}, {1}}});
  cases.push_back({"a ring under a bar through its hole",
                   TPolygonOutline().Outer(0, 0, 1000, 1000).Hole(300, 300, 700, 700).Outer(-200, 450, 1200, 550),
                   {{0, 1}, {2}}});
  for (Case& c : cases) {
    std::vector<std::vector<int>> layers;
    std::string report;
    FT_Outline outline = c.outline.Get();
    EXPECT_TRUE(SplitFillLayers(library, outline, 2048, &layers, &report)) << c.what << ": " << report;
    EXPECT_EQ(layers, c.layers) << c.what;
    EXPECT_EQ(report.empty(), c.layers.size() == 1) << c.what << ": " << report;
  }

  // Eight squares over one another need more layers than a glyph may open.
  TPolygonOutline stack;
  // Each square starts 10 units right of the one before and is 500 wide, so all eight overlap one
  // another.
  for (long i = 0; i < 8; ++i) stack.Outer(i * 10, 0, i * 10 + 500, 500);
  std::vector<std::vector<int>> layers;
  std::string report;
  FT_Outline outline = stack.Get();
  EXPECT_FALSE(SplitFillLayers(library, outline, 2048, &layers, &report));
  EXPECT_NE(report.find("too many layers"), std::string::npos) << report;
}

TEST(MvecWriterTest, StoredValuesAndTheFileLayout) {
  // The expectations show values scaled to 2048 units per em: 1 of 1000 becomes 2, -3 becomes -6
  // and 1000 becomes 2048, while values already in 2048 units stay as they are.
  EXPECT_EQ(StoredValue(1493, 2048), 1493);
  EXPECT_EQ(StoredValue(1, 1000), 2);
  EXPECT_EQ(StoredValue(-3, 1000), -6);
  EXPECT_EQ(StoredValue(1000, 1000), 2048);

  TGlyph space;
  space.code = ' ';
  space.advance = 651;
  space.layers = {{}};
  TGlyph bar;
  bar.code = '|';
  bar.xMin = 100;
  bar.xMax = 200;
  bar.yMin = -400;
  bar.yMax = 1500;
  bar.advance = 300;
  bar.contours = {TContour{{100, -400}, {TSegment{false, {}, {200, -400}}, TSegment{true, {250, 500}, {200, 1500}},
                                          TSegment{false, {}, {100, -400}}}}};
  bar.layers = {{0}};
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(BuildFontImage({space, bar}, 2048, &image, &error)) << error;
  const std::vector<uint8_t> header = {'M', 'V', 'C', '4', 2, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 12), header);
  // Reads a signed 16-bit little-endian value.
  auto i16 = [&image](size_t at) { return int16_t(image[at] | (image[at + 1] << 8)); };
  // The bar's record comes second, after the 12-byte header and the space's 18-byte record; its
  // outline offset lies at bytes 14 and 15.
  const size_t record = 12 + 18;
  EXPECT_EQ(image[record], '|');
  EXPECT_EQ(i16(record + 4), 100);
  EXPECT_EQ(i16(record + 6), 200);
  EXPECT_EQ(i16(record + 8), -1500);  // top = -yMax
  EXPECT_EQ(i16(record + 10), 400);   // bottom = -yMin
  EXPECT_EQ(i16(record + 12), 300);
  const size_t outline = image[record + 14] | (image[record + 15] << 8);
  const std::vector<uint8_t> program = {1, 2, 1,               // layer, fill 1
                                        4, 100, 0, 0x90, 1,    // move (100, 400)
                                        5, 200, 0, 0x90, 1,    // line (200, 400)
                                        6, 250, 0, 0x0C, 0xFE, 200, 0, 0x24, 0xFA,  // curve to (200, -1500)
                                        5, 100, 0, 0x90, 1,    // line back
                                        8};
  EXPECT_EQ(std::vector<uint8_t>(image.begin() + long(outline), image.end()), program);
  // The space: a layer, its fill, and the end.
  const size_t spaceOutline = image[12 + 14] | (image[12 + 15] << 8);
  EXPECT_EQ(std::vector<uint8_t>(image.begin() + long(spaceOutline), image.begin() + long(spaceOutline) + 4),
            (std::vector<uint8_t>{1, 2, 1, 8}));

  // A yMax of 40000 no longer fits a 16-bit field, so the build fails, and the error names the
  // glyph by its code point.
  bar.yMax = 40000;
  EXPECT_FALSE(BuildFontImage({bar}, 2048, &image, &error));
  EXPECT_NE(error.find("U+007C"), std::string::npos) << error;
}

int RunConverter(const std::string& arguments) {
  // The output is discarded. The result is the exit code, or -1 when the process did not exit
  // normally.
  const std::string command = std::string(TRELLIS_TTF_TO_MVEC) + " " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ConverterTest, ConvertsTheSameWayEachTimeAndRefusesWhatIsNoFont) {
  // The process id keeps the output path apart from other runs of this test.
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("converter_test_" + std::to_string(::getpid()) + ".mvec");
  ASSERT_EQ(RunConverter(std::string(TRELLIS_TEST_TTF_DIR) + "/DejaVuSans.ttf " + out.string()), 0);
  auto read = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // The converter output must equal the stored default.mvec byte for byte.
  EXPECT_EQ(read(out), read(std::string(TRELLIS_TEST_FONT_DIR) + "/default.mvec"));
  std::filesystem::remove(out);

  // Input that is not a font and a missing file both give exit code 1, and neither failure may
  // leave an output file; a lone argument gives 2.
  EXPECT_EQ(RunConverter("/proc/self/status " + out.string()), 1);
  EXPECT_EQ(RunConverter(std::string(TRELLIS_TEST_TTF_DIR) + "/missing.ttf " + out.string()), 1);
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(RunConverter("only-one-argument"), 2);
}

}  // namespace
}  // namespace ttf_to_mvec
