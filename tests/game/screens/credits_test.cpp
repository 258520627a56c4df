// The credits screen: the file's lines in the three column texts, the
// scroll on the platform timer, the end notice, and bad files.
#include "game/screens/credits.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/text/text_graphic.h"
#include "game/screens/credits_file.h"
#include "tests/core/window/window_test_support.h"

namespace TL50 {
namespace {

class CreditsTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    MakeScript();
    script_->RegisterWindowType("CreditsWindow", &TCredits::Create);
    dialog_ = Push("creditswindow", TRect(0, 0, 640, 480));
  }
  // Fonts and the vector-draw singleton are released only after the fixture has torn down its
  // windows.
  void TearDown() override {
    WindowFixture::TearDown();
    TFontCache::ReleaseAll();
    THvMiniVecDraw::DestroyInstance();
  }

  TCredits* Make(const std::string& fields) {
    // The roll is 48 high, which with font size 16 puts 48 / 16 = 3 empty lines after the credits.
    Run("MakeDialog{ CreditsWindow{ name = 'roll', w = 640, h = 48, " + fields + " } }");
    return WindowCast<TCredits>(dialog_->FindWindow("roll", 1));
  }
  // The draw at a time after the first draw (made at the fixture's start).
  float DrawAt(TCredits* credits, uint32_t elapsed) {
    // The clock is set, not advanced, so each draw sees exactly kStart plus elapsed.
    time_.Set(kStart + elapsed);
    credits->Draw();
    return credits->GetScrollOffset();
  }
  int EndNotices() {
    // Counts the messages named after the roll in the script's message queue; each end notice adds
    // one.
    Run("gEnds = 0 for _, m in ipairs(gMessageQueue) do if m.name == 'CreditsWindow:roll' then gEnds = gEnds + 1 end end");
    return std::stoi(Global("gEnds"));
  }

  // A nonzero start shows that the scroll is timed from the first draw, not from clock zero.
  static constexpr uint32_t kStart = 10000;
  TModalWindow* dialog_ = nullptr;
};

TEST_F(CreditsTest, TheFileFillsTheThreeColumns) {
  const std::string longLine(2000, 'x');
  // The tab-led header is trimmed of its spaces and trailing bytes, the 2000-character line is
  // split into 1023 and 977, a bracket span opened in the left half closes in the right along with
  // a stray ']', and a line starting with a bar fills only the right column.
  AddFile("credits.txt", "[Header]\nA|B\n|Right only\n \tSpaced header \xEF\xBB\xBF\r\n" + longLine +
                             "\nopen [half|and] close]\nLast|Line");
  TCredits* credits = Make("file = 'credits.txt', headercolor = { 1, 0.5, 0, 1 }");
  ASSERT_NE(credits, nullptr);
  // Each channel is scaled by 255 and cut down: 0.5 gives 127.5, written 7f.
  EXPECT_STREQ(credits->GetHeaderColour().CStr(), "ff7f00ff");
  // Window height 48 / font size 16: three empty lines follow the credits.
  const std::string span = "<font color='ff7f00ff'>";
  const std::string left = "\n\nA\n\n\n\n\nopen " + span + "half\nLast\n\n\n\n";
  const std::string right = "\n\nB\nRight only\n\n\n\nand</font> close</font>\nLine\n\n\n\n";
  const std::string header = "\n" + span + "Header</font>\n\n\nSpaced header\n" + std::string(1023, 'x') + "\n" +
                             std::string(977, 'x') + "\n\n\n\n\n\n";
  // Each column holds its text twice over.
  EXPECT_EQ(credits->GetLeftColumn()->GetText().CStr(), left + left);
  EXPECT_EQ(credits->GetRightColumn()->GetText().CStr(), right + right);
  EXPECT_EQ(credits->GetHeaderColumn()->GetText().CStr(), header + header);
  TRect bounds;
  credits->GetLeftColumn()->GetBounds(&bounds, 1.0f);
  EXPECT_GT(credits->GetScrollDistance(), 0);
  // The distance is half the doubled column's height, that is, one copy of the credits.
  EXPECT_EQ(credits->GetScrollDistance(), bounds.bottom / 2);
}

TEST_F(CreditsTest, ScrollFollowsThePlatformTimer) {
  AddFile("credits.txt", "[Team]\nA|B\nC|D\n");
  time_.Set(kStart);
  TCredits* credits = Make("file = 'credits.txt', time = 60000, intropause = 3000");
  ASSERT_NE(credits, nullptr);
  const double distance = credits->GetScrollDistance();
  struct {
    uint32_t elapsed;
    double y;
  } const cases[] = {
      {0, 0.0},     {2999, 0.0},  {3000, 0.0}, {18000, distance / 4}, {33000, distance / 2},
      {62999, 59999.0 * distance / 60000}, {63000, 0.0}, {93000, distance / 2},
  };
  // With a 3000 ms intro pause and a 60000 ms pass, the roll at 18000 ms is 15000 ms in, a quarter
  // of the distance; at 63000 ms it wraps back to 0, and at 93000 ms it is halfway again.
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(DrawAt(credits, c.elapsed), float(c.y)) << c.elapsed;
  }
  EXPECT_EQ(EndNotices(), 0) << "a looping roll never ends";
}

