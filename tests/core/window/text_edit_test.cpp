// Text edits: typing within the length, the ignore text and utf8, editing
// keys, the blink on the edit's own clock, passwords, pastes from the
// host's clipboard (cleaned), the Tab ring of a dialog's edits, which keys
// reach hot keys, and text shown literally rather than as markup.
#include "core/script/script_message.h"
#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/text/text_graphic.h"
#include "core/window/key_code.h"
#include "core/window/text_edit.h"
#include "tests/core/window/window_test_support.h"

namespace TL50 {
namespace {

// An edit that records what it is asked.
class TRecordingEdit : public TTextEdit {
 public:
  static TWindow* Create() { return new TRecordingEdit(); }
  bool AllowEdit(int32_t action, uint32_t character) override {
    asked.push_back(std::to_string(action) + ":" + std::to_string(character));
    return TTextEdit::AllowEdit(action, character);
  }
  std::vector<std::string> asked;
};

class TextEditTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    MakeScript();
    script_->RegisterWindowType("RecordingEdit", &TRecordingEdit::Create);
    dialog_ = Push("dialog", TRect(0, 0, 640, 480));
  }
  void TearDown() override {
    WindowFixture::TearDown();
    TFontCache::ReleaseAll();
    THvMiniVecDraw::DestroyInstance();
  }

  // Builds the edits of the descriptions (each with a name) and answers
  // the one named so.
  TTextEdit* Edit(const char* name) { return WindowCast<TTextEdit>(dialog_->FindWindow(name, 1)); }
  TRecordingEdit* Make(const std::string& fields) {
    Run("MakeDialog{ RecordingEdit{ name = 'edit', w = 300, h = 30, " + fields + " } }");
    auto* edit = dynamic_cast<TRecordingEdit*>(Edit("edit"));
    EXPECT_NE(edit, nullptr);
    return edit;
  }

  static void Type(TTextEdit* edit, const char* text) {
    const TString typed(text);
    for (int32_t i = 0; i < typed.Length(); ++i) edit->OnChar(TString(typed.CharAt(i)));
  }

  // The change messages waiting in the manager's queue, then emptied.
  size_t TakeChanges() {
    const size_t count = manager_->GetQueuedMessageCount();
    manager_->ProcessMessages();
    return count;
  }

  // A Tab with the pointer away from every window.
  static TInputEvent Tab() { return Event(kInputChar, 630, 470, '\t'); }

  TModalWindow* dialog_ = nullptr;
};

TEST_F(TextEditTest, TypingKeepsWithinTheLengthAndReportsEachCharacter) {
  TRecordingEdit* edit = Make("length = 3");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetMaxLength(), 3);
  EXPECT_NE(edit->GetFlags() & kWindowTakesFocus, 0u);
  edit->asked.clear();
  TakeChanges();
  Type(edit, "abcd");
  EXPECT_STREQ(edit->GetLabel().CStr(), "abc");
  EXPECT_EQ(edit->asked, (std::vector<std::string>{"0:97", "0:98", "0:99", "0:100", "5:100"}));
  EXPECT_EQ(TakeChanges(), 3u);  // the refused one posts nothing

  // A label set by a script is not cut; typing then has no room.
  edit->SetLabel("longer");
  EXPECT_EQ(edit->GetCursor(), 6);
  EXPECT_FALSE(edit->OnChar("x"));
  EXPECT_STREQ(edit->GetLabel().CStr(), "longer");
}

