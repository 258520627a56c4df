// Text windows built from descriptions: label translation, font defaults,
// flags, the size error, drawing inside the window, and links that press
// the button of their name.
#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/text/text_graphic.h"
#include "core/window/text.h"
#include "tests/core/window/window_test_support.h"

namespace TL50 {
namespace {

class TextWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    TRenderer::GetInstance()->SetOption("initcache", "1");  // draws reach the call log
    MakeScript();
    dialog_ = Push("dialog", TRect(0, 0, 640, 480));
  }
  // Fonts and the vector-drawing instance are released after the fixture's own teardown, so no
  // cached font carries into the next test.
  void TearDown() override {
    WindowFixture::TearDown();
    TFontCache::ReleaseAll();
    THvMiniVecDraw::DestroyInstance();
  }

  // Builds one Text from the fields of its description.
  TText* Make(const std::string& fields) {
    Run("MakeDialog{ Text{ name = 'text', " + fields + " } }");
    TText* text = WindowCast<TText>(dialog_->FindWindow("text", 1));
    EXPECT_NE(text, nullptr) << fields;
    if (text != nullptr) text->SetName("made");  // the next one is found afresh
    return text;
  }

  // The centre of the first run that carries the link (empty: no link), in
  // the text's coordinates.
  static TPoint RunCentre(const TText& text, const char* link) {
    // Lines stack from the top, so a run's centre y is the heights of the lines above it plus half
    // its own: on the second of two 24-high lines that is 24 + 12 = 36. Runs whose last is below
    // first hold no characters and are skipped.
    int32_t top = 0;
    for (const auto& line : text.GetGraphic()->GetLines()) {
      for (const TTextRun& run : line->runs) {
        if (run.last >= run.first && run.linkId == TString(link)) {
          return TPoint((run.xStart + run.xEnd) / 2, top + line->height / 2);
        }
      }
      top += line->height;
    }
    // A missing link fails the test but still returns the origin, so the caller can go on.
    ADD_FAILURE() << "no run for link '" << link << "'";
    return TPoint();
  }

  TModalWindow* dialog_ = nullptr;
};

TEST_F(TextWindowTest, LabelsAreTranslatedOnlyWhileTheSwitchIsOn) {
  const struct {
    const char* label;
    const char* off;
    const char* on;
  } cases[] = {
      {"#word", "#word", "word"},
      {"1.5", "1.5", "1.5"},
      {"TITLE", "TITLE", "text of TITLE "},
      {"12a", "12a", "text of 12a "},
      {"", "", ""},
  };
  // Both switch states run every label. With the switch on, a leading # is dropped without
  // translating, a plain number is kept, and any other label, even one starting with digits, goes
  // through translation, which here yields 'text of ' + label + ' '. With it off every label stays
  // as written.
  for (bool on : {false, true}) {
    manager_->SetScriptInitMode(on);
    for (const auto& c : cases) {
      TText* text = Make(std::string("w = 200, h = 40, label = '") + c.label + "'");
      ASSERT_NE(text, nullptr);
      EXPECT_STREQ(text->GetLabel().CStr(), on ? c.on : c.off) << c.label;
    }
    // Reading the switch leaves it as it was.
    EXPECT_EQ(manager_->SetScriptInitMode(on), on);
  }
}

TEST_F(TextWindowTest, FontAndFlagsFromTheStyleChain) {
  const struct {
    const char* fields;
    const char* font;
    int32_t size;
    TColor colour;
    int32_t flags;
  } cases[] = {
      {"", "__DEFAULT", 16, TColor(0, 1, 0, 1), 0},
      {"font = { 'fonts/default.mvec' }", "fonts/default.mvec", 16, TColor(0, 1, 0, 1), 0},
      {"font = { '__DEFAULT', 0 }", "__DEFAULT", 12, TColor(0, 1, 0, 1), 0},
      {"font = { '__DEFAULT', 20, { 1, 0.5, 0.25, 0.5 } }", "__DEFAULT", 20, TColor(1, 0.5f, 0.25f, 0.5f), 0},
      {"font = { '__DEFAULT', 20, { 1 } }", "__DEFAULT", 20, TColor(1, 1, 0, 1), 0},
      {"font = 'not a table'", "__DEFAULT", 16, TColor(0, 1, 0, 1), 0},
      {"defflags = 1", "__DEFAULT", 16, TColor(0, 1, 0, 1), 1},
      {"defflags = 1, flags = 0", "__DEFAULT", 16, TColor(0, 1, 0, 1), 0},
      {"flags = 4 + 16", "__DEFAULT", 16, TColor(0, 1, 0, 1), 20},
  };
  // With no font field the defaults are __DEFAULT at 16 in TColor(0, 1, 0, 1). A size of 0 becomes
  // 12, and a colour table with parts missing takes them from that default (only red given gives
  // 1, 1, 0, 1). A font that is not a table is ignored, and flags, when present, replaces
  // defflags.
  for (const auto& c : cases) {
    TText* text = Make(std::string("w = 200, h = 40, label = 'x', ") + c.fields);
    ASSERT_NE(text, nullptr);
    const TTextGraphic* graphic = text->GetGraphic();
    ASSERT_NE(graphic, nullptr) << c.fields;
    EXPECT_STREQ(graphic->GetFontName().CStr(), c.font) << c.fields;
    EXPECT_EQ(graphic->GetFontSize(), c.size) << c.fields;
    EXPECT_EQ(graphic->GetColor(), c.colour) << c.fields;
    EXPECT_EQ(graphic->GetFlags(), c.flags) << c.fields;
  }

  // "defflags" from the default style, "flags" nowhere in the chain.
  Run("gCurrentDefaultStyle = { defflags = 2 }");
  TText* styled = Make("w = 200, h = 40");
  ASSERT_NE(styled, nullptr);
  // defflags reaches the text from the current default style when the description gives no flags.
  EXPECT_EQ(styled->GetGraphic()->GetFlags(), 2);
}

