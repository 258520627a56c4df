// The cross-sell window: entries filled from the description and the rest
// hidden, link colours and texts, the links each index opens, and the
// buttons' re-centring, in the window script.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/online/xsell_window.h"
#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/window/text.h"
#include "tests/core/window/widget_test_support.h"

namespace TL50 {
namespace {

// A game entry of the description.
std::string Game(const std::string& description, const std::string& linkText, const std::string& colour,
                 const std::string& link) {
  // Values go into the attribute text unchanged, in the order description, linktext, color, link,
  // forming one self-closing gameinfo element.
  return "<gameinfo description=\"" + description + "\" linktext=\"" + linkText + "\" color=\"" + colour +
         "\" link=\"" + link + "\"/>";
}

// Entries are numbered from 1, so entry i has description "Game i", no link text or colour, and a
// link ending in /i. The link tests depend on that numbering.
std::string Games(int count) {
  std::string games;
  for (int i = 1; i <= count; ++i) {
    games += Game("Game " + std::to_string(i), "", "", "https://example.org/" + std::to_string(i));
  }
  return games;
}

class XSellWindowTest : public WidgetFixture {
 protected:
  void TearDown() override {
    // The fixture's own teardown runs first, then the shared font cache and vector-draw instance
    // are released, so neither carries into the next test.
    WidgetFixture::TearDown();
    TFontCache::ReleaseAll();
    THvMiniVecDraw::DestroyInstance();
  }

  // The screen: the cross-sell window at (10, 20) with its eight texts and
  // buttons, the centre texts and the logos.
  TXSellWindow* Open(const std::string& style = "") {
    std::string children;
    // For i from 1 to 8, descrip i sits at y = 40i and xsellbutton i at (100, 40i + 10). Button 1,
    // for example, is 40 by 20 at (100, 50) and button 8 is at (100, 330).
    for (int i = 1; i <= 8; ++i) {
      const std::string n = std::to_string(i);
      children += "Text{ name = 'descrip" + n + "', y = " + std::to_string(i * 40) + ", w = 300, h = 30 },";
      children += "Window{ name = 'xsellbutton" + n + "', x = 100, y = " + std::to_string(i * 40 + 10) +
                  ", w = 40, h = 20 },";
    }
    children += "Text{ name = 'centertext1', w = 300, h = 30 }, Text{ name = 'centertext2', w = 300, h = 30 },";
    for (const char* name : {"sitelogo", "halvornlogo", "gamesite"}) {
      children += std::string("Window{ name = '") + name + "', x = 400, y = 300, w = 60, h = 30 },";
    }
    // style is spliced in right after the geometry and before the children, so callers end it with
    // ", ".
    return Build<TXSellWindow>("XSellWindow{ name = 'xsell', x = 10, y = 20, w = 600, h = 400, " + style + children +
                                   "}",
                               "xsell");
  }
  std::string Label(const char* name) {
    TText* text = WindowCast<TText>(dialog_->FindWindow(name, -1));
    // A name that is missing or not a TText gives "(no text)", so the comparison fails instead of
    // dereferencing null.
    return text != nullptr ? text->GetLabel().CStr() : "(no text)";
  }
  // The FindWindow result is used without a check, so only names that Open creates are passed.
  bool Visible(const std::string& name) { return (dialog_->FindWindow(name.c_str(), -1)->GetFlags() & kWindowVisible) != 0; }
  std::pair<int32_t, int32_t> Place(const char* name) {
    const TRect rect = dialog_->FindWindow(name, -1)->GetRect();
    return {rect.left, rect.top};
  }
};

TEST_F(XSellWindowTest, EntriesFillTheirTextsAndTheRestIsHidden) {
  AddFile("xsell/xsell.xml",
          "<xsell>" + Game("Alpha", "Play Alpha", "ff0000", "https://example.org/alpha") +
              Game("Beta", "", "", "https://example.org/beta") + Game("Gamma", "More", "12345", "https://example.org/gamma") +
              "<centertext text1=\"More games\" text2=\"from us\"/></xsell>");
  TXSellWindow* window = Open();
  ASSERT_NE(window, nullptr);
  // With no config in the style, the window uses xsell/xsell.xml, the file added just above.
  EXPECT_EQ(window->GetConfigName(), TString("xsell/xsell.xml"));
  Run("SetupXSell()");
  // Link text is wrapped in underline, font and anchor markup, and the anchor id is that entry's
  // button name. Entry 1 keeps its six-digit colour.
  EXPECT_EQ(Label("descrip1"), "Alpha <u><font color=\"ff0000\"><a id='xsellbutton1'>Play Alpha</a></font></u>");
  // An empty link text leaves the plain description with no markup around it.
  EXPECT_EQ(Label("descrip2"), "Beta");
  // "12345" has five digits, so the fallback colour 003cff is used instead.
  EXPECT_EQ(Label("descrip3"), "Gamma <u><font color=\"003cff\"><a id='xsellbutton3'>More</a></font></u>");
  EXPECT_EQ(Label("centertext1"), "More games");
  EXPECT_EQ(Label("centertext2"), "from us");
  // Three entries show descrip and button 1 to 3, and slots 4 to 8 are hidden.
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(Visible("descrip" + std::to_string(i)), i <= 3) << i;
    EXPECT_EQ(Visible("xsellbutton" + std::to_string(i)), i <= 3) << i;
  }
  // Without a site link its button goes.
  EXPECT_FALSE(Visible("gamesite"));
  EXPECT_TRUE(Visible("sitelogo"));
  // Indexes are 1-based: 2 gives the second entry, Beta.
  EXPECT_EQ(window->GetGameLink(2), TString("https://example.org/beta"));
}

TEST_F(XSellWindowTest, ColoursOfAnyOtherLengthFallBack) {
  const struct {
    const char* colour;
    const char* used;
  } kCases[] = {{"ff0000", "ff0000"}, {"", "003cff"}, {"12345", "003cff"}, {"1234567", "003cff"}};
  std::string games;
  for (const auto& c : kCases) games += Game("G", "L", c.colour, "https://example.org/");
  AddFile("xsell/xsell.xml", "<xsell>" + games + "</xsell>");
  Open();
  Run("SetupXSell()");
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const std::string label = Label(("descrip" + std::to_string(i + 1)).c_str());
    EXPECT_NE(label.find(std::string("color=\"") + kCases[i].used + "\""), std::string::npos) << label;
  }
}