TEST_F(TextEditTest, IgnoredControlAndWideCharacters) {
  const struct {
    const char* fields;
    const char* typed;
    const char* text;
    size_t changes;
  } cases[] = {
      {"ignore = ' '", "a b c", "abc", 5},                    // dropped, still reported
      {"", "a\x01" "b", "ab", 3},                              // a control character is reported
      {"utf8 = false", "a\xC3\xA9" "b", "ab", 2},              // refused, not reported
      {"utf8 = false, password = true", "a\xC3\xA9", "a\xC3\xA9", 2},
      {"", "a\xC3\xA9", "a\xC3\xA9", 2},                       // utf8 by default
      {"", "\xE2\x82\xAC", "\xE2\x82\xAC", 1},
  };
  for (const auto& c : cases) {
    TRecordingEdit* edit = Make(c.fields);
    ASSERT_NE(edit, nullptr);
    TakeChanges();
    Type(edit, c.typed);
    EXPECT_STREQ(edit->GetLabel().CStr(), c.text) << c.fields << " " << c.typed;
    EXPECT_EQ(TakeChanges(), c.changes) << c.fields << " " << c.typed;
    edit->SetName("done");
  }

  // A surrogate half has no place in UTF-8 text: dropped like an ignored
  // character.
  TRecordingEdit* edit = Make("");
  EXPECT_TRUE(edit->OnChar(TString(uint32_t(0xD800))));
  edit->OnChar(TString("\xED\xA0\x80"));
  EXPECT_STREQ(edit->GetLabel().CStr(), "");
}

TEST_F(TextEditTest, EditingKeysMoveAndDelete) {
  TRecordingEdit* edit = Make("");
  ASSERT_NE(edit, nullptr);
  Type(edit, "abc");
  TakeChanges();
  EXPECT_TRUE(edit->OnKeyDown(kKeyLeft, 0));
  EXPECT_TRUE(edit->OnKeyDown(kKeyLeft, 0));
  EXPECT_EQ(edit->GetCursor(), 1);
  Type(edit, "\b");
  EXPECT_STREQ(edit->GetLabel().CStr(), "bc");
  EXPECT_EQ(edit->GetCursor(), 0);
  edit->asked.clear();
  // At the start: Backspace and Left are noticed, nothing changes.
  EXPECT_FALSE(edit->OnChar("\b"));
  EXPECT_TRUE(edit->OnKeyDown(kKeyLeft, 0));
  EXPECT_EQ(edit->asked, (std::vector<std::string>{"5:8", "5:" + std::to_string(uint32_t(kKeyLeft))}));
  EXPECT_TRUE(edit->OnKeyDown(kKeyDelete, 0));
  EXPECT_STREQ(edit->GetLabel().CStr(), "c");
  EXPECT_TRUE(edit->OnKeyDown(kKeyRight, 0));
  EXPECT_EQ(edit->GetCursor(), 1);
  EXPECT_TRUE(edit->OnKeyDown(kKeyRight, 0));  // at the end
  EXPECT_TRUE(edit->OnKeyDown(kKeyDelete, 0));
  EXPECT_STREQ(edit->GetLabel().CStr(), "c");
  Type(edit, "d");
  EXPECT_STREQ(edit->GetLabel().CStr(), "cd");
  // Backspace and typing are reported; moves and Delete are not; Enter
  // and Escape are not the edit's.
  EXPECT_EQ(TakeChanges(), 2u);
  EXPECT_FALSE(edit->OnChar("\r"));
  EXPECT_FALSE(edit->OnChar("\x1b"));
  EXPECT_EQ(TakeChanges(), 0u);
}

TEST_F(TextEditTest, TheCursorBlinksOnTheEditsOwnClockInTheFocusEditOnly) {
  time_.Set(50000);
  Run("MakeDialog{ TextEdit{ name = 'one', w = 300, h = 30, label = 'ab' },"
      "TextEdit{ name = 'two', y = 40, w = 300, h = 30, label = 'cd' } }");
  TTextEdit* one = Edit("one");
  TTextEdit* two = Edit("two");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  manager_->SetFocus(one);
  const struct {
    uint32_t at;
    const char* shown;
  } cases[] = {
      {0, "ab"}, {400, "ab"}, {401, "ab<cursor>"}, {799, "ab<cursor>"}, {800, "ab"}, {1201, "ab<cursor>"},
  };
  for (const auto& c : cases) {
    time_.Set(50000 + c.at);
    one->OnAnimate();
    two->OnAnimate();
    EXPECT_STREQ(one->GetShownText().CStr(), c.shown) << c.at;
    EXPECT_STREQ(two->GetShownText().CStr(), "cd") << c.at;
  }
  // The animation task runs the blink on the dialog's task list.
  time_.Set(50000 + 500);
  manager_->Update(0);
  one->OnKeyDown(kKeyLeft, 0);
  EXPECT_STREQ(one->GetShownText().CStr(), "a<cursor>b");
}