TEST_F(TextWindowTest, AZeroSizedTextLogsAndShowsNothing) {
  manager_->SetScriptInitMode(true);
  TakeLog();
  TText* text = Make("w = 200, h = 0, label = '#hello'");
  ASSERT_NE(text, nullptr);
  // The logged label is '#hello' without its #, so the label is translated before the size is
  // checked.
  EXPECT_NE(TakeLog().find("ERROR: Attempting to create text window of size(0,0): named 'text', label 'hello'"),
            std::string::npos);
  // With no graphic, the later setters, reads and mouse calls do nothing, and the label stays
  // empty.
  EXPECT_EQ(text->GetGraphic(), nullptr);
  text->SetLabel("more");
  text->SetColor(TColor(1, 1, 1, 1));
  EXPECT_STREQ(text->GetLabel().CStr(), "");
  EXPECT_FALSE(text->OnMouseDown(TPoint(1, 1)));
  EXPECT_FALSE(text->OnMouseMove(TPoint(1, 1)));
  // A graphic asked for directly with a zero dimension is refused too.
  EXPECT_FALSE(text->CreateGraphic("__DEFAULT", 16, TColor(), 200, 0, 0, "x"));
  manager_->DrawWindows();  // nothing to draw, nothing breaks
}

TEST_F(TextWindowTest, ASizeFromTheLayoutRotationAndTheSameLabelTwiceLaidOutOnce) {
  TText* text = Make("x = 10, y = 20, w = 300, h = 50, label = 'one', rotation = 90,"
                     "rotationOriginX = kCenter, rotationAlign = 1");
  ASSERT_NE(text, nullptr);
  const TRect rect = text->GetRect();
  // The rectangle runs from x, y to x + w, y + h: 10 + 300 = 310 and 20 + 50 = 70.
  EXPECT_EQ(std::vector<int32_t>({rect.left, rect.top, rect.right, rect.bottom}),
            std::vector<int32_t>({10, 20, 310, 70}));
  float cosine = 0, sine = 0;
  text->GetGraphic()->GetRotation(&cosine, &sine);
  // A 90-degree rotation gives a sine of 1.
  EXPECT_NEAR(sine, 1.0f, 1e-6f);

  // The same label again is not laid out again.
  const TTextLine* laidOut = text->GetGraphic()->GetLines().at(0).get();
  text->SetLabel("one");
  // Getting the same line object back shows the repeated label was not laid out again.
  EXPECT_EQ(text->GetGraphic()->GetLines().at(0).get(), laidOut);
  text->SetLabel("two");
  EXPECT_STREQ(text->GetLabel().CStr(), "two");
  EXPECT_GT(text->GetTextRect().right, 0);
}

TEST_F(TextWindowTest, TheTextIsDrawnInsideItsWindow) {
  TText* text = Make("x = 100, y = 60, w = 200, h = 40, label = '#Hello there'");
  ASSERT_NE(text, nullptr);
  // Clearing the log leaves only this frame's draws for the bounds check.
  impl_->ClearCalls();
  ASSERT_TRUE(manager_->DrawWindows());
  int32_t lines = 0;
  for (const TRecordedDraw& draw : impl_->GetDraws()) {
    if (draw.primitiveType != kLineList || draw.kind != kScreenVertexKind) continue;
    for (int32_t i = 0; i < draw.vertexCount; ++i) {
      const TScreenVertex v = draw.Vertex<TScreenVertex>(i);
      // Every line vertex must lie within x to x + w (100 to 300) and y to y + h (60 to 100), in
      // screen coordinates.
      EXPECT_GE(v.position.x, 100.0f);
      EXPECT_LE(v.position.x, 300.0f);
      EXPECT_GE(v.position.y, 60.0f);
      EXPECT_LE(v.position.y, 100.0f);
    }
    lines += draw.vertexCount;
  }
  EXPECT_GT(lines, 0);
}

