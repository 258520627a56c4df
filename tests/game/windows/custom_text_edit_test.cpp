// The game's text field: the initial text that goes at the first click or
// edit, the typing sound of accepted characters, the windows that follow
// the field's content; and the string-table script functions.
#include "game/windows/custom_text_edit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/asset/asset_kinds.h"
#include "core/asset/asset_manager.h"
#include "core/file/asset_map.h"
#include "core/sound/sound.h"
#include "core/sound/sound_manager.h"
#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/window/key_code.h"
#include "game/windows/string_table_access.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/core/sound/sound_test_support.h"
#include "tests/core/window/window_test_support.h"
#include "tests/platform/sound/sound_test_device.h"

namespace TL50 {
namespace {

class CustomTextEditTest : public WindowFixture {
 protected:
  void SetUp() override {
    RegisterSoundAssetKinds();
    // The typing sound exists only when WithTypingSound is true. The asset map is built before the
    // window fixture, so the field can look the sound up.
    if (WithTypingSound()) tree_.Write("assets/audio/sfx/sfx_typing_01.ogg", SoundFixtureBytes("sine_mono.ogg"));
    BuildAssetMap();
    WindowFixture::SetUp();
    MakeScript();
    // Registering TCustomTextEdit under "TextEdit" makes every TextEdit in the script build the
    // game's field.
    script_->RegisterWindowType("TextEdit", &TCustomTextEdit::Create);
    dialog_ = Push("dialog", TRect(0, 0, 640, 480));
    start_ = Add(dialog_, "start", TRect(0, 100, 50, 130));
    // start_ begins disabled and hidden, so only the field's enable list can make StartShown true.
    start_->SetFlags(start_->GetFlags() & ~(kWindowEnabled | kWindowVisible));
    TStringTableAccess::CreateInstance();
  }
  void TearDown() override {
    TStringTableAccess::DestroyInstance();
    WindowFixture::TearDown();
    TFontCache::ReleaseAll();
    THvMiniVecDraw::DestroyInstance();
    // Resetting the ogg and spx creators to empty ones keeps this fixture's sound builders from
    // reaching later tests.
    RegisterAssetCreator("ogg", TAssetCreator());
    RegisterAssetCreator("spx", TAssetCreator());
  }

  virtual bool WithTypingSound() const { return true; }

  TCustomTextEdit* Make(const std::string& fields, const char* name = "edit") {
    Run(std::string("MakeDialog{ TextEdit{ name = '") + name + "', w = 300, h = 30, " + fields + " } }");
    return WindowCast<TCustomTextEdit>(dialog_->FindWindow(name, 1));
  }
  static void Type(TTextEdit* edit, const char* text) {
    const TString typed(text);
    // One OnChar per character, as the keyboard would send them.
    for (int32_t i = 0; i < typed.Length(); ++i) edit->OnChar(TString(typed.CharAt(i)));
  }
  static void Backspace(TTextEdit* edit) { edit->OnChar(TString(uint32_t(kKeyBackspace))); }
  bool StartShown() const { return (start_->GetFlags() & (kWindowEnabled | kWindowVisible)) == 0x300u; }
  // Each accepted character starts one sound instance, so this count is the number of typing
  // sounds played.
  size_t Sounds() { return device_.manager->GetInstanceCount(); }

