// The window system behind the platform shell on a real window (run under
// Xvfb): SDL events go in, the game's event callback hands them to the
// window manager, the update step runs it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "core/base/encryption.h"
#include "core/console/lua_console.h"
#include "core/settings/global_settings.h"
#include "core/window/button.h"
#include "core/window/image.h"
#include "core/window/slider.h"
#include "core/window/text_edit.h"
#include "platform/display/engine_display.h"
#include "platform/loop/platform_callbacks.h"
#include "tests/core/texture/fake_texture.h"
#include "tests/core/window/window_test_support.h"
#include "tests/platform/platform_data_fixture.h"
#include "tests/platform/shell/sdl_test_events.h"

namespace TL50 {
namespace {

// The tests' host with the platform's clipboard.
class TSessionHost : public TTestWindowHost {
 public:
  // Paste in a text edit reads the clipboard through this host, so it reaches the display's
  // clipboard; SetUp sets platform before the window manager is built on the host.
  TString GetClipboardText() override { return platform->GetClipboardText(); }
  TPlatformData* platform = nullptr;
};

// SetUp runs in a fixed order: shell, platform callbacks, a 640 by 480 engine display, then a
// window manager with a screen of the display's size and a script that makes test buttons. The
// callbacks are lambdas without captures, so they reach the running fixture through the static
// gSession.
class WindowSessionTest : public TPlatformDataTest {
 protected:
  void SetUp() override {
    TPlatformDataTest::SetUp();
    shell = &TShell::GetInstance();
    ASSERT_TRUE(shell->Init());
    RegisterPlatformCallbacks(*shell, &data);
    SetEngineDisplay(data, 640, 480, false, false, 0);
    ASSERT_TRUE(shell->HasDevice());

    // Test buttons report to buttons; WidgetSessionTest clears this link again because it
    // registers the engine's buttons instead.
    SetButtonLink(&buttons);
    host.platform = &data;
    manager = std::make_unique<TWindowManager>(&host);
    screen = new TScreen();
    manager->SetRootModal(screen);
    screen->SetSize(640, 480);
    script = std::make_unique<TWindowScript>();
    manager->SetWindowScript(script.get());
    script->RegisterWindowType("Button", &TTestButton::Create);
    // Set before the callbacks are installed, because both lambdas read it as soon as the message
    // loop runs.
    gSession = this;
    // Each input event the shell turns out goes straight to the window manager.
    data.eventCallback = [](TInputEvent* event) {
      gSession->manager->HandleInput(*event);
      return true;
    };
    // Each update step advances the manager, counts the update and hands the count to onUpdate,
    // which RunWith uses to act at chosen updates.
    data.updateCallback = [](float) {
      gSession->manager->Update(0);
      ++gSession->updates;
      if (gSession->onUpdate) gSession->onUpdate(gSession->updates);
    };
  }

  // Teardown goes in reverse: the script's task leaves the host, the windows close and the manager
  // forgets the script before the script and then the manager are destroyed. Memory files are
  // unregistered by registering them again with no data.
  void TearDown() override {
    host.tasks.RemoveTask(script.get());
    manager->CloseAll();
    manager->SetWindowScript(nullptr);
    script.reset();
    manager.reset();
    SetButtonLink(nullptr);
    for (const auto& file : files) RegisterMemoryFile(TString(file.first.c_str()), nullptr, 0);
    gSession = nullptr;
    TPlatformDataTest::TearDown();
  }

  // The map owns the text, and RegisterMemoryFile gets a pointer into it; map nodes do not move,
  // so the pointer stays valid until TearDown unregisters the file.
  void AddFile(const std::string& name, const std::string& text) {
    files[name] = text;
    RegisterMemoryFile(TString(name.c_str()), files[name].data(), static_cast<uint32_t>(text.size()));
  }