TEST_F(TextEditTest, ShownTextIsLiteralAndPasswordsAreMasked) {
  TTestButton* ok = Add<TTestButton>(dialog_, "ok", TRect(500, 400, 600, 450));
  TRecordingEdit* edit = Make("length = 40, font = { '__DEFAULT', 20 }");
  ASSERT_NE(edit, nullptr);
  manager_->SetFocus(edit);
  time_.Advance(500);
  Type(edit, "<b>x\\");
  EXPECT_STREQ(edit->GetLabel().CStr(), "<b>x\\");
  EXPECT_STREQ(edit->GetShownText().CStr(), "\\<b>x\\\\<cursor>");
  edit->OnKeyDown(kKeyLeft, 0);
  edit->OnKeyDown(kKeyLeft, 0);
  EXPECT_STREQ(edit->GetShownText().CStr(), "\\<b><cursor>x\\\\");
  for (const auto& line : edit->GetGraphic()->GetLines()) {
    for (const TTextRun& run : line->runs) EXPECT_FALSE(run.bold);
  }

  // A typed link is no link: a click on it presses nothing.
  edit->SetLabel("<a id=\"ok\">press</a>");
  manager_->SetFocus(nullptr);
  edit->RefreshText();
  for (const auto& line : edit->GetGraphic()->GetLines()) {
    for (const TTextRun& run : line->runs) EXPECT_TRUE(run.linkId.IsEmpty());
  }
  manager_->HandleInput(Event(kInputLeftDown, 20, 10));
  manager_->HandleInput(Event(kInputLeftUp, 20, 10));
  EXPECT_EQ(ok->actions, 0);

  TRecordingEdit* password = Make("password = true, label = 'abc'");
  ASSERT_NE(password, nullptr);
  EXPECT_STREQ(password->GetShownText().CStr(), "***");
  EXPECT_STREQ(password->GetLabel().CStr(), "abc");
  password->SetPassword(false);
  EXPECT_STREQ(password->GetShownText().CStr(), "abc");
}

TEST_F(TextEditTest, AStyleLabelIsShownAsWritten) {
  manager_->SetScriptInitMode(true);
  TRecordingEdit* edit = Make("label = 'TITLE'");
  ASSERT_NE(edit, nullptr);
  EXPECT_STREQ(edit->GetLabel().CStr(), "TITLE");
  EXPECT_STREQ(edit->GetShownText().CStr(), "TITLE");
  EXPECT_TRUE(manager_->SetScriptInitMode(true));  // back on afterwards
  Run("MakeDialog{ Text{ name = 'caption', w = 100, h = 20, label = 'TITLE' } }");
  EXPECT_STREQ(WindowCast<TText>(dialog_->FindWindow("caption", 1))->GetLabel().CStr(), "text of TITLE ");
}

TEST_F(TextEditTest, PastesReplaceTheTextWithTheCleanedClipboard) {
  const struct {
    const char* fields;
    const char* clipboard;
    const char* text;
  } cases[] = {
      {"", "ab\t\ncd", "abcd"},
      {"ignore = ' '", "a b c", "abc"},
      {"length = 4", "abcdefgh", "abcd"},
      {"length = 4", "ab\x01\x02" "cdef", "ab"},                     // cut first, cleaned after
      {"utf8 = false", "h\xC3\xA9llo", "old"},                        // refused: stays as it was
      {"", "h\xC3\xA9llo", "h\xC3\xA9llo"},
      {"", "a\xC3(b", "ab"},                                          // a broken sequence is dropped
      {"", "\xED\xA0\x80x", "x"},                                     // so is a surrogate half
      {"", "", "old"},                                                // nothing to paste
      {"", "\x01\x02", ""},                                           // cleaned to nothing: cleared
  };
  for (const auto& c : cases) {
    TRecordingEdit* edit = Make(std::string("label = 'old', ") + c.fields);
    ASSERT_NE(edit, nullptr);
    host_.clipboard = c.clipboard;
    edit->OnKeyDown('V', kModifierControl);
    EXPECT_STREQ(edit->GetLabel().CStr(), c.text) << c.fields << " " << c.clipboard;
    EXPECT_EQ(edit->GetCursor(), edit->GetLabel().Length());
    edit->SetName("done");
  }

  TRecordingEdit* edit = Make("");
  host_.clipboard = "xy";
  edit->asked.clear();
  EXPECT_TRUE(edit->OnKeyDown(kKeyPaste, 0));
  EXPECT_STREQ(edit->GetLabel().CStr(), "xy");
  EXPECT_EQ(edit->asked, (std::vector<std::string>{"4:0", "0:32"}));
}

