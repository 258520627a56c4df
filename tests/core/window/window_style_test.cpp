// Window styles: the style chain and the conversions of its values.
#include "core/script/lua_wrappers.h"
#include "tests/core/window/window_test_support.h"

namespace TL50 {
namespace {

// Every test here gets the window script at set-up, so Run and Style can be used from the first
// line of a test.
class WindowStyleTest : public WindowFixture {
 protected:
  // The base SetUp must run first: it builds the manager that MakeScript hands the new script to.
  void SetUp() override {
    WindowFixture::SetUp();
    MakeScript();
  }

  // The style was built over the table and the script, and the table came from the script, so both
  // are released before the base TearDown frees the script.
  void TearDown() override {
    style_.reset();
    table_.reset();
    WindowFixture::TearDown();
  }

  // A style over the global table of that name (kept alive by the fixture).
  TWindowStyle& Style(const char* global) {
    // Each call replaces the table and style of the previous call, so a reference returned earlier
    // must not be used after the next call.
    table_.reset(script_->GetGlobalTable(global));
    style_ = std::make_unique<TWindowStyle>(*script_, table_.get());
    return *style_;
  }

  // Wrapper for the global table read by the last Style call; it is held here so it lives as long
  // as the style built over it.
  std::unique_ptr<TLuaTable> table_;
  std::unique_ptr<TWindowStyle> style_;
};

// The lookup order: a key is taken from the style's own table, then from gCurrentDefaultStyle and
// up its parent links; the own table's parent is not followed, and a parent that is not a table
// ends the chain.
TEST_F(WindowStyleTest, TheChainIsOwnTableThenDefaultStyleAndItsParents) {
  Run("gCurrentDefaultStyle = { fit = true, a = 'default', parent = { b = 'parent', parent = "
      "{ c = 'grandparent', parent = 'not a table' } } }\n"
      "own = { fit = false, own = 1, parent = { hidden = 'own parent' } }");
  lua_State* L = script_->GetLuaState();
  // Stack depth before any lookup, compared at the end: no getter may leave values on the Lua
  // stack.
  const int top = lua_gettop(L);
  TWindowStyle& style = Style("own");
  EXPECT_FALSE(style.GetBool("fit", true));  // false is a value, not nil
  EXPECT_STREQ(style.GetString("a", "none").CStr(), "default");
  EXPECT_STREQ(style.GetString("b", "none").CStr(), "parent");
  EXPECT_STREQ(style.GetString("c", "none").CStr(), "grandparent");
  // Only the own table's parent holds hidden, so the caller's default comes back.
  EXPECT_STREQ(style.GetString("hidden", "none").CStr(), "none");
  EXPECT_STREQ(style.GetString("missing", "none").CStr(), "none");
  EXPECT_EQ(lua_gettop(L), top);
}

// GetInt truncates toward zero (2.9 gives 2, -2.9 gives -2), saturates 1e12 at INT32_MAX, returns
// the default only for an absent key and 0 for a non-numeric string; GetString turns the number 7
// into "7"; GetColor fills the components the table lacks with 0.
TEST_F(WindowStyleTest, ValuesConvertAsTheWindowScriptConvertsThem) {
  Run("s = { n = 2.9, m = -2.9, big = 1e12, zero = 0, half = 0.5, one = '1', text = 'x', num = 7,"
      " color = { 0.5, 1 }, f = function() end, t = { 1 } }");
  lua_State* L = script_->GetLuaState();
  const int top = lua_gettop(L);
  TWindowStyle& style = Style("s");
  EXPECT_EQ(style.GetInt("n", 0), 2);
  EXPECT_EQ(style.GetInt("m", 0), -2);
  EXPECT_EQ(style.GetInt("big", 0), INT32_MAX);
  EXPECT_EQ(style.GetInt("absent", 17), 17);
  EXPECT_EQ(style.GetInt("text", 17), 0);
  EXPECT_DOUBLE_EQ(style.GetNumber("half", 0), 0.5);
  EXPECT_STREQ(style.GetString("num", "").CStr(), "7");
  EXPECT_EQ(style.GetColor("color", TColor(1, 1, 1, 1)), TColor(0.5f, 1, 0, 0));

  // GetBool treats numbers by their value (0 is false, 0.5 is true); the string '1' and a function
  // both give false and each writes a log line naming what it met.
  EXPECT_FALSE(style.GetBool("zero", true));
  EXPECT_TRUE(style.GetBool("half", false));
  EXPECT_FALSE(style.GetBool("one", true));
  EXPECT_NE(TakeLog().find("PopBool used on lua string 1"), std::string::npos);
  EXPECT_FALSE(style.GetBool("f", true));
  EXPECT_NE(TakeLog().find("PopBool used on a type that isn't a number, a boolean, or nil. (type: 6)"),
            std::string::npos);

  // GetTable answers a present key with a wrapper even when the value is a number, and null only
  // for an absent key.
  std::unique_ptr<TLuaTable> number(style.GetTable("num"));
  EXPECT_NE(number, nullptr);  // whatever the type; the caller checks
  EXPECT_EQ(style.GetTable("absent"), nullptr);
  std::unique_ptr<TLuaFunction> function(style.GetFunction("f"));
  EXPECT_NE(function, nullptr);
  EXPECT_EQ(lua_gettop(L), top);
}

// A default style whose parent is itself: the lookup must stop rather than loop, and the absent
// key yields its default.
TEST_F(WindowStyleTest, AStyleOverAParentChainThatLoopsEndsWithTheDefault) {
  Run("gCurrentDefaultStyle = {}; gCurrentDefaultStyle.parent = gCurrentDefaultStyle; s = {}");
  EXPECT_EQ(Style("s").GetInt("x", 5), 5);
}

// Layout coordinates: a child of a 640 x 480 panel.
struct TLayoutCase {
  // One case: the Lua fields of the child's style, the child's left and width before Init, and the
  // left and width expected after both passes.
  const char* style;
  int32_t presetLeft;
  int32_t presetWidth;
  int32_t left;
  int32_t width;
};

// Worked numbers on the 640-wide panel: 80000 centres, so x = 80000, w = 100 gives (640 - 100) / 2
// = 270, and 80010 shifts that to 280; 160000 - d counts from the far edge, so x = 160000 - 100
// gives 540 and w = 160000 - 10 from x = 20 ends at 630, width 610; w = -50 from x = 200 reaches
// back to 150; align = 1 centres on x, 320 - 50 = 270.
TEST_F(WindowStyleTest, LayoutCoordinatesResolveAgainstTheParent) {
  const TLayoutCase cases[] = {
      {"x = 80000, w = 100", 0, 0, 270, 100},
      {"x = 80010, w = 100", 0, 0, 280, 100},
      {"x = 160000 - 100, w = 100", 0, 0, 540, 100},
      {"x = 160000, align = 2, w = 100", 0, 0, 540, 100},
      {"x = 20, w = 160000", 0, 0, 20, 620},
      {"x = 20, w = 160000 - 10", 0, 0, 20, 610},
      {"x = 200, w = -50", 0, 0, 150, 50},
      {"x = 320, align = 1, w = 100", 0, 0, 270, 100},
      {"x = 80000 + 20, w = 160000 - 100", 0, 0, 90, 500},
      {"x = 160000 - 200, w = 160000 - 10", 0, 0, 440, 190},
      {"x = 99, w = 99", 15, 64, 15, 64},      // a class's own place and size stay
      {"x = 10, w = -160000", 0, 0, 0, 0},     // refused: the axis is left alone
      // Far out: the window coordinates' edge.
      {"x = -2147483648, w = 80", 0, 0, -TWindow::kCoordinateLimit, 80},
      {"x = 1e300, w = 80", 0, 0, TWindow::kCoordinateLimit, 0},
      {"x = 10, w = 2147483647", 0, 0, 10, TWindow::kCoordinateLimit - 10},
  };
  TProbeWindow* panel = Add(screen_, "panel", TRect(0, 0, 640, 480));
  for (const TLayoutCase& c : cases) {
    Run(std::string("d = { ") + c.style + " }");
    // A fresh child each round, 10 high, with the case's preset left and width; the children of
    // earlier rounds stay in the panel.
    TProbeWindow* child = Add(panel, "child", TRect(c.presetLeft, 0, c.presetLeft + c.presetWidth, 10));
    TWindowStyle& style = Style("d");
    // Init and PostChildrenInit are called by hand here, so the child is first marked as pending
    // both.
    child->SetFlags(child->GetFlags() | kWindowInitPending | kWindowPostInitPending);
    child->Init(style);
    child->PostChildrenInit(style);
    EXPECT_EQ(child->GetRectRef().left, c.left) << c.style;
    EXPECT_EQ(child->GetWidth(), c.width) << c.style;
  }
  // Only the refused negative far-edge size writes this line; the log is read once, after every
  // case has run.
  EXPECT_NE(TakeLog().find("a negative far-edge size from an absolute position"), std::string::npos);
}

// A centred child cannot be placed while its parent has no width: Init sets y at once and leaves x
// at 0, and the second pass, once the parent is 300 wide, gives (300 - 100) / 2 = 100.
TEST_F(WindowStyleTest, WindowsWithoutASizeArePlacedInTheSecondPass) {
  TProbeWindow* parent = Add(screen_, "parent", TRect());
  TProbeWindow* child = Add(parent, "child", TRect(0, 0, 100, 20));
  Run("p = { fit = true }; c = { x = kCenter, y = 10 }; a = { x = 320, align = 1 }");
  TWindowStyle& childStyle = Style("c");
  child->Init(childStyle);
  EXPECT_EQ(child->GetRectRef().left, 0);  // the parent has no width yet
  EXPECT_EQ(child->GetRectRef().top, 10);
  parent->SetSize(300, 0);
  child->PostChildrenInit(childStyle);
  EXPECT_EQ(child->GetRectRef().left, 100);
  EXPECT_NE(TakeLog().find("::PostChildrenInit()"), std::string::npos);  // made outside the creator

  TProbeWindow* aligned = Add(screen_, "aligned", TRect());
  TWindowStyle& alignedStyle = Style("a");
  // Align 1 needs the window's own width as well: with none at Init the left stays 0; at 100 wide
  // the second pass gives 320 - 50 = 270.
  aligned->Init(alignedStyle);
  EXPECT_EQ(aligned->GetRectRef().left, 0);
  aligned->SetSize(100, 10);
  aligned->PostChildrenInit(alignedStyle);
  EXPECT_EQ(aligned->GetRectRef().left, 270);
}

}  // namespace
}  // namespace TL50