  // Pushes the events at the first update and ends the loop some updates
  // later.
  void RunWith(const std::vector<SDL_Event>& events) {
    // The loop runs inside this call, so capturing events by reference is valid. Events are pushed
    // at update 1 and handled over the following updates; the quit at update 8 ends
    // RunMessageLoop. An ASSERT inside the lambda leaves only the lambda. onUpdate is cleared so
    // no later update touches the dead reference.
    updates = 0;
    onUpdate = [&](int update) {
      if (update == 1) {
        for (SDL_Event event : events) ASSERT_EQ(SDL_PushEvent(&event), 1);
      }
      if (update == 8) shell->PostQuitMessage(0);
    };
    EXPECT_EQ(shell->RunMessageLoop(), 0);
    onUpdate = nullptr;
  }

  // A key-down event addressed to the shell's window, so the shell takes it as its own input.
  SDL_Event Key(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod) {
    return SdlKeyEvent(shell->GetWindowId(), true, sym, scancode, mod);
  }

  SDL_Event Text(const char* utf8) { return SdlTextEvent(shell->GetWindowId(), utf8); }

  SDL_Event Button(bool down, int32_t x, int32_t y) {
    return SdlButtonEvent(shell->GetWindowId(), down, SDL_BUTTON_LEFT, x, y);
  }

  SDL_Event Motion(int32_t x, int32_t y) { return SdlMotionEvent(shell->GetWindowId(), x, y); }

  // A dialog with a focused probe field and two buttons, on top.
  TProbeWindow* DialogWithField() {
    // The dialog is pushed as the top modal. Its hot keys name the buttons by their names, and the
    // field gets the focus so any character that leaks through a hot key would show in its log.
    auto* dialog = new TModalWindow();
    dialog->SetName("dialog");
    manager->PushModal(dialog);
    save = new TTestButton("save", TRect(0, 0, 10, 10));
    dialog->AddChild(save, true);
    refresh = new TTestButton("refresh", TRect(20, 0, 30, 10));
    dialog->AddChild(refresh, true);
    auto* field = new TProbeWindow("field", TRect(0, 100, 200, 120));
    dialog->AddChild(field, true);
    dialog->SetFocusWindow(field);
    dialog->RegisterHotKey("ctrl-s", "save");
    dialog->RegisterHotKey("F5", "refresh");
    return field;
  }

  // rfind at position 0 is a prefix test: only the "char" entries of the probe's log are kept.
  static std::vector<std::string> Characters(const TProbeWindow* window) {
    std::vector<std::string> found;
    for (const std::string& e : window->events) {
      if (e.rfind("char", 0) == 0) found.push_back(e);
    }
    return found;
  }