TEST_F(CreditsTest, ARollThatDoesNotLoopRaisesOnEndPastHalfAPass) {
  AddFile("credits.txt", "[Team]\nA|B\nC|D\n");
  time_.Set(kStart);
  Run("function RollEnded() end");
  TCredits* credits = Make("file = 'credits.txt', time = 10000, loop = false, yoffset = 4, onend = RollEnded");
  ASSERT_NE(credits, nullptr);
  const double distance = credits->GetScrollDistance();
  // The end lies at half the distance plus the 4 pixel offset; taking y to grow by distance /
  // 10000 per ms, 'before' is the last whole ms at or under that point.
  const double limit = credits->GetScrollDistance() / 2 + 4.0;
  const uint32_t before = uint32_t(limit * 10000 / distance);
  DrawAt(credits, 0);
  DrawAt(credits, before);
  EXPECT_EQ(EndNotices(), 0);
  DrawAt(credits, before + 2);
  DrawAt(credits, before + 20);
  EXPECT_EQ(EndNotices(), 2) << "every draw past the end raises it";
  // Each notice also queues one command.
  Run("gCommands = #gCommandQueue");
  EXPECT_EQ(Global("gCommands"), "2");
}

TEST(CreditsEndTest, TheEndLiesHalfAPassPlusTheOffsetIn) {
  // A scroll distance of 2000 with the default offset of 100 ends past 1100.
  struct {
    float y;
    bool past;
  } const cases[] = {{0.0f, false}, {1099.9f, false}, {1100.0f, false}, {1100.1f, true}, {1999.0f, true}};
  // The end is half the distance plus the offset, 1000 + 100 = 1100, and only a y above it counts.
  for (const auto& c : cases) EXPECT_EQ(TCredits::IsPastEnd(2000, 100.0, c.y), c.past) << c.y;
  EXPECT_TRUE(TCredits::IsPastEnd(2001, 100.0, 1100.5f)) << "half the distance rounds down";
}

TEST_F(CreditsTest, WithoutAPassTimeTheRollStandsStill) {
  AddFile("credits.txt", "A|B\n");
  time_.Set(kStart);
  Run("function RollEnded() end");
  TCredits* credits = Make("file = 'credits.txt', loop = false, onend = RollEnded");
  ASSERT_NE(credits, nullptr);
  // With no pass time, the offset stays 0 however long the roll runs.
  for (uint32_t elapsed : {0u, 1000u, 100000u}) EXPECT_EQ(DrawAt(credits, elapsed), 0.0f);
  EXPECT_EQ(EndNotices(), 0);
}

TEST_F(CreditsTest, AMissingFileScrollsEmptyLines) {
  time_.Set(kStart);
  TCredits* credits = Make("file = 'nothing.txt', time = 1000, fontsize = 0, loop = false, onend = 'RollEnded'");
  ASSERT_NE(credits, nullptr);
  // Four newlines, 1 + 48 / 16, so the line count uses a font size of 16 even though fontsize is
  // 0.
  const std::string empty(1 + 48 / 16, '\n');
  EXPECT_EQ(credits->GetLeftColumn()->GetText().CStr(), empty + empty);
  EXPECT_EQ(credits->GetHeaderColumn()->GetText().CStr(), empty + empty);
  DrawAt(credits, 500);
  DrawAt(credits, 999);
  // 999 ms into a 1000 ms pass has not reached the end, so no notice is raised, and the string
  // given as onend is logged as not a function.
  EXPECT_EQ(EndNotices(), 0);
  const std::string log = TakeLog();
  EXPECT_NE(log.find("nothing.txt"), std::string::npos) << log;
  EXPECT_NE(log.find("font size 0"), std::string::npos) << log;
  EXPECT_NE(log.find("\"onend\" is not a function"), std::string::npos) << log;
}

// A piece with no bar goes to the header, the first bar splits left from right, each '[' opens and
// each ']' closes a span in the file's colour, and an empty piece still adds one line to each
// column.
TEST(CreditsFileTest, PiecesAreTrimmedAndSplitAtTheFirstBar) {
  struct {
    const char* piece;
    const char* left;
    const char* right;
    const char* header;
  } const cases[] = {
      {"Title\n", "\n\n", "\n\n", "\nTitle\n"},
      {"  a b \t\r\n", "\n\n", "\n\n", "\na b\n"},
      {"x|y|z", "\nx\n", "\ny|z\n", "\n\n"},
      {"\t l | r \xEF\xBB\xBF \n", "\nl\n", "\nr\n", "\n\n"},
      {"[a]]b[", "\n\n", "\n\n", "\n<font color='00000000'>a</font></font>b<font color='00000000'>\n"},
      {"", "\n\n", "\n\n", "\n\n"},
  };
  for (const auto& c : cases) {
    TCreditsFile file("00000000");
    file.AddPiece(c.piece, std::string(c.piece).size());
    EXPECT_STREQ(file.GetLeft().CStr(), c.left) << c.piece;
    EXPECT_STREQ(file.GetRight().CStr(), c.right) << c.piece;
    EXPECT_STREQ(file.GetHeader().CStr(), c.header) << c.piece;
  }
  // 0.999 × 255 = 254.7 is cut to fe; values below 0 or above 1 clamp to 00 and ff.
  EXPECT_STREQ(TCreditsFile::ColourText(1.0f, 0.0f, 0.999f, 0.5f).CStr(), "ff00fe7f");
  EXPECT_STREQ(TCreditsFile::ColourText(-1.0f, 2.0f, 0.0f, 1.0f).CStr(), "00ff00ff");
}

}  // namespace
}  // namespace TL50
