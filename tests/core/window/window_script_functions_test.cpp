// The window script's functions that act on widgets: labels of texts and
// buttons, button commands and toggle states, image windows' textures and
// the layers of layered windows, each by a window name that may be missing
// or of another kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/window/button.h"
#include "core/window/image.h"
#include "core/window/text.h"
#include "tests/core/window/widget_test_support.h"

namespace TL50 {
namespace {

class WindowScriptFunctionsTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    SetButtonLink(nullptr);  // the buttons' own link
    for (const char* name : {"n", "p", "r", "big"}) AddTexture(name, 40, 20);
    dialog_ = Push("dialog", TRect(0, 0, 640, 480));
  }
  void TearDown() override {
    WidgetFixture::TearDown();
    TFontCache::ReleaseAll();
    THvMiniVecDraw::DestroyInstance();
  }

  // Runs the Lua expression and answers its value as text.
  std::string Eval(const std::string& expression) {
    Run("result = tostring(" + expression + ")");
    return Global("result");
  }

  TButton* FindButton(TWindow* below, const char* name) { return WindowCast<TButton>(below->FindWindow(name, -1)); }
};

TEST_F(WindowScriptFunctionsTest, LabelsOfTextsAndButtonCaptionsOnly) {
  Run("MakeDialog{ Text{ name = 'title', w = 200, h = 30, label = 'Hello' },"
      "  Button{ name = 'ok', graphics = {'n'}, Text{ name = 'label', w = 40, h = 20, label = 'OK' } },"
      "  Button{ name = 'bare', graphics = {'n'} },"
      "  Window{ name = 'panel', w = 50, h = 50, Text{ name = 'label', w = 40, h = 20, label = 'inside' } } }");
  const struct {
    const char* name;
    const char* set;  // null: no SetLabel first
    const char* label;
  } cases[] = {
      {"title", nullptr, "Hello"},
      {"title", "Bye", "Bye"},
      {"ok", nullptr, "OK"},
      {"ok", "Cancel", "Cancel"},
      // A button without a caption: nothing set, nothing read.
      {"bare", "x", ""},
      // A plain window is left alone even with a caption-like child.
      {"panel", "changed", "panel_is_not_a_TText_window_or_TButton"},
      {"missing", "x", "missing_is_not_found"},
  };
  for (const auto& c : cases) {
    if (c.set != nullptr) Run(std::string("SetLabel('") + c.name + "', '" + c.set + "')");
    EXPECT_EQ(Eval(std::string("GetLabel('") + c.name + "')"), c.label) << c.name;
  }
  EXPECT_STREQ(WindowCast<TText>(dialog_->FindWindow("panel", 1)->FindWindow("label", 1))->GetLabel().CStr(),
               "inside");

  // Windows below a lower modal window are not looked at; without any
  // modal window the answer is empty.
  Push("over", TRect(0, 0, 100, 100));
  EXPECT_EQ(Eval("GetLabel('title')"), "title_is_not_found");
  manager_->CloseAll();
  EXPECT_EQ(Eval("GetLabel('title')"), "");
  Run("SetLabel('title', 'x')");
}

TEST_F(WindowScriptFunctionsTest, SetCommandGivesAButtonANewScriptAction) {
  Run("MakeDialog{ Button{ name = 'go]]', graphics = {'n'}, command = function() ran = 'old' end },"
      "  Window{ name = 'panel', w = 50, h = 50 } }");
  TButton* button = FindButton(dialog_, "go]]");
  ASSERT_NE(button, nullptr);
  TakeLog();

  // The new command replaces the old and can ask which button ran it.
  Run("SetCommand('go]]', function() ran = 'new:' .. GetButtonName() end)");
  button->GetAction()->Do(button);
  Run("while #gCommandQueue > 0 do table.remove(gCommandQueue, 1)() end");
  EXPECT_EQ(Global("ran"), "new:go]]");

  // A command that replaces its own button's command while it runs.
  Run("SetCommand('go]]', function() SetCommand('go]]', function() ran = 'third' end); ran = 'second' end)");
  button->GetAction()->Do(button);
  Run("while #gCommandQueue > 0 do table.remove(gCommandQueue, 1)() end");
  EXPECT_EQ(Global("ran"), "second");
  button->GetAction()->Do(button);
  Run("while #gCommandQueue > 0 do table.remove(gCommandQueue, 1)() end");
  EXPECT_EQ(Global("ran"), "third");

  // Not a function: logged, the action kept. Other windows and missing
  // names are left alone.
  TButton::Action* kept = button->GetAction();
  Run("SetCommand('go]]', 'text'); SetCommand('panel', function() end); SetCommand('missing', function() end)");
  EXPECT_EQ(button->GetAction(), kept);
  EXPECT_NE(TakeLog().find("SetCommand(\"go]]\"): the command is a string, not a function"), std::string::npos);
}