  static inline WindowSessionTest* gSession = nullptr;
  TShell* shell = nullptr;
  TSessionHost host;
  TTestButtonLink buttons;
  std::unique_ptr<TWindowManager> manager;
  std::unique_ptr<TWindowScript> script;
  TScreen* screen = nullptr;
  TTestButton* save = nullptr;
  TTestButton* refresh = nullptr;
  std::map<std::string, std::string> files;
  int updates = 0;
  std::function<void(int)> onUpdate;
};

// The pointer first moves onto the button (100..200 by 100..140) and then presses and releases at
// (150, 120). The click on the close button ends DoModal with the button's name and pops the
// dialog back to the screen.
TEST_F(WindowSessionTest, AClickOnTheCloseButtonEndsDoModalWithItsName) {
  AddFile("dialogs/ask.lua",
          "MakeDialog{ Button{ name = 'yes', x = 100, y = 100, w = 100, h = 40, close = true } }");
  AddFile("scripts/session.lua", "return function() answer = DoModal('dialogs/ask.lua'); WaitForMessage() end");
  ASSERT_TRUE(script->RunScript("scripts/session.lua"));
  RunWith({Motion(150, 120), Button(true, 150, 120), Button(false, 150, 120)});
  EXPECT_STREQ(script->GetGlobalString("answer").CStr(), "yes");
  EXPECT_EQ(manager->GetTopModal(), screen);
}

// Only the key-down with left control is pushed; save clicks once and the field must log no
// character.
TEST_F(WindowSessionTest, ControlSPressesItsButtonAndItsCharacterIsDropped) {
  TProbeWindow* field = DialogWithField();
  RunWith({Key(SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL)});
  EXPECT_EQ(save->clicks, 1);
  EXPECT_TRUE(Characters(field).empty());
}

// The F5 hot key comes first; the text events that follow must still reach the field whole and in
// order.
TEST_F(WindowSessionTest, AfterTheF5HotKeyTypedTextArrivesWhole) {
  TProbeWindow* field = DialogWithField();
  RunWith({Key(SDLK_F5, SDL_SCANCODE_F5, 0), Key(SDLK_a, SDL_SCANCODE_A, 0), Text("a"),
           Key(SDLK_b, SDL_SCANCODE_B, 0), Text("b")});
  EXPECT_EQ(refresh->clicks, 1);
  EXPECT_EQ(Characters(field), (std::vector<std::string>{"char a", "char b"}));
}

// A button of the engine that notes the states it shows: other windows on
// the same X display may take the pointer away at any time.
class TNotingButton : public TButton {
 public:
  static TWindow* Create() { return new TNotingButton(); }
  // Only real changes are noted, and the tests then look for a state anywhere in the list, because
  // the pointer can be taken away between the pushed events.
  void OnStateChanged(uint32_t newState, uint32_t oldState) override {
    if (newState != oldState) states.push_back(newState);
    TButton::OnStateChanged(newState, oldState);
  }
  std::vector<uint32_t> states;
};

// The engine's own widgets behind the shell.
class WidgetSessionTest : public WindowSessionTest {
 protected:
  // "Button" is registered again so MakeDialog builds TNotingButton instead of the test button,
  // and the test-button link is cleared.
  void SetUp() override {
    WindowSessionTest::SetUp();
    SetButtonLink(nullptr);
    script->RegisterWindowType("Button", &TNotingButton::Create);
    script->RegisterWindowType("Slider", &TSlider::Create);
    // The script waits for messages, so commands run as they arrive.
    AddFile("scripts/wait.lua", "return function() while true do WaitForMessage() end end");
    ASSERT_TRUE(script->RunScript("scripts/wait.lua"));
  }
};

TEST_F(WidgetSessionTest, TheMouseRollsOverAButtonAndItsClickRunsTheCommand) {
  // The command stores the name of the button that ran it in the global ran.
  ASSERT_TRUE(script->DoLuaString(
      "MakeDialog{ Button{ name = 'go', x = 100, y = 100, w = 100, h = 40,"
      "  command = function() ran = GetButtonName() end } }"));
  // The static_cast holds because "Button" was registered with TNotingButton::Create in SetUp.
  auto* go = static_cast<TNotingButton*>(WindowCast<TButton>(screen->FindWindow("go", 1)));
  ASSERT_NE(go, nullptr);
  // A motion alone must first put the button into rollover; the list is then cleared so the click
  // run is judged on its own.
  RunWith({Motion(150, 120)});
  ASSERT_FALSE(go->states.empty());
  EXPECT_EQ(go->states.front(), uint32_t(TButton::kRollover));
  go->states.clear();
  RunWith({Motion(150, 120), Button(true, 150, 120), Button(false, 150, 120)});
  EXPECT_STREQ(script->GetGlobalString("ran").CStr(), "go");
  const std::vector<uint32_t>& states = go->states;
  EXPECT_NE(std::find(states.begin(), states.end(), uint32_t(TButton::kPressed)), states.end());
}

// The mouse id the drag test gives the events it pushes.
constexpr Uint32 kPushedMouse = 7;

// Keeps only the pointer events a test pushed: while a button is held the
// platform grabs the pointer, and on the display the tests share, the grab
// also reports where the real pointer is or where another test warps it.
int KeepPushedPointerEvents(void*, SDL_Event* event) {
  // Returning 0 drops the event from SDL's queue: pointer events without kPushedMouse, which come
  // from the real pointer or from a warp, never reach the shell. Every other event type passes.
  switch (event->type) {
    case SDL_MOUSEMOTION:
      return event->motion.which == kPushedMouse;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return event->button.which == kPushedMouse;
    default:
      return 1;
  }
}

// The filter is global to SDL; TFilterScope removes it when the test ends, even when an ASSERT
// returns early.
TEST_F(WidgetSessionTest, ADraggedSliderThumbFollowsThePointerPastTheWindowsEdge) {
  SDL_SetEventFilter(&KeepPushedPointerEvents, nullptr);
  struct TFilterScope {
    ~TFilterScope() { SDL_SetEventFilter(nullptr, nullptr); }
  } filterScope;
  // These lambdas shadow the fixture's Button and Motion and mark each pushed event with
  // kPushedMouse so it passes the filter.
  auto Button = [this](bool down, int32_t x, int32_t y) {
    SDL_Event event = WindowSessionTest::Button(down, x, y);
    event.button.which = kPushedMouse;
    return event;
  };
  auto Motion = [this](int32_t x, int32_t y) {
    SDL_Event event = WindowSessionTest::Motion(x, y);
    event.motion.which = kPushedMouse;
    return event;
  };
  ASSERT_TRUE(script->DoLuaString("MakeDialog{ Slider{ name = 'volume', x = 100, y = 200, w = 300, h = 20 } }"));
  auto* slider = WindowCast<TSlider>(screen->FindWindow("volume", 1));
  ASSERT_NE(slider, nullptr);
  // The 20-pixel thumb leaves 300 - 20 = 280 pixels of travel, and PlaceThumb puts it at the
  // slider's left edge, x = 100.
  auto thumb = std::make_shared<TFakeTexture>(20, 20);
  slider->SetThumbImages(thumb, thumb);
  slider->PlaceThumb();
  ASSERT_EQ(slider->GetThumb()->GetScreenRect().left, 100);
  // Grab the thumb, leave the window to the right, then come back past its
  // left edge: the thumb goes along all the way.
  RunWith({Button(true, 105, 205), Motion(500, 205), Motion(900, 300)});
  EXPECT_TRUE(slider->IsDragging());
  EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
  // At x = 240 the thumb's left edge is 240 - 5 = 235, which is 135 pixels along the 280-pixel
  // track; the motion to (-50, 900) before it is overridden.
  RunWith({Motion(-50, 900), Motion(240, 205)});
  EXPECT_NEAR(slider->GetValue(), 135.0f / 280.0f, 1e-6);
  // x = -300 clamps to 0, and the release there ends the drag.
  RunWith({Motion(-300, 205), Button(false, -300, 205)});
  EXPECT_FALSE(slider->IsDragging());
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.0f);
}

// Two edits of a dialog, the first one focused.
class TextEditSessionTest : public WindowSessionTest {
 protected:
  // A "form" modal is pushed first, and both edits are then looked up in it; the first edit gets
  // the focus.
  void SetUp() override {
    WindowSessionTest::SetUp();
    auto* dialog = new TModalWindow();
    dialog->SetName("form");
    manager->PushModal(dialog);
    ASSERT_TRUE(script->DoLuaString("MakeDialog{ TextEdit{ name = 'first', w = 200, h = 30 },"
                                    "TextEdit{ name = 'second', y = 40, w = 200, h = 30 } }"));
    first = WindowCast<TTextEdit>(dialog->FindWindow("first", 1));
    second = WindowCast<TTextEdit>(dialog->FindWindow("second", 1));
    ASSERT_TRUE(first != nullptr && second != nullptr);
    manager->SetFocus(first);
  }

