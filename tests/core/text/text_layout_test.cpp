// Text layout in the generated demo font: lines, runs, anchors and links.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/file/asset_map.h"
#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/text/text_graphic.h"
#include "core/text/vector_font.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/core/text/text_test_support.h"

namespace TL50 {
namespace {

// Asset path of the generated font that SetUp copies in; Make lays every text out in it.
constexpr char kFont[] = "fonts/default.mvec";
const TColor kBlack(0.0f, 0.0f, 0.0f, 1.0f);

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copies the demo font from the build's font folder into the test tree, then releases every
    // cached font so none loaded under another test's tree is reused.
    const std::vector<uint8_t> font = ReadFileBytes(std::string(TRELLIS_TEST_FONT_DIR) + "/default.mvec");
    tree.Write("assets/fonts/default.mvec", std::string(font.begin(), font.end()));
    BuildAssetMap();
    TFontCache::ReleaseAll();
  }
  // Releases fonts again so none outlive this test's temporary tree.
  void TearDown() override { TFontCache::ReleaseAll(); }

  // Lays text out in a box of the given width and a height of 200, in black and the demo font, at
  // size 20 unless told otherwise.
  static std::shared_ptr<TTextGraphic> Make(const char* text, int32_t width, int32_t flags = 0,
                                            int32_t size = 20) {
    return TTextGraphic::Create(text, width, 200, flags, kFont, size, kBlack);
  }
  // The characters of each line's runs, as index ranges "first-last".
  static std::vector<std::string> Ranges(const TTextGraphic& graphic) {
    std::vector<std::string> lines;
    for (const auto& line : graphic.GetLines()) {
      std::string ranges;
      for (const TTextRun& run : line->runs) {
        // Runs whose last is below first hold no characters and are skipped, but their line still
        // appears, as an empty string.
        if (run.last < run.first) continue;
        ranges += (ranges.empty() ? "" : ",") + std::to_string(run.first) + "-" + std::to_string(run.last);
      }
      lines.push_back(ranges);
    }
    return lines;
  }

  TFileTestTree tree;
};