  TFileTestTree tree_;
  TAssetManager assets_;
  TSoundBuildersInstalled builders_;
  TMixerSoundManager device_;
  TModalWindow* dialog_ = nullptr;
  TProbeWindow* start_ = nullptr;
};

TEST_F(CustomTextEditTest, TheFirstCharacterClearsTheInitialTextAndShowsTheEnableList) {
  TCustomTextEdit* edit = Make("label = 'Your name', clearinitial = true, enablewindow = 'start'");
  ASSERT_NE(edit, nullptr);
  EXPECT_STREQ(edit->GetLabel().CStr(), "Your name");
  EXPECT_FALSE(StartShown()) << "before any edit the layout's state holds";
  // The first character replaces "Your name" instead of being appended, shows and enables start,
  // and plays one sound.
  Type(edit, "A");
  EXPECT_STREQ(edit->GetLabel().CStr(), "A");
  EXPECT_TRUE(StartShown());
  EXPECT_EQ(Sounds(), 1u);

  // Backspace on the only character hides and deactivates them again.
  Backspace(edit);
  EXPECT_STREQ(edit->GetLabel().CStr(), "");
  EXPECT_FALSE(StartShown());
  EXPECT_EQ(Sounds(), 1u) << "deleting makes no typing sound";

  // Without "clearinitial" the label stays and typing appends.
  TCustomTextEdit* kept = Make("label = 'Ann'", "kept");
  ASSERT_NE(kept, nullptr);
  Type(kept, "e");
  EXPECT_STREQ(kept->GetLabel().CStr(), "Anne");
}

TEST_F(CustomTextEditTest, TheFirstClickClearsTheInitialTextOnce) {
  // With clearinitial set, the first mouse-up empties the field and returns true. After that
  // IsInitialTextGone holds, so later clicks keep the text.
  TCustomTextEdit* edit = Make("label = 'Your name', clearinitial = true");
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->OnMouseUp(TPoint(5, 5)));
  EXPECT_STREQ(edit->GetLabel().CStr(), "");
  EXPECT_TRUE(edit->IsInitialTextGone());
  Type(edit, "Bo");
  edit->OnMouseUp(TPoint(5, 5));
  EXPECT_STREQ(edit->GetLabel().CStr(), "Bo") << "later clicks leave the text alone";
}

TEST_F(CustomTextEditTest, ARefusedCharacterPlaysNothingAndChangesNoWindow) {
  // The length is 1, so "Y" is refused. The label, the sound count and start's flags must all stay
  // as they were before it, including the visible flag the test cleared by hand.
  TCustomTextEdit* edit = Make("length = 1, enablewindow = 'start'");
  ASSERT_NE(edit, nullptr);
  Type(edit, "X");
  ASSERT_TRUE(StartShown());
  start_->SetFlags(start_->GetFlags() & ~kWindowVisible);
  Type(edit, "Y");
  EXPECT_STREQ(edit->GetLabel().CStr(), "X");
  EXPECT_EQ(Sounds(), 1u);
  EXPECT_EQ(start_->GetFlags() & kWindowVisible, 0u);
}

TEST_F(CustomTextEditTest, EnableWindowsReplacesEnableWindowUpToTheFirstEmptyEntry) {
  // The list stops at the empty entry, so 'c' is dropped, and enablewindows replaces enablewindow.
  // That is why typing must not show start.
  TCustomTextEdit* edit = Make("enablewindow = 'start', enablewindows = { 'a', 'b', '', 'c' }");
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(edit->GetEnableList().size(), 2u);
  EXPECT_STREQ(edit->GetEnableList()[0].CStr(), "a");
  EXPECT_STREQ(edit->GetEnableList()[1].CStr(), "b");
  Type(edit, "z");  // names that find no window are skipped
  EXPECT_FALSE(StartShown());
  EXPECT_STREQ(edit->GetClassName(), "TCustomTextEdit");
  EXPECT_TRUE(edit->IsKindOf(TTextEdit::GetClassId()));
}

TEST_F(CustomTextEditTest, StringTableScriptFunctions) {
  Run("gText = GetStringFromTable('windowtitle')");
  // The expected text comes from the string table behind TStringTableAccess, looked up by the key
  // 'windowtitle'.
  EXPECT_EQ(Global("gText"), "text of windowtitle ");
  Run("MakeDialog{ Text{ name = 'title', label = 'old', w = 100, h = 20 } }");
  TText* title = WindowCast<TText>(dialog_->FindWindow("title", -1));
  ASSERT_NE(title, nullptr);
  Run("SetTextField('new', 'title')");
  EXPECT_STREQ(title->GetLabel().CStr(), "new");
  // Not a text window, no such window, the arguments swapped: nothing.
  Run("SetTextField('x', 'start') SetTextField('x', 'nobody') SetTextField('title', 'newer')");
  EXPECT_STREQ(title->GetLabel().CStr(), "new");

  // With the string-table access gone, SetTextField must do nothing and raise no error.
  TStringTableAccess::DestroyInstance();
  Run("SetTextField('gone', 'title')");
  EXPECT_STREQ(title->GetLabel().CStr(), "new");
}

class CustomTextEditWithoutSoundTest : public CustomTextEditTest {
 protected:
  bool WithTypingSound() const override { return false; }
};

TEST_F(CustomTextEditWithoutSoundTest, TypingWorksAndTheMissingSoundIsLoggedOnce) {
  TCustomTextEdit* edit = Make("enablewindow = 'start'");
  ASSERT_NE(edit, nullptr);
  TakeLog();
  Type(edit, "abc");
  EXPECT_STREQ(edit->GetLabel().CStr(), "abc");
  EXPECT_TRUE(StartShown());
  EXPECT_EQ(Sounds(), 0u);
  // Three characters are typed, but the missing sound is named only once in the log.
  const std::string log = TakeLog();
  const size_t first = log.find("sfx_typing_01");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(log.find("sfx_typing_01", first + 1), std::string::npos) << log;
}

}  // namespace
}  // namespace TL50