  TTextEdit* first = nullptr;
  TTextEdit* second = nullptr;
};

TEST_F(TextEditSessionTest, ControlVPastesTheClipboard) {
  // The display's clipboard is shared with the tests running beside this
  // one: when another took it over meanwhile, the paste is tried again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // The label is cleared on each attempt so that pastes from earlier attempts do not pile up.
    first->SetLabel("");
    ASSERT_EQ(SDL_SetClipboardText("pasted\ttxt"), 0);
    RunWith({Key(SDLK_v, SDL_SCANCODE_V, KMOD_LCTRL)});
    // When the clipboard no longer holds the text set above, another test took it over and the
    // paste is tried again, at most three times.
    char* held = SDL_GetClipboardText();
    const bool ours = held != nullptr && std::string(held) == "pasted\ttxt";
    SDL_free(held);
    if (ours) break;
  }
  // The edit drops the tab from the pasted text, and the second edit stays empty.
  EXPECT_STREQ(first->GetLabel().CStr(), "pastedtxt");
  EXPECT_STREQ(second->GetLabel().CStr(), "");
}

TEST_F(TextEditSessionTest, TypedTextAndTabFillBothEdits) {
  // a and b go to the first edit; Tab moves the focus to the second, which then gets "C" and a
  // two-byte UTF-8 character that must arrive whole.
  RunWith({Key(SDLK_a, SDL_SCANCODE_A, 0), Text("a"), Key(SDLK_b, SDL_SCANCODE_B, 0), Text("b"),
           Key(SDLK_TAB, SDL_SCANCODE_TAB, 0), Key(SDLK_c, SDL_SCANCODE_C, KMOD_LSHIFT), Text("C"),
           Text("\xC3\xA9")});
  EXPECT_STREQ(first->GetLabel().CStr(), "ab");
  EXPECT_STREQ(second->GetLabel().CStr(), "C\xC3\xA9");
  EXPECT_EQ(manager->GetFocus(), second);
}