TEST_F(TextEditTest, TabMovesAlongTheDialogsVisibleEdits) {
  Run("MakeDialog{ TextEdit{ name = 'one', w = 100, h = 20 },"
      "Window{ name = 'panel', y = 30, w = 300, h = 100,"
      "  TextEdit{ name = 'two', w = 100, h = 20 }, TextEdit{ name = 'three', y = 30, w = 100, h = 20 } } }");
  TTextEdit* one = Edit("one");
  TTextEdit* two = WindowCast<TTextEdit>(dialog_->FindWindow("two", -1));
  TTextEdit* three = WindowCast<TTextEdit>(dialog_->FindWindow("three", -1));
  ASSERT_TRUE(one != nullptr && two != nullptr && three != nullptr);
  ASSERT_EQ(one->GetLinkedEdits(), two->GetLinkedEdits());
  ASSERT_EQ(one->GetLinkedEdits(), three->GetLinkedEdits());
  EXPECT_EQ(*one->GetLinkedEdits(), (TTextEditList{one, two, three}));

  manager_->SetFocus(two);
  manager_->HandleInput(Tab());
  EXPECT_EQ(manager_->GetFocus(), three);
  manager_->HandleInput(Tab());
  EXPECT_EQ(manager_->GetFocus(), one);
  two->SetVisible(false);
  manager_->HandleInput(Tab());
  EXPECT_EQ(manager_->GetFocus(), three);
  // The pointer resting on another edit does not make the Tab move twice.
  two->SetVisible(true);
  manager_->SetFocus(two);
  const TRect under = one->GetScreenRect();
  manager_->HandleInput(Event(kInputChar, under.left + 5, under.top + 5, '\t'));
  EXPECT_EQ(manager_->GetFocus(), three);
  two->SetVisible(false);

  // A deleted edit leaves the ring.
  three->GetParent()->RemoveChild(three);
  manager_->SafeDestroyWindow(three);
  manager_->DestroyPendingWindows();
  EXPECT_EQ(*one->GetLinkedEdits(), (TTextEditList{one, two}));
  two->SetVisible(true);
  manager_->SetFocus(one);
  manager_->HandleInput(Tab());
  EXPECT_EQ(manager_->GetFocus(), two);
}

TEST_F(TextEditTest, ShortcutsWithControlReachHotKeysPlainKeysDoNot) {
  TTestButton* copy = Add<TTestButton>(dialog_, "copy", TRect(500, 400, 600, 450));
  dialog_->RegisterHotKey("ctrl-c", "copy");
  dialog_->RegisterHotKey("c", "copy");
  TRecordingEdit* edit = Make("");
  ASSERT_NE(edit, nullptr);
  manager_->SetFocus(edit);
  EXPECT_TRUE(edit->OnKeyDown('C', 0));
  EXPECT_FALSE(edit->OnKeyDown('C', kModifierControl));
  EXPECT_FALSE(edit->OnKeyDown('C', kModifierAlt));
  EXPECT_FALSE(edit->OnKeyDown('[', 0));  // above 'Z': not the edit's
  EXPECT_TRUE(edit->OnKeyDown(kKeyF1, 0));
  manager_->HandleInput(Event(kInputKeyDown, 0, 0, 'C'));
  EXPECT_EQ(copy->clicks, 0);
  manager_->HandleInput(Event(kInputKeyDown, 0, 0, 'C', kModifierControl));
  EXPECT_EQ(copy->clicks, 1);
}

}  // namespace
}  // namespace TL50