TEST_F(TextWindowTest, ALinkPressedAndReleasedOnItselfPressesItsButton) {
  TTestButton* ok = Add<TTestButton>(dialog_, "ok", TRect(500, 400, 600, 450));
  Add<TProbeWindow>(dialog_, "panel", TRect(500, 300, 600, 350));
  TText* text = Make("x = 0, y = 0, w = 400, h = 100, font = { '__DEFAULT', 20 },"
                     "label = '#<a id=\"ok\">yes</a> plain <a id=\"panel\">no</a> <a id=\"gone\">lost</a>'");
  ASSERT_NE(text, nullptr);
  const TPoint yes = RunCentre(*text, "ok");
  const TPoint plain = RunCentre(*text, "");
  const TPoint no = RunCentre(*text, "panel");
  const TPoint lost = RunCentre(*text, "gone");

  // Hovering a link lights it and watches for the pointer leaving.
  manager_->HandleInput(Event(kInputMove, yes.x, yes.y));
  EXPECT_STREQ(text->GetGraphic()->GetHoveredLink().CStr(), "ok");
  EXPECT_TRUE(dialog_->IsWatched(text));
  // Moving on inside the link keeps it watched, so leaving still unlights it.
  manager_->HandleInput(Event(kInputMove, yes.x + 1, yes.y));
  EXPECT_TRUE(dialog_->IsWatched(text));
  // (620, 10) is outside the 400 by 100 text, so this move leaves it.
  manager_->HandleInput(Event(kInputMove, 620, 10));
  EXPECT_STREQ(text->GetGraphic()->GetHoveredLink().CStr(), "");
  EXPECT_FALSE(dialog_->IsWatched(text));

  // A press on plain text is not consumed; released on the link: nothing.
  EXPECT_FALSE(text->OnMouseDown(plain));
  EXPECT_FALSE(text->OnMouseUp(yes));

  // Pressed on the link and released elsewhere: the press is forgotten.
  manager_->HandleInput(Event(kInputLeftDown, yes.x, yes.y));
  // The pressed link is held from the down until the up; an up elsewhere clears it without an
  // action.
  EXPECT_STREQ(text->GetPressedLink().CStr(), "ok");
  manager_->HandleInput(Event(kInputLeftUp, plain.x, plain.y));
  EXPECT_STREQ(text->GetPressedLink().CStr(), "");
  EXPECT_EQ(ok->actions, 0);

  // Pressed and released on it: the button's action, not its click.
  manager_->HandleInput(Event(kInputLeftDown, yes.x, yes.y));
  manager_->HandleInput(Event(kInputLeftUp, yes.x, yes.y));
  EXPECT_EQ(ok->actions, 1);
  EXPECT_EQ(ok->clicks, 0);

  // Emptying the log first leaves only the errors from the presses below.
  TakeLog();
  manager_->HandleInput(Event(kInputLeftDown, no.x, no.y));
  manager_->HandleInput(Event(kInputLeftUp, no.x, no.y));
  manager_->HandleInput(Event(kInputLeftDown, lost.x, lost.y));
  manager_->HandleInput(Event(kInputLeftUp, lost.x, lost.y));
  const std::string log = TakeLog();
  EXPECT_NE(log.find("ERROR: Command window panel not a derived class of TButton"), std::string::npos);
  EXPECT_NE(log.find("ERROR: Command window gone not found"), std::string::npos);
  // A link that names a window which is not a TButton, or no window at all, only logs an error,
  // and ok's count stays the same.
  EXPECT_EQ(ok->actions, 1);
}

TEST_F(TextWindowTest, AChildLabelIsTheTextNamedLabelBelowAWindow) {
  Run("MakeDialog{ Window{ name = 'button', w = 100, h = 40,"
      "  Window{ name = 'inner', w = 100, h = 40, Text{ name = 'label', w = 100, h = 40, label = 'OK' } } },"
      "Window{ name = 'plain', w = 100, h = 40, Window{ name = 'label', w = 10, h = 10 } } }");
  // GetChildLabel looks below the window, through nested windows, for a TText named 'label'.
  // 'plain' has a child of that name that is not a text, so it reads empty and sets nothing.
  TWindow* button = dialog_->FindWindow("button", 1);
  TWindow* plain = dialog_->FindWindow("plain", 1);
  ASSERT_TRUE(button != nullptr && plain != nullptr);
  EXPECT_STREQ(button->GetChildLabel().CStr(), "OK");
  button->SetChildLabel("Cancel");
  EXPECT_STREQ(WindowCast<TText>(button->FindWindow("label", -1))->GetLabel().CStr(), "Cancel");
  // No text named "label": nothing set, "" read.
  plain->SetChildLabel("x");
  EXPECT_STREQ(plain->GetChildLabel().CStr(), "");
  // From 'inner' the same text is found one level down, which shows the set made through 'button'
  // changed that text.
  EXPECT_STREQ(dialog_->FindWindow("inner", -1)->GetChildLabel().CStr(), "Cancel");
}

}  // namespace
}  // namespace TL50