TEST_F(WindowScriptFunctionsTest, ToggleStatesOfButtonsDownTheModalStack) {
  Run("MakeDialog{ BeginGroup(), Button{ name = 'a', type = kRadio, on = true },"
      "  Button{ name = 'b', type = kRadio }, Button{ name = 'sound', type = kToggle },"
      "  Window{ name = 'panel', w = 10, h = 10 } }");
  TModalWindow* lower = dialog_;
  TModalWindow* upper = Push("upper", TRect(0, 0, 100, 100));
  Run("MakeDialog{ Button{ name = 'sound', type = kToggle } }");

  // Switching a radio button on switches its group off.
  Run("SetButtonToggleState('b', true)");
  EXPECT_FALSE(FindButton(lower, "a")->IsOn());
  EXPECT_TRUE(FindButton(lower, "b")->IsOn());

  // Every level's button of the name is set; the state read is the first
  // one found from the top.
  Run("SetButtonToggleState('sound', true)");
  EXPECT_TRUE(FindButton(upper, "sound")->IsOn());
  EXPECT_TRUE(FindButton(lower, "sound")->IsOn());
  FindButton(upper, "sound")->SetToggleState(false);
  const struct {
    const char* name;
    const char* on;
  } cases[] = {
      {"sound", "false"},  // the top level's, not the lower one's
      {"b", "true"},       // found only below
      {"a", "false"},
      {"panel", "false"},  // not a button
      {"missing", "false"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(std::string("GetButtonToggleState('") + c.name + "')"), c.on) << c.name;
  Run("SetButtonToggleState('panel', true); SetButtonToggleState('missing', true)");
}

TEST_F(WindowScriptFunctionsTest, BitmapsTakeTexturesByName) {
  Run("MakeDialog{ Bitmap{ name = 'picture' }, Bitmap{ name = 'shown', image = 'n' },"
      "  Window{ name = 'panel', w = 10, h = 10 } }");
  auto* picture = WindowCast<TImage>(dialog_->FindWindow("picture", 1));
  ASSERT_NE(picture, nullptr);
  const struct {
    const char* name;
    const char* loaded;
  } before[] = {{"picture", "false"}, {"shown", "true"}, {"panel", "false"}, {"missing", "false"}};
  for (const auto& c : before) EXPECT_EQ(Eval(std::string("ImageLoaded('") + c.name + "')"), c.loaded) << c.name;

  // The library's SetBitmap scales by 1 unless told otherwise.
  Run("SetBitmap('picture', 'big', 2)");
  EXPECT_EQ(Eval("ImageLoaded('picture')"), "true");
  EXPECT_EQ(picture->GetWidth(), 80);
  EXPECT_EQ(picture->GetHeight(), 40);
  Run("SetBitmap('picture', 'n')");
  EXPECT_FLOAT_EQ(picture->GetScale(), 1.0f);
  EXPECT_EQ(picture->GetWidth(), 40);

  // Other windows and missing names are left alone.
  Run("SetBitmap('panel', 'n'); SetBitmap('missing', 'n')");
  EXPECT_EQ(dialog_->FindWindow("panel", 1)->GetWidth(), 10);
}

TEST_F(WindowScriptFunctionsTest, SelectLayerPutsTheNextChildrenInALayer) {
  TakeLog();
  Run("MakeDialog{ Button{ name = 'b', graphics = {'n', 'p', 'r'},"
      "  SelectLayer(2), Probe{ name = 'hover' }, SelectLayer(9), Probe{ name = 'later' } },"
      "  Window{ name = 'panel', w = 10, h = 10, SelectLayer(1) } }");
  TButton* button = FindButton(dialog_, "b");
  ASSERT_NE(button, nullptr);
  auto inLayer = [&](uint32_t layer, const char* name) {
    const std::vector<TWindow*>& windows = button->GetLayerWindows(layer);
    TWindow* window = button->FindWindow(name, 1);
    return std::find(windows.begin(), windows.end(), window) != windows.end();
  };
  // Layer 9 does not exist: logged, and the layer stays 2.
  for (const char* name : {"hover", "later"}) {
    EXPECT_TRUE(inLayer(2, name)) << name;
    EXPECT_FALSE(inLayer(0, name)) << name;
  }
  const std::string log = TakeLog();
  EXPECT_NE(log.find("TLayeredWindow[b]::SetLayer: no layer 9 of 4; the layer stays 2"), std::string::npos);
  EXPECT_NE(log.find("DoSelectLayer(1): the window \"panel\" (TWindow) has no layers"), std::string::npos);
}

}  // namespace
}  // namespace TL50