TEST_F(TextLayoutTest, LinesAndRunsOfTheEdgeCases) {
  // Indices count tag text too: in one<br>two the tag takes 3 to 6, so the lines are 0-2 and 7-9.
  // <center>, 8 characters, starts a new, here empty, line and </center>, 9, ends it, leaving Body
  // at 22-25. A space where a line breaks belongs to neither line, a word wider than the box is
  // split, and dropped unknown tags leave a, b and c at 0, 7 and 18.
  const struct {
    const char* name;
    const char* text;
    int32_t width;
    int32_t flags;
    std::vector<std::string> ranges;
  } cases[] = {
      {"empty", "", 200, 0, {}},
      {"one break", "one<br>two", 200, 0, {"0-2", "7-9"}},
      {"centred title then body", "<center>Title</center>Body", 200, 0, {"", "8-12", "22-25"}},
      {"wrap at a space", "aaa bbb", 45, 0, {"0-2", "4-6"}},
      {"two spaces in the line", "aa bb cc dd", 60, 0, {"0-4", "6-10"}},
      {"a long word", "mmmmmmmm", 50, 0, {"0-2", "3-5", "6-7"}},
      {"no wrap", "aaa bbb ccc ddd eee", 30, kNoWrap, {"0-18"}},
      {"line feed", "ab\ncd", 200, 0, {"0-1", "3-4"}},
      {"escapes", "a\\<b>c\\ d", 200, 0, {"0-8"}},
      {"trailing backslash", "ab\\", 200, 0, {"0-2"}},
      {"unclosed tag", "a<b", 200, 0, {"0-2"}},
      {"unknown tag", "a<zork>b<qq x='1'>c", 200, 0, {"0-0,7-7,18-18"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto graphic = Make(c.text, c.width, c.flags);
    EXPECT_EQ(Ranges(*graphic), c.ranges);
  }
  // An unknown tag is dropped without effect (a name that merely starts
  // like a known one, such as "blink", is that tag).
  auto unknown = Make("a<zork>b", 200);
  for (const TTextRun& run : unknown->GetLines()[0]->runs) EXPECT_FALSE(run.bold);
  // With no text there are no lines, and the box reports zero left and zero height.
  auto empty = Make("", 100);
  EXPECT_EQ(empty->GetLineCount(), 0);
  EXPECT_EQ(empty->GetLeft(), 0);
  EXPECT_EQ(empty->GetTotalHeight(), 0);
}

TEST_F(TextLayoutTest, OneCharacterWiderThanTheBoxStaysAloneOnItsLine) {
  // At size 40 one W is wider than the 10-pixel box, yet each line still takes one character
  // rather than none.
  auto graphic = Make("WWW", 10, 0, 40);
  EXPECT_EQ(Ranges(*graphic), (std::vector<std::string>{"0-0", "1-1", "2-2"}));
}

TEST_F(TextLayoutTest, SoftHyphensShowOnlyWhereTheLineBreaks) {
  // "aaaa" + soft hyphen + "bbbb".
  const char* text = "aaaa\xC2\xAD" "bbbb";
  // In 60 pixels the line breaks at the soft hyphen, which then ends the first line at index 4.
  // Its two UTF-8 bytes count as one index, so bbbb is 5-8.
  auto wrapped = Make(text, 60);
  ASSERT_EQ(wrapped->GetLineCount(), 2);
  EXPECT_EQ(wrapped->GetLines()[0]->runs.back().last, 4);  // the hyphen ends the first line
  EXPECT_EQ(Ranges(*wrapped)[1], "5-8");
  // With room for everything the hyphen is not drawn, and the run skips index 4.
  auto fitting = Make(text, 400);
  EXPECT_EQ(Ranges(*fitting), (std::vector<std::string>{"0-3,5-8"}));
}

TEST_F(TextLayoutTest, AlignmentAnchorsAndVerticalPlacement) {
  // Centred both ways, each line is anchored at the middle of the 200-wide box and the longer line
  // starts further left of it. The top is half the 200 height, and the block moves up by half its
  // total of two 20-pixel lines.
  auto centred = Make("ab<br>abcdef", 200, kHAlignCenter | kVAlignCenter);
  ASSERT_EQ(centred->GetLineCount(), 2);
  for (const auto& line : centred->GetLines()) EXPECT_EQ(line->xAnchor, 100);
  EXPECT_LT(centred->GetLines()[1]->xOffset, centred->GetLines()[0]->xOffset);
  EXPECT_EQ(centred->GetTop(), 100);
  EXPECT_FLOAT_EQ(centred->GetVerticalOffset(), -centred->GetTotalHeight() / 2.0f);
  EXPECT_EQ(centred->GetTotalHeight(), 40);

  auto right = Make("ab", 200, kHAlignRight | kVAlignBottom);
  // Right alignment anchors at the last pixel, 199 of 0 to 199, and bottom alignment puts the top
  // at the box's full height.
  EXPECT_EQ(right->GetLines()[0]->xAnchor, 199);
  EXPECT_EQ(right->GetTop(), 200);

  auto title = Make("<center>Title</center>Body", 200);
  // The centre tag affects only its own line; Body goes back to the left anchor.
  EXPECT_EQ(title->GetLines()[1]->xAnchor, 100);
  EXPECT_EQ(title->GetLines()[2]->xAnchor, 0);
}

TEST_F(TextLayoutTest, StylesFromTags) {
  // An eight-digit colour carries alpha in its last byte, so 80 hex is 128 of 255; the six-digit
  // form with # is opaque.
  auto graphic = Make("<font color='FF000080'>a</font><font color=\"#FF0000\" size='30'>b</font>"
                      "<b><i><u>c</u></i></b><outline color='00FF00' track='wide' size='3'>d</outline>",
                      400);
  ASSERT_EQ(graphic->GetLineCount(), 1);
  std::vector<const TTextRun*> runs;
  for (const TTextRun& run : graphic->GetLines()[0]->runs) {
    if (run.last >= run.first) runs.push_back(&run);
  }
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_NEAR(runs[0]->colour.r, 1.0f, 0.01f);
  EXPECT_NEAR(runs[0]->colour.a, 128.0f / 255.0f, 0.01f);
  EXPECT_NEAR(runs[1]->colour.a, 1.0f, 0.01f);
  EXPECT_EQ(runs[1]->size, 30);
  // The line is as tall as its largest run, 30, plus twice the outline size of 3.
  EXPECT_EQ(graphic->GetLines()[0]->height, 30 + 2 * 3);
  EXPECT_TRUE(runs[2]->bold && runs[2]->italic && runs[2]->underline);
  // track='wide' gives a tracking of 1.
  EXPECT_EQ(runs[3]->tracking, 1);
  EXPECT_FLOAT_EQ(runs[3]->outlineSize, 3.0f);
  EXPECT_NEAR(runs[3]->outlineColour.g, 1.0f, 0.01f);
}

// A script may give any whole number as a text's size: sizes past the
// largest a markup tag takes lay out at that largest, as a tag's do.
TEST_F(TextLayoutTest, SizesPastTheLargestLayOutAtIt) {
  // Every size here, up to INT32_MAX, lays out one line whose run has size 100000.
  for (int32_t size : {100000, 2000000, INT32_MAX}) {
    auto graphic = Make("a", 400, 0, size);
    ASSERT_EQ(graphic->GetLineCount(), 1) << size;
    EXPECT_EQ(graphic->GetLines()[0]->runs.front().size, 100000) << size;
  }
}

TEST_F(TextLayoutTest, StacksHoldAgainstTooManyPushesAndPops) {
  // 40 pushes of each stack, of which 31 fit above the base entry: 31 pops
  // bring the alignment back to the graphic's own, and further pops stay
  // there.
  std::string text;
  for (int i = 0; i < 40; ++i) text += "<font size='12'><right>";
  const size_t right = text.size();
  text += "x";
  for (int i = 0; i < 31; ++i) text += "</font></right>";
  const size_t left = text.size();
  text += "y";
  for (int i = 0; i < 19; ++i) text += "</font></right>";
  // Adding 8 skips the <center> tag, so this is the index of z.
  const size_t centred = text.size() + 8;
  text += "<center>z</center>";
  // A tag's text is cut after 128 characters; the rest is read as text.
  const size_t longTag = text.size();
  text += "<" + std::string(200, 'q') + ">";
  auto graphic = Make(text.c_str(), 100);

  int32_t deepest = 0;
  std::map<size_t, int32_t> anchors;  // character -> its line's anchor
  int32_t firstAfterTag = -1, lastCharacter = -1;
  for (const auto& line : graphic->GetLines()) {
    for (const TTextRun& run : line->runs) {
      deepest = std::max(deepest, run.styleDepth);
      if (run.last < run.first) continue;
      // Records the line anchor under x, y and z in the 100-wide box: 99 right-aligned, 0 at the
      // base alignment and 50 centred.
      for (size_t c : {right, left, centred}) {
        if (run.first <= int32_t(c) && int32_t(c) <= run.last) anchors[c] = line->xAnchor;
      }
      if (firstAfterTag < 0 && run.first > int32_t(longTag)) firstAfterTag = run.first;
      lastCharacter = std::max(lastCharacter, run.last);
    }
  }
  // Pushes past the stack's room stop raising the depth, so no run goes beyond its deepest slot.
  EXPECT_EQ(deepest, TMarkupState::kDepth - 1);
  EXPECT_EQ(anchors[right], 99);
  EXPECT_EQ(anchors[left], 0);
  EXPECT_EQ(anchors[centred], 50);
  // The < at longTag is followed by 128 tag characters, so the first visible character comes right
  // after them.
  EXPECT_EQ(firstAfterTag, int32_t(longTag) + 1 + 128);
  // The rest of the q's and the closing > are laid out as text, up to the last index.
  EXPECT_EQ(lastCharacter, int32_t(text.size()) - 1);
}

TEST_F(TextLayoutTest, LinksAreFoundUnderThePointAndHovered) {
  auto graphic = Make("<a id='go' color='00FF00'>Go</a> away", 200);
  const TTextLine& line = *graphic->GetLines()[0];
  const TTextRun& link = line.runs[1];  // after the empty run before the tag
  ASSERT_EQ(link.linkId, TString("go"));
  // The run's middle, moved by the line's anchor and offset, is a point over the link in the
  // graphic's own coordinates; y 5 is inside the 20-pixel line and y 50 is below it.
  const int32_t x = line.xAnchor + (link.xStart + link.xEnd) / 2 + int32_t(line.xOffset);
  EXPECT_EQ(graphic->GetLinkAt(TPoint(x, 5)), TString("go"));
  EXPECT_EQ(graphic->GetLinkAt(TPoint(x, 50)), TString());
  // Near the end of "away", which lies outside the link, there is no link.
  EXPECT_EQ(graphic->GetLinkAt(TPoint(line.runs.back().xEnd - 2, 5)), TString());
  // UpdateHoverLink returns true only when the hovered link changes: on entering go, not when
  // staying on it at x + 1, and again on leaving at y 50.
  EXPECT_TRUE(graphic->UpdateHoverLink(TPoint(x, 5)));
  EXPECT_FALSE(graphic->UpdateHoverLink(TPoint(x + 1, 5)));
  EXPECT_EQ(graphic->GetHoveredLink(), TString("go"));
  EXPECT_TRUE(graphic->UpdateHoverLink(TPoint(x, 50)));
}

TEST_F(TextLayoutTest, MissingAndHeightlessFontsFallBack) {
  // A font whose only glyph sits on the baseline has no height.
  const std::vector<uint8_t> flat = BuildFontImage({{'a', 0, 128, 0, 0, 128, {}}});
  tree.Write("assets/fonts/flat.mvec", std::string(flat.begin(), flat.end()));
  BuildAssetMap();
  TFontCache& cache = TFontCache::GetInstance();
  // flat.mvec loads but has no height, so it falls back to the demo font just as a missing file
  // does. Asking twice logs only once, so that result is kept. An empty name gives the built-in
  // font.
  TVectorFont* fallback = cache.GetFont(kFont);
  EXPECT_EQ(cache.GetFont("fonts/missing.mvec"), fallback);
  EXPECT_EQ(cache.GetFont("fonts/flat.mvec"), fallback);
  EXPECT_EQ(cache.GetFont("fonts/flat.mvec"), fallback);
  EXPECT_EQ(tree.CountLogLines("fonts/flat.mvec has no height"), 1);
  TVectorFont* builtIn = cache.GetFont("");
  ASSERT_NE(builtIn, nullptr);
  EXPECT_GT(builtIn->GetTop(), 0.0f);

  // A size of 0 takes no space.
  auto graphic = Make("abc def", 100, 0, 0);
  ASSERT_EQ(graphic->GetLineCount(), 1);
  EXPECT_EQ(graphic->GetLines()[0]->height, 0);
}

TEST_F(TextLayoutTest, DrawingPutsInkInsideTheBoxAndNothingAtScaleZero) {
  // Creates the rasteriser singleton that DrawIntoPixels uses; DestroyInstance at the end frees it
  // for later tests.
  THvMiniVecDraw::GetUncalibratedInstance();
  auto graphic = Make("<b>Bold</b> <i>it</i> <u>under</u><cursor>\t<outline size='2'>o</outline>", 300);
  graphic->SetReplaceMode(true);
  TCanvas canvas(320, 60);
  // Drawn at scale 1 into a 320 by 60 canvas, some alpha must land.
  graphic->DrawIntoPixels(0.0f, 0.0f, 60, 1.0f, 1.0f, canvas.Pixels());
  EXPECT_GT(canvas.TotalAlpha(), 0);
  TCanvas none(320, 60);
  // Zero, negative and infinite scales each draw nothing, so this canvas stays transparent.
  for (float scale : {0.0f, -1.0f, std::numeric_limits<float>::infinity()}) {
    graphic->DrawIntoPixels(0.0f, 0.0f, 60, scale, 1.0f, none.Pixels());
  }
  EXPECT_EQ(none.TotalAlpha(), 0);
  THvMiniVecDraw::DestroyInstance();
}

}  // namespace
}  // namespace TL50