TEST_F(XSellWindowTest, EachIndexOpensItsLink) {
  struct Case {
    int entries;
    bool siteLink;
    // What indexes 0, 1, 7 and 8 open.
    const char* opens[4];
  };
  // Index 0 and index 8 open the site link when there is one, and otherwise the eighth entry's
  // link. Indexes 1 to 7 open their own entries.
  const Case kCases[] = {
      {8, true, {"https://example.org/site", "https://example.org/1", "https://example.org/7", "https://example.org/site"}},
      {8, false, {"https://example.org/8", "https://example.org/1", "https://example.org/7", "https://example.org/8"}},
      // Entries past the eighth are left out (logged).
      {10, false, {"https://example.org/8", "https://example.org/1", "https://example.org/7", "https://example.org/8"}},
  };
  for (const Case& c : kCases) {
    AddFile("xsell/xsell.xml", "<xsell>" + Games(c.entries) +
                                   (c.siteLink ? "<sitelink link=\"https://example.org/site\"/>" : "") + "</xsell>");
    // Clearing dialog_ lets Open build a fresh window for this case.
    dialog_ = nullptr;
    Open();
    // Emptying the log first means the "more than 8 games" check sees only this case's SetupXSell.
    TakeLog();
    host_.urls.clear();
    Run("SetupXSell()");
    EXPECT_EQ(TakeLog().find("more than 8 games") != std::string::npos, c.entries > 8);
    // All cases have at least eight entries, so button 8 shows every time.
    EXPECT_TRUE(Visible("xsellbutton8"));
    EXPECT_EQ(Visible("gamesite"), c.siteLink);
    Run("LaunchGameLink(-1) LaunchGameLink(0) LaunchGameLink(1) LaunchGameLink(7) LaunchGameLink(8) "
        "LaunchGameLink(9)");
    // Six calls give four URLs, because -1 and 9 open nothing and only log.
    EXPECT_EQ(host_.urls, (std::vector<std::string>{c.opens[0], c.opens[1], c.opens[2], c.opens[3]}));
    const std::string log = TakeLog();
    EXPECT_NE(log.find("LaunchGameLink: no link -1"), std::string::npos) << log;
    EXPECT_NE(log.find("LaunchGameLink: no link 9"), std::string::npos) << log;
  }
}

TEST_F(XSellWindowTest, ButtonsMoveBackByHalfTheirSizeEachTime) {
  // Without "autoexpand" the screen position is taken as the place in the
  // parent (the window lies at (10, 20)); with it, the place in the parent.
  const struct {
    const char* style;
    std::pair<int32_t, int32_t> first;
    std::pair<int32_t, int32_t> second;
  } kCases[] = {
      {"", {90, 60}, {80, 70}},
      {"autoexpand = true, ", {80, 40}, {60, 30}},
  };
  for (const auto& c : kCases) {
    // No description: the entries hide, the buttons still move.
    dialog_ = nullptr;
    TXSellWindow* window = Open(c.style);
    // autoexpand is on only for the case whose style is non-empty.
    EXPECT_EQ(window->IsAutoExpand(), std::string(c.style).empty() == false);
    Run("SetupXSell()");
    EXPECT_FALSE(Visible("xsellbutton1"));
    EXPECT_EQ(Place("xsellbutton1"), c.first);
    Run("SetupXSell()");
    EXPECT_EQ(Place("xsellbutton1"), c.second);
    // Button 8 shares the site link's slot and is not moved.
    EXPECT_EQ(Place("xsellbutton8"), std::make_pair(100, 330));
    // The halvorn logo is moved off the place it was given in Open.
    EXPECT_NE(Place("halvornlogo"), std::make_pair(400, 300));
  }
}

TEST_F(XSellWindowTest, TheFunctionsReachOnlyTheLatestWindow) {
  AddFile("xsell/xsell.xml", "<xsell>" + Games(1) + "</xsell>");
  TXSellWindow* window = Open();
  Run("SetupXSell()");
  // The window is detached before delete so the parent no longer holds it.
  window->GetParent()->RemoveChild(window);
  delete window;
  TakeLog();
  // After the window is gone, the script function opens no URL.
  Run("LaunchGameLink(1)");
  EXPECT_TRUE(host_.urls.empty());
  // A description that is not the cross-sell's.
  AddFile("xsell/other.xml", "<games/>");
  dialog_ = nullptr;
  Open("config = 'xsell/other.xml', ");
  Run("SetupXSell() LaunchGameLink(1)");
  EXPECT_FALSE(Visible("descrip1"));
  // A description without the xsell root fills no entry, yet index 1 still opens a URL, an empty
  // one.
  EXPECT_EQ(host_.urls, (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace TL50
