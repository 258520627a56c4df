// The developer console over a window manager and its script: only with
// cheat mode, F4 toggles it and moves the focus, typed lines run in the
// window script ("=1+2" prints 3), script output lands in its text, and it
// forgets the windows it points at when they are deleted.
#include "core/base/encryption.h"
#include "core/console/lua_console.h"
#include "core/console/lua_console_window.h"
#include "core/settings/global_settings.h"
#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/window/key_code.h"
#include "core/window/text_edit.h"
#include "tests/core/window/window_test_support.h"

namespace TL50 {
namespace {

constexpr TKeyCode kF4 = kKeyF1 + 3;

void SetCheatMode(bool on) {
  const char* key = "Q2hlYXRLZXk=";
  SetGlobalSetting("encryptionkey", key);
  SetGlobalSetting("computerid", "ABCDEFGHIJKLMNOP");
  SetGlobalSetting("cheatcode", on ? TEncryption(key).EncryptString("ABCDEFGHIJKLMNOP") : TString("none"));
}

class LuaConsoleTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    TRenderer::GetInstance()->SetOption("initcache", "1");  // draws reach the call log
    SetCheatMode(true);
    MakeScript();
    field_ = Add(screen_, "field", TRect(0, 0, 100, 20));
    manager_->SetFocus(field_);
  }
  void TearDown() override {
    console_.reset();
    WindowFixture::TearDown();
    SetCheatMode(false);
    TFontCache::ReleaseAll();
    THvMiniVecDraw::DestroyInstance();
  }

  bool Send(int32_t kind, int32_t code = 0, int32_t modifiers = 0) {
    const bool taken = console_->HandleEvent(Event(kind, 10, 10, code, modifiers));
    if (!taken) manager_->HandleInput(Event(kind, 10, 10, code, modifiers));
    return taken;
  }
  // Types the line into the console's edit field and presses Enter.
  void Enter(const char* line) {
    const TString text(line);
    for (int32_t i = 0; i < text.Length(); ++i) Send(kInputChar, int32_t(text.CharAt(i)));
    EXPECT_TRUE(Send(kInputChar, kKeyEnter));
  }
  std::string Text() { return console_->GetText().CStr(); }

  std::unique_ptr<TLuaConsole> console_ = std::make_unique<TLuaConsole>();
  TProbeWindow* field_ = nullptr;
};

TEST_F(LuaConsoleTest, WithoutCheatModeThereIsNoConsole) {
  SetCheatMode(false);
  console_->Init(768, 576);
  EXPECT_EQ(console_->GetWindow(), nullptr);
  EXPECT_TRUE(manager_->GetOverlays().empty());
  EXPECT_FALSE(console_->HandleEvent(Event(kInputKeyDown, 0, 0, kF4)));
}

TEST_F(LuaConsoleTest, F4TogglesTheConsoleAndHandsTheFocusBack) {
  console_->Init(768, 576);
  TLuaConsoleWindow* window = console_->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(manager_->GetOverlays(), std::vector<TWindow*>{window});
  EXPECT_EQ(window->GetFlags() & kWindowVisible, 0u);
  EXPECT_EQ(window->GetWidth(), 768);
  EXPECT_STREQ(Text().c_str(), "test");
  TTextEdit* edit = console_->GetEditField();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetRect().top, 556);
  EXPECT_EQ(edit->GetWidth(), 768);
  EXPECT_EQ(edit->GetMaxLength(), 128);

  // Hidden, everything passes but F4; Alt+F4 is not the console's.
  for (int32_t kind : {kInputLeftDown, kInputMove, kInputChar, kInputKeyDown}) {
    EXPECT_FALSE(console_->HandleEvent(Event(kind, 0, 0, 'a'))) << kind;
  }
  EXPECT_FALSE(console_->HandleEvent(Event(kInputKeyDown, 0, 0, kF4, kModifierAlt)));

  EXPECT_TRUE(Send(kInputKeyDown, kF4));
  EXPECT_TRUE(console_->IsShown());
  EXPECT_NE(window->GetFlags() & kWindowVisible, 0u);
  EXPECT_EQ(manager_->GetFocus(), edit);
  // Shown, it swallows the pointer; keys and characters go on to its edit.
  EXPECT_TRUE(Send(kInputLeftDown));
  EXPECT_TRUE(Send(kInputLeftUp));
  EXPECT_TRUE(Send(kInputMove));
  EXPECT_FALSE(Send(kInputChar, 'x'));
  EXPECT_STREQ(edit->GetLabel().CStr(), "x");
  EXPECT_TRUE(field_->events.empty());

  EXPECT_TRUE(Send(kInputKeyDown, kF4));
  EXPECT_FALSE(console_->IsShown());
  EXPECT_EQ(manager_->GetFocus(), field_);
  EXPECT_EQ(window->GetFlags() & kWindowVisible, 0u);

  impl_->ClearCalls();
  Send(kInputKeyDown, kF4);
  EXPECT_TRUE(manager_->DrawWindows());
  EXPECT_FALSE(impl_->GetDraws().empty());
}

TEST_F(LuaConsoleTest, TypedLinesRunInTheWindowScriptAndOutputIsShown) {
  console_->Init(768, 576);
  Send(kInputKeyDown, kF4);
  Enter("=1+2");
  EXPECT_EQ(Text(), "test\n=1+2\n3");
  EXPECT_STREQ(console_->GetEditField()->GetLabel().CStr(), "");

  Enter("x = 5");
  EXPECT_EQ(Global("x"), "5");
  Enter("print()");
  EXPECT_EQ(Text(), "test\n=1+2\n3\nx = 5\nprint()\n");

  console_->GetWindow()->SetText("");
  Enter("print(1, 'a', {}, nil)");
  const std::string text = Text();
  const size_t dump = text.find("Dump Table:");
  ASSERT_NE(dump, std::string::npos) << text;
  EXPECT_NE(text.find("\n1 a ", dump), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 5), "\n1 a ");

  // Errors reach the console through the redirected hooks; markup in
  // output shows as written.
  console_->GetWindow()->SetText("");
  Enter("error('<b>broken')");
  EXPECT_NE(Text().find("\\<b>broken"), std::string::npos) << Text();
  console_->GetWindow()->SetText("");
  Enter("this is no Lua");
  EXPECT_NE(Text().find("this is no Lua"), std::string::npos);
  EXPECT_GT(Text().size(), std::string("\nthis is no Lua").size());
  Run("DebugOut('from a script')");
  EXPECT_NE(Text().find("\nfrom a script"), std::string::npos);
}

TEST_F(LuaConsoleTest, AFocusWindowDeletedByATypedLineIsForgotten) {
  console_->Init(768, 576);
  Send(kInputKeyDown, kF4);
  Enter("DestroyWindow('field')");
  manager_->Update(0);
  manager_->DestroyPendingWindows();
  ASSERT_EQ(screen_->FindWindow("field", 1), nullptr);
  Send(kInputKeyDown, kF4);  // hands back no deleted window
  EXPECT_EQ(manager_->GetFocus(), nullptr);

  // Closing everything takes the console window with it.
  manager_->CloseAll();
  EXPECT_EQ(console_->GetWindow(), nullptr);
  EXPECT_EQ(console_->GetEditField(), nullptr);
  EXPECT_TRUE(console_->HandleEvent(Event(kInputKeyDown, 0, 0, kF4)));
  EXPECT_TRUE(console_->HandleEvent(Event(kInputChar, 0, 0, kKeyEnter)));  // nothing to run
}

}  // namespace
}  // namespace TL50