// The developer console in cheat mode, offered every event before the
// window manager as the game does.
class ConsoleSessionTest : public WindowSessionTest {
 protected:
  // The field on the screen holds the focus, so a character the console fails to take would show
  // in the field's log.
  void SetUp() override {
    WindowSessionTest::SetUp();
    SetCheat("ABCDEFGHIJKLMNOP");
    field = new TProbeWindow("field", TRect(0, 0, 100, 20));
    screen->AddChild(field, true);
    manager->SetFocus(field);
    console.Init(640, 480);
    gConsole = &console;
    gManager = manager.get();
    // The console sees each event first; only the events it does not handle reach the window
    // manager. The statics serve the captureless lambda.
    data.eventCallback = [](TInputEvent* event) {
      if (!gConsole->HandleEvent(*event)) gManager->HandleInput(*event);
      return true;
    };
  }
  // The cheat settings are cleared only after the base teardown.
  void TearDown() override {
    gConsole = nullptr;
    WindowSessionTest::TearDown();
    SetCheat("");
  }
  // With a computer id, cheat mode gets a key, the id and a cheat code made by encrypting the id
  // with that key; an empty id clears all three settings.
  static void SetCheat(const char* computer) {
    const char* key = "Q2hlYXRLZXk=";
    SetGlobalSetting("encryptionkey", *computer != 0 ? key : "");
    SetGlobalSetting("computerid", computer);
    SetGlobalSetting("cheatcode", *computer != 0 ? TEncryption(key).EncryptString(computer) : TString(""));
  }

  static inline TLuaConsole* gConsole = nullptr;
  static inline TWindowManager* gManager = nullptr;
  TLuaConsole console;
  TProbeWindow* field = nullptr;
};

TEST_F(ConsoleSessionTest, F4OpensTheConsoleWhoseLineRunsAndF4ClosesIt) {
  // F4 opens the console, the typed line is run by Return and F4 closes it again. The focus
  // returns to the field, which must have logged no characters, since the console took them all.
  RunWith({Key(SDLK_F4, SDL_SCANCODE_F4, 0), Text("="), Text("1"), Text("+"), Text("2"),
           Key(SDLK_RETURN, SDL_SCANCODE_RETURN, 0), Key(SDLK_F4, SDL_SCANCODE_F4, 0)});
  EXPECT_FALSE(console.IsShown());
  EXPECT_STREQ(console.GetText().CStr(), "test\n=1+2\n3");
  EXPECT_EQ(manager->GetFocus(), field);
  EXPECT_TRUE(Characters(field).empty());
}

}  // namespace
}  // namespace TL50
