// Text windows, text edits and the developer console drawn by the window
// manager on the OpenGL device under Xvfb and Mesa, compared with a golden
// image: a text with a hovered link, an edit showing its caret after typed
// markup characters, a password edit, and the console over them with a
// line run and its answer.
#include "core/base/encryption.h"
#include "core/console/lua_console.h"
#include "core/console/lua_console_window.h"
#include "core/settings/global_settings.h"
#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/text/text_graphic.h"
#include "core/window/key_code.h"
#include "core/window/text.h"
#include "core/window/text_edit.h"
#include "tests/platform/window/window_golden_fixture.h"

namespace TL50 {
namespace {

void SetCheat(const char* computer) {
  const char* key = "Q2hlYXRLZXk=";
  SetGlobalSetting("encryptionkey", *computer != 0 ? key : "");
  SetGlobalSetting("computerid", computer);
  SetGlobalSetting("cheatcode", *computer != 0 ? TEncryption(key).EncryptString(computer) : TString(""));
}

class TextWidgetsGoldenTest : public WindowGoldenTest {
 protected:
  void TearDown() override {
    mConsole.reset();
    StopWindows();
    SetCheat("");
    StopText();
    RendererImplTest::TearDown();
  }

  void Open(int32_t width, int32_t height) {
    OpenDisplay(width, height);
    StartText();
    StartWindows(width, height);
  }

  std::unique_ptr<TLuaConsole> mConsole;
};

TEST_F(TextWidgetsGoldenTest, ATextWithAHoveredLinkEditsAndTheConsole) {
  Open(320, 200);
  ASSERT_TRUE(mScript->DoLuaString(
      "MakeDialog{ Grey{ name = 'panel', w = 320, h = 200,"
      "  Text{ name = 'text', x = 10, y = 10, w = 300, h = 40, font = { '__DEFAULT', 16, { 1, 1, 1, 1 } },"
      "    label = 'Press <a id=\"ok\" color=\"00A0FF\">this link</a> or <a id=\"no\">that one</a>' },"
      "  TextEdit{ name = 'edit', x = 10, y = 60, w = 300, h = 24, label = 'a<b>\\\\c',"
      "    font = { '__DEFAULT', 16, { 1, 1, 0, 1 } } },"
      "  TextEdit{ name = 'secret', x = 10, y = 90, w = 300, h = 24, password = true, label = 'abc',"
      "    font = { '__DEFAULT', 16, { 1, 1, 0, 1 } } } } }"));
  TModalWindow* top = mManager->GetTopModal();
  TText* text = WindowCast<TText>(top->FindWindow("text", -1));
  TTextEdit* edit = WindowCast<TTextEdit>(top->FindWindow("edit", -1));
  ASSERT_TRUE(text != nullptr && edit != nullptr);
  text->GetGraphic()->SetHoveredLink("ok");
  mManager->SetFocus(edit);
  edit->OnKeyDown(kKeyLeft, 0);
  mTime.Advance(500);  // the caret's shown half of its period
  edit->RefreshText();
  EXPECT_STREQ(edit->GetShownText().CStr(), "a\\<b>\\\\<cursor>c");

  SetCheat("ABCDEFGHIJKLMNOP");
  mConsole = std::make_unique<TLuaConsole>();
  mConsole->Init(320, 70);
  ASSERT_NE(mConsole->GetWindow(), nullptr);
  mConsole->GetWindow()->MoveTo(TPoint(0, 130));
  TInputEvent f4;
  f4.kind = kInputKeyDown;
  f4.code = kKeyF1 + 3;
  ASSERT_TRUE(mConsole->HandleEvent(f4));
  mConsole->GetEditField()->SetLabel("=6*7");
  TInputEvent enter;
  enter.kind = kInputChar;
  enter.code = kKeyEnter;
  ASSERT_TRUE(mConsole->HandleEvent(enter));
  mConsole->GetEditField()->SetLabel("next");

  ASSERT_TRUE(mManager->DrawWindows());
  const TGoldenPicture picture = mContext.Picture();
  EXPECT_EQ(CompareWithGolden("text_widgets.png", picture, 8), "");
}

}  // namespace
}  // namespace TL50
