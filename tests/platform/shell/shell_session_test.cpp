// The shell with the engine's callbacks on a real window (run under Xvfb):
// SDL events go in, the game's events and frame steps come out.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "core/settings/global_settings.h"
#include "core/window/key_code.h"
#include "platform/display/display_math.h"
#include "platform/data/instance_lock.h"
#include "platform/data/running_instance.h"
#include "platform/display/engine_display.h"
#include "platform/loop/platform_callbacks.h"
#include "core/base/command_line.h"
#include "tests/platform/platform_data_fixture.h"
#include "tests/platform/shell/sdl_test_events.h"

namespace TL50 {
namespace {

// Each test drives the process-wide shell singleton. SetUp initialises it and hooks the engine
// callbacks to the fixture's `data`, each test then opens a display with Open, and Run or WaitFor
// pumps messages. The shell outlives every test, so TearDown puts back the hooks that tests
// replace.
class ShellSessionTest : public TPlatformDataTest {
 protected:
  void SetUp() override {
    TPlatformDataTest::SetUp();
    // The title setting is in place before any window opens, and
    // WindowAppearsWithItsTitleAndTheGameSize reads it back from SDL.
    SetGlobalSetting("windowtitle", "Ambervale Test");
    shell = &TShell::GetInstance();
    ASSERT_TRUE(shell->Init());
    // The first argument turns the Alt+Enter toggle on; AltEnterDoesNothingWithNoOsHotkey passes
    // false here and sees no toggle.
    shell->SetHotkeyHandling(!IsEnabled("nooshotkey"), false, true);
    RegisterPlatformCallbacks(*shell, &data);
  }

  // A clock, idle wait or right-Alt mode that one test installs would otherwise stay on the
  // singleton for the tests after it.
  void TearDown() override {
    shell->SetClock(nullptr);
    shell->SetIdleWait(nullptr, nullptr);
    shell->SetRightAlt(TRightAlt::kFromLayout);
    TPlatformDataTest::TearDown();
    // The command line is cleared after the base teardown so that the host mode set by
    // HostModeAltEnterComesBackFromFullScreen ends with that test.
    SetProcessCommandLine("");
  }

  // Reads messages until the window reports this condition (the X server
  // answers in its own time); false after two seconds.
  bool WaitFor(const std::function<bool()>& condition) {
    // The condition is checked before each read, so a condition that already holds returns true
    // without taking any message.
    const uint64_t giveUp = SDL_GetTicks64() + 2000;
    TShellMessage message;
    while (!condition()) {
      if (SDL_GetTicks64() > giveUp) return false;
      // When the queue is empty the loop sleeps 2 ms rather than spin while it waits for the X
      // server.
      if (!shell->PeekMessage(&message, true)) SDL_Delay(2);
    }
    return true;
  }

  void Open(int32_t width = 1024, int32_t height = 768, bool fullscreen = false,
            bool letterbox = false, int32_t multisample = 0) {
    // Opens through the engine's display request, so the tests see the same service calls and back
    // buffer sizes as the game.
    SetEngineDisplay(data, width, height, fullscreen, letterbox, multisample);
    ASSERT_TRUE(shell->HasDevice());
  }

  // Runs the loop; at update number `act` the action runs, and the quit is
  // posted at update `quitAt`. Returns the loop's result.
  int Run(int act, const std::function<void()>& action, int quitAt) {
    // The counter is reset so that `act` and `quitAt` count from the start of this run and not
    // from earlier runs.
    TGameRecorder::Updates() = 0;
    TGameRecorder::OnUpdate() = [=](int update) {
      if (update == act && action) action();
      // The quit is posted again on every update past quitAt + 200, so the loop still ends if it
      // goes on after the first quit. For example, Run(1, f, 3) calls f on update 1, quits on
      // update 3, and posts again from update 204 onward.
      if (update == quitAt || update > quitAt + 200) shell->PostQuitMessage(0);
    };
    return shell->RunMessageLoop();
  }

 public:
  // These helpers are public because the case tables and the idle-wait callback reach them through
  // a plain ShellSessionTest reference or pointer. From the derived test bodies that would not be
  // allowed if they were protected. SDL_PushEvent returns 1 only when the event was queued.
  void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }

  // Each builder stamps the shell's own window id, so the shell treats the event as one for its
  // window.
  SDL_Event Key(bool down, SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod) {
    return SdlKeyEvent(shell->GetWindowId(), down, sym, scancode, mod);
  }

  SDL_Event Button(bool down, uint8_t button, int32_t x, int32_t y) {
    return SdlButtonEvent(shell->GetWindowId(), down, button, x, y);
  }

  SDL_Event Motion(int32_t x, int32_t y) { return SdlMotionEvent(shell->GetWindowId(), x, y); }

  SDL_Event Wheel(int32_t notches) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = shell->GetWindowId();
    // A positive y is a turn away from the user and a negative y is a turn towards them.
    // SDL_MOUSEWHEEL_NORMAL marks the values as not flipped.
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return event;
  }

  SDL_Event Text(const char* utf8) { return SdlTextEvent(shell->GetWindowId(), utf8); }

  // `kind` is one of the SDL_WINDOWEVENT_* codes, for example SDL_WINDOWEVENT_CLOSE or
  // SDL_WINDOWEVENT_MINIMIZED.
  SDL_Event WindowEvent(uint8_t kind) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = shell->GetWindowId();
    event.window.event = kind;
    return event;
  }

 protected:
  // Points at the singleton returned by TShell::GetInstance and is not owned by the fixture.
  TShell* shell = nullptr;
};

TEST_F(ShellSessionTest, WindowAppearsWithItsTitleAndTheGameSize) {
  Open();
  SDL_Window* window = shell->GetWindow();
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Ambervale Test");
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN, 0u);
  EXPECT_TRUE(shell->IsWindowed());
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);
  EXPECT_EQ(data.backBufferWidth, 1024);
  EXPECT_EQ(data.backBufferHeight, 768);
  // The engine's side of the display request.
  const std::vector<std::string> expected = {
      "EnsureRenderer", "Discard", "RootScreen 1024x768"};
  // Only the first three and the last five engine calls are compared; any calls in between are not
  // checked.
  ASSERT_GE(services.calls.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(services.calls.begin(), services.calls.begin() + 3),
            expected);
  const std::vector<std::string> tail = {"Option initcache=1", "Option width=1024",
                                         "Option height=768", "Clip 1024x768",
                                         "EnsureRasteriser"};
  EXPECT_EQ(std::vector<std::string>(services.calls.end() - 5, services.calls.end()), tail);
}

TEST_F(ShellSessionTest, UpdateComesBeforeDrawAndQuitEndsTheLoopWithZero) {
  Open();
  // No action is given (the OnUpdate lambda skips a null action), and the quit comes at update 3.
  EXPECT_EQ(Run(0, nullptr, 3), 0);
  // Only the first six steps are compared: three updates, each followed by its draw.
  EXPECT_EQ(TGameRecorder::Steps().substr(0, 6), "UDUDUD");
  EXPECT_EQ(shell->GetExitCode(), 0);
}

TEST_F(ShellSessionTest, InjectedEventsGiveExactEventSequences) {
  // The events are built by a function of the fixture because the window id they carry exists only
  // after Open.
  struct TCase {
    const char* name;
    std::function<std::vector<SDL_Event>(ShellSessionTest&)> events;
    std::vector<std::string> expected;  // "kind:code" of kinds 1, 2, 3, 7, 8, 9
  };
  const TCase cases[] = {
      {"click",
       [](ShellSessionTest& t) {
         return std::vector<SDL_Event>{t.Button(true, SDL_BUTTON_LEFT, 100, 50),
                                       t.Button(false, SDL_BUTTON_LEFT, 100, 50)};
       },
       {"1:0", "3:0"}},
      {"enter gives its key and the character 13",
       [](ShellSessionTest& t) {
         return std::vector<SDL_Event>{t.Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN, 0)};
       },
       {"7:13", "9:13"}},
      {"control+c gives the character 3",
       [](ShellSessionTest& t) {
         return std::vector<SDL_Event>{t.Key(true, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL)};
       },
       {"7:67", "9:3"}},
      {"shift+insert is paste, insert alone only releases",
       [](ShellSessionTest& t) {
         // Three presses of Insert with different modifiers and one release give just one key down
         // and one key up of the same code among the listed kinds.
         return std::vector<SDL_Event>{
             t.Key(true, SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_LSHIFT),
             t.Key(true, SDLK_INSERT, SDL_SCANCODE_INSERT, 0),
             t.Key(true, SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_LCTRL),
             t.Key(false, SDLK_INSERT, SDL_SCANCODE_INSERT, 0)};
       },
       {"7:-124", "8:-124"}},
      {"wheel away and towards",
       [](ShellSessionTest& t) { return std::vector<SDL_Event>{t.Wheel(1), t.Wheel(-2)}; },
       {"2:6", "2:7"}},
      {"a character outside the basic plane",
       [](ShellSessionTest& t) {
         return std::vector<SDL_Event>{t.Text("\xF0\x9F\x98\x80"), t.Text("é")};
       },
       {"9:128512", "9:233"}},
      {"right and middle buttons",
       [](ShellSessionTest& t) {
         // Buttons other than the left one arrive as kind 2, the same kind as the wheel, with a
         // separate code for each press and release.
         return std::vector<SDL_Event>{t.Button(true, SDL_BUTTON_RIGHT, 5, 5),
                                       t.Button(false, SDL_BUTTON_RIGHT, 5, 5),
                                       t.Button(true, SDL_BUTTON_MIDDLE, 5, 5),
                                       t.Button(false, SDL_BUTTON_MIDDLE, 5, 5)};
       },
       {"2:1", "2:0", "2:3", "2:2"}},
  };
  Open();
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.name);
    // Events are cleared before each case and the same window is reused, so each case compares
    // only its own output.
    TGameRecorder::Events().clear();
    const std::vector<SDL_Event> events = test.events(*this);
    // The events are pushed at update 1 and the loop quits at update 3, leaving updates in between
    // to deliver them.
    EXPECT_EQ(Run(1, [&] { for (const SDL_Event& event : events) Push(event); }, 3), 0);
    EXPECT_EQ(TGameRecorder::Kinds({1, 2, 3, 7, 8, 9}), test.expected);
  }
}

TEST_F(ShellSessionTest, EventsCarryThePointerAndModifiers) {
  Open();
  Run(1, [&] {
    // Shift is pressed first, so the click and the arrow key that follow both carry it in their
    // modifiers.
    Push(Key(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT));
    Push(Button(true, SDL_BUTTON_LEFT, 300, 200));
    Push(Key(true, SDLK_UP, SDL_SCANCODE_UP, KMOD_LSHIFT));
  }, 3);
  bool sawClick = false;
  bool sawUp = false;
  for (const TInputEvent& event : TGameRecorder::Events()) {
    if (event.kind == kInputLeftDown) {
      sawClick = true;
      EXPECT_EQ(event.point.x, 300);
      EXPECT_EQ(event.point.y, 200);
      EXPECT_EQ(event.modifiers, kModifierShift);
    }
    if (event.kind == kInputKeyDown && event.code == kKeyUp) {
      sawUp = true;
      EXPECT_EQ(event.modifiers, kModifierShift | kModifierExtended);
    }
  }
  EXPECT_TRUE(sawClick);
  EXPECT_TRUE(sawUp);
}

TEST_F(ShellSessionTest, CloseRequestIsQueuedForTheGameAndTheLoopGoesOn) {
  Open();
  int updatesAfterClose = 0;
  // The close event is pushed at update 1. From the first update whose recorded events include
  // kind 0, three updates are counted before the quit; the update that first sees it counts as
  // one.
  TGameRecorder::OnUpdate() = [&](int update) {
    if (update == 1) Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    if (!TGameRecorder::Kinds({0}).empty() && ++updatesAfterClose == 3) {
      shell->PostQuitMessage(0);
    }
    // This ends the loop in any case if the close never reaches the game.
    if (update > 500) shell->PostQuitMessage(0);
  };
  EXPECT_EQ(shell->RunMessageLoop(), 0);
  EXPECT_EQ(TGameRecorder::Kinds({0}), std::vector<std::string>{"0:0"});
  EXPECT_EQ(updatesAfterClose, 3);
  // Stop and SoundClose are each called exactly once by the time the loop has returned.
  EXPECT_EQ(services.CallsStartingWith("Stop").size(), 1u);
  EXPECT_EQ(services.CallsStartingWith("SoundClose").size(), 1u);
  EXPECT_EQ(shell->GetExitCode(), 0);
}

TEST_F(ShellSessionTest, AltEnterTogglesFullScreenAndBack) {
  Open();
  // The four pushes follow the order X delivers a chord in: Alt down, Enter down and up with Alt
  // held, then Alt up.
  auto altEnter = [&] {
    Push(Key(true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT));
    Push(Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT));
    Push(Key(false, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT));
    Push(Key(false, SDLK_LALT, SDL_SCANCODE_LALT, 0));
  };
  Run(1, altEnter, 3);
  EXPECT_FALSE(shell->IsWindowed());
  EXPECT_TRUE(data.IsFullscreen());
  // Alt itself is a key; Enter with Alt gives no key or character event. The
  // toggle is queued, so it reaches the game before the next message.
  EXPECT_EQ(TGameRecorder::Kinds({7, 8, 9, 13}),
            (std::vector<std::string>{"7:-119", "13:1", "8:-119"}));

  TGameRecorder::Events().clear();
  // The same chord a second time brings the window back and reports 0 as the toggle's code.
  Run(1, altEnter, 3);
  EXPECT_TRUE(shell->IsWindowed());
  EXPECT_EQ(TGameRecorder::Kinds({13}), std::vector<std::string>{"13:0"});
}

TEST_F(ShellSessionTest, AltEnterDoesNothingWithNoOsHotkey) {
  // Set before Open, this overrides the handling that SetUp chose from the "nooshotkey" setting.
  shell->SetHotkeyHandling(false, false, true);
  Open();
  Run(1, [&] {
    Push(Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT));
  }, 3);
  EXPECT_TRUE(shell->IsWindowed());
  EXPECT_TRUE(TGameRecorder::Kinds({7, 13}).empty());
}

TEST_F(ShellSessionTest, HostModeAltEnterComesBackFromFullScreen) {
  // TearDown clears this command line again.
  SetProcessCommandLine("game.exe -pq=1");
  Open();
  auto altEnter = [&] { Push(Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT)); };
  // Only the Enter press with Alt held is pushed, without the Alt key events, and that alone is
  // enough to switch mode.
  Run(1, altEnter, 3);
  EXPECT_FALSE(shell->IsWindowed());
  EXPECT_FALSE(data.IsFullscreen());  // the host owns the screen
  Run(1, altEnter, 3);
  EXPECT_TRUE(shell->IsWindowed());
}

TEST_F(ShellSessionTest, LetterboxedFullScreenMapsThePointerAndClearsTheBars) {
  int32_t desktopWidth = 0;
  int32_t desktopHeight = 0;
  // Display 0's desktop size is the input LetterboxBackBuffer is given below, so the expected back
  // buffer matches whatever desktop the X server has.
  ASSERT_TRUE(shell->GetDesktopResolution(0, &desktopWidth, &desktopHeight));
  Open(1024, 768, true, true);
  int32_t expectedWidth = 0;
  int32_t expectedHeight = 0;
  LetterboxBackBuffer(1024, 768, desktopWidth, desktopHeight, &expectedWidth, &expectedHeight);
  EXPECT_EQ(data.backBufferWidth, expectedWidth);
  EXPECT_EQ(data.backBufferHeight, expectedHeight);
  // The exact numbers are checked only when the desktop is 1280x1024; other desktop sizes check
  // only the computed size.
  if (desktopWidth == 1280 && desktopHeight == 1024) {
    EXPECT_EQ(expectedHeight, 819);
    EXPECT_EQ(data.GetDisplayOffset().y, 25);
  }

  // The whole back buffer is cleared to black before the game draws.
  shell->GetDevice()->Clear(0, nullptr, kDeviceClearTarget, 0xFFFF0000u, 1.0f, 0);
  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GetWindowSize(shell->GetWindow(), &windowWidth, &windowHeight);
  // The pointer is moved to the middle of the window, which in full screen spans the whole
  // desktop, bars included.
  Run(1, [&] { Push(Motion(windowWidth / 2, windowHeight / 2)); }, 3);
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(shell->GetDevice()->ReadBackBuffer(&pixels));
  // (The back buffer keeps no alpha: it reads opaque.)
  EXPECT_EQ(pixels.front(), 0xFF000000u);
  // The first and last pixels lie in the bars, or at the corners of the picture.
  EXPECT_EQ(pixels.back(), 0xFF000000u);

  // The middle of the window is the middle of the game. (Real pointer
  // motion from the X server may add moves of its own.)
  bool sawMiddle = false;
  for (const TInputEvent& event : TGameRecorder::Events()) {
    // A tolerance of one pixel allows for rounding when window coordinates are scaled to game
    // coordinates.
    if (event.kind == kInputMove && std::abs(event.point.x - 512) <= 1 &&
        std::abs(event.point.y - 384) <= 1) {
      sawMiddle = true;
    }
  }
  EXPECT_TRUE(sawMiddle);
}

TEST_F(ShellSessionTest, WindowedDisplayIsNotClearedByThePlatform) {
  Open();
  shell->GetDevice()->Clear(0, nullptr, kDeviceClearTarget, 0xFFFF0000u, 1.0f, 0);
  // Read where the game draws, after the platform's part of the frame: the
  // window's own back buffer holds nothing defined after the swap.
  static std::vector<uint32_t> pixels;
  // The vector is static so that the draw callback, a lambda with no captures, can reach it. It is
  // cleared because a static keeps its contents from any earlier run.
  pixels.clear();
  const TGameDrawCallback draw = data.drawCallback;
  // The draw callback is swapped for one that reads the back buffer at the point where the game
  // would draw, after the platform's own work for the frame.
  data.drawCallback = [] { TShell::GetInstance().GetDevice()->ReadBackBuffer(&pixels); };
  shell->Render3DEnvironment();
  data.drawCallback = draw;
  ASSERT_FALSE(pixels.empty());
  // The red fill survives in the middle pixel, so in windowed mode nothing cleared the target
  // before the draw callback ran.
  EXPECT_EQ(pixels[pixels.size() / 2], 0xFFFF0000u);
}

TEST_F(ShellSessionTest, DeviceEventsAtStartOnLossAndAtShutdown) {
  Open();
  EXPECT_EQ(services.CallsStartingWith("Device "),
            (std::vector<std::string>{"Device Created", "Device Reset", "Device ResetDone"}));

  // The log is cleared, so every Device call counted below comes from the loss and not from the
  // start.
  services.calls.clear();
  shell->SimulateDeviceLoss();
  EXPECT_TRUE(data.deviceLost);
  // One frame finds the device lost; the next resets it.
  shell->Render3DEnvironment();
  EXPECT_TRUE(data.deviceLost);
  EXPECT_TRUE(services.CallsStartingWith("Device ").empty());
  // The reset comes on the second frame. Sound is suspended and resumed around it, and ReleaseAll
  // and RestoreAll each run once.
  shell->Render3DEnvironment();
  EXPECT_FALSE(data.deviceLost);
  EXPECT_EQ(services.CallsStartingWith("Device "),
            (std::vector<std::string>{"Device Lost", "Device Reset", "Device ResetDone"}));
  EXPECT_EQ(services.CallsStartingWith("Sound "),
            (std::vector<std::string>{"Sound suspended", "Sound resumed"}));
  EXPECT_EQ(services.CallsStartingWith("ReleaseAll").size(), 1u);
  EXPECT_EQ(services.CallsStartingWith("RestoreAll").size(), 1u);

  services.calls.clear();
  // Shutdown reports a loss before the device is destroyed, and records "shutdown" as "1" in the
  // global settings.
  shell->Shutdown(0);
  EXPECT_EQ(services.CallsStartingWith("Device "),
            (std::vector<std::string>{"Device Lost", "Device Destroyed"}));
  EXPECT_EQ(GetGlobalSetting("shutdown", "").CStr(), std::string("1"));
}

TEST_F(ShellSessionTest, ModeChangeIsALossAndAReset) {
  Open();
  services.calls.clear();
  // Switching to full screen through the engine's data goes through the same Lost, Reset,
  // ResetDone sequence as a real device loss.
  EXPECT_TRUE(data.SetFullscreen(true));
  EXPECT_EQ(services.CallsStartingWith("Device "),
            (std::vector<std::string>{"Device Lost", "Device Reset", "Device ResetDone"}));
}

TEST_F(ShellSessionTest, MultisamplingFallsBackByTwo) {
  // An odd count never matches: 3, 1 and -1 are tried.
  Open(1024, 768, false, false, 3);
  // Each attempted sample count ends with its own ResetDone, so three attempts give three.
  EXPECT_EQ(services.CallsStartingWith("Device ResetDone").size(), 3u);
  int32_t samples = -1;
  data.GetDisplayMode(nullptr, nullptr, nullptr, nullptr, &samples);
  EXPECT_EQ(samples, 0);

  const int32_t maxSamples = shell->GetDeviceCaps().maxMultisample;
  // The step down by two can be seen only where 6 is above the device's maximum and 4 is not. With
  // a maximum of 4 or 5, asking for 6 ends at 4.
  if (maxSamples < 4 || maxSamples >= 6) GTEST_SKIP() << "needs a device with 4 or 5 samples at most";
  data.SetDisplay(1024, 768, false, false, 6);
  data.GetDisplayMode(nullptr, nullptr, nullptr, nullptr, &samples);
  EXPECT_EQ(samples, 4);
}

TEST_F(ShellSessionTest, TwoTimerMessagesInARowRenderAFrame) {
  Open();
  // Count timer (T) and other (M) messages between the frames (UD).
  static std::string* steps = &TGameRecorder::Steps();
  // The message procedure has no captures, so it writes through the static `steps` pointer. It
  // tags each message as T (timer) or M (other) and then hands it to the engine's own handler.
  shell->SetCallbackMsgProc(
      [](TWindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
         bool* noFurther, void* context) -> intptr_t {
        *steps += message == WM_TIMER ? "T" : "M";
        return OnWindowMessage(window, message, wParam, lParam, noFurther, context);
      },
      &data);
  // Timer 7 has a period of 0, so it is due on every pass of the loop.
  shell->SetTimer(7, 0);  // always due
  Run(0, nullptr, 6);
  const std::string& log = TGameRecorder::Steps();
  // Three timer messages in a row would mean a frame was skipped after the second one.
  EXPECT_EQ(log.find("TTT"), std::string::npos) << log;
  for (size_t at = log.find("UD"); at != std::string::npos; at = log.find("UD", at + 1)) {
    // Each "UD" must have two characters before it, which also keeps the substr below inside the
    // log.
    ASSERT_GE(at, 2u) << log;
    EXPECT_EQ(log.substr(at - 2, 2), "TT") << log;
  }
}

TEST_F(ShellSessionTest, RestingPointerHovers) {
  Open();
  // Other windows on the same X server may take the pointer away for a
  // moment: bring it back and ask again until the rest is reported.
  bool hovered = false;
  const uint64_t giveUp = SDL_GetTicks64() + 2000;
  while (!hovered && SDL_GetTicks64() < giveUp) {
    // Enter and a motion at (10, 10) are pushed together, so the shell sees the pointer inside its
    // window before hover tracking starts.
    Push(WindowEvent(SDL_WINDOWEVENT_ENTER));
    Push(Motion(10, 10));
    TShellMessage message;
    // Messages are drained up to the pushed move, or until the queue is empty, so that tracking
    // starts after the pointer has arrived.
    while (shell->PeekMessage(&message, true) && message.message != WM_MOUSEMOVE) {
    }
    ASSERT_TRUE(shell->TrackMouseHover(1));
    // Each try waits 50 ms for the hover message, and the outer loop retries for up to two seconds
    // in all.
    const uint64_t retry = SDL_GetTicks64() + 50;
    while (!hovered && SDL_GetTicks64() < retry) {
      if (shell->PeekMessage(&message, true)) {
        // `hovered` takes the result of each message read, and the loop ends at the first
        // WM_MOUSEHOVER.
        hovered = message.message == WM_MOUSEHOVER;
      } else {
        SDL_Delay(2);
      }
    }
  }
  EXPECT_TRUE(hovered);
}

TEST_F(ShellSessionTest, AltGrKeysArePlainKeysWithControl) {
  struct TSeen {
    std::string text;  // "kind:code/modifiers" of kinds 7, 8 and 9
  };
  // The pushes follow what X delivers for right Alt+E: Alt down, E down, the text, E up, then Alt
  // up.
  auto typeAltGrE = [&] {
    Push(Key(true, SDLK_RALT, SDL_SCANCODE_RALT, KMOD_RALT));
    Push(Key(true, SDLK_e, SDL_SCANCODE_E, KMOD_RALT));
    Push(Text("\xE2\x82\xAC"));
    Push(Key(false, SDLK_e, SDL_SCANCODE_E, KMOD_RALT));
    Push(Key(false, SDLK_RALT, SDL_SCANCODE_RALT, 0));
  };
  // Each key down, key up and character event is formatted as "kind:code/modifiers", so both
  // layouts can be compared as whole sequences.
  auto seen = [] {
    std::vector<std::string> found;
    for (const TInputEvent& event : TGameRecorder::Events()) {
      if (event.kind == kInputKeyDown || event.kind == kInputKeyUp || event.kind == kInputChar) {
        found.push_back(std::to_string(event.kind) + ":" + std::to_string(event.code) + "/" +
                        std::to_string(event.modifiers));
      }
    }
    return found;
  };
  Open();
  // A layout with AltGr: Control (2) held, never Alt (4); the euro sign is
  // typed, and no control character stands in for Control+E.
  shell->SetRightAlt(TRightAlt::kAltGr);
  Run(1, typeAltGrE, 3);
  EXPECT_EQ(seen(), (std::vector<std::string>{"7:-119/10", "7:69/2", "9:8364/2", "8:69/2",
                                              "8:-119/8"}));

  // A layout whose right Alt is Alt: system keys with the Alt bit, no text.
  TGameRecorder::Events().clear();
  // The same pushes, text event included, are sent again; with right Alt treated as Alt the text
  // gives no character event.
  shell->SetRightAlt(TRightAlt::kAlt);
  Run(1, typeAltGrE, 3);
  EXPECT_EQ(seen(), (std::vector<std::string>{"7:-119/12", "7:69/4", "8:69/4", "8:-119/8"}));
}

TEST_F(ShellSessionTest, FocusAndMinimizeReachTheGameAsActivation) {
  struct TCase {
    uint8_t event;
    bool activeBefore;
    std::string expected;
  };
  const TCase cases[] = {
      {SDL_WINDOWEVENT_FOCUS_LOST, true, "12:0"},
      {SDL_WINDOWEVENT_FOCUS_GAINED, false, "12:1"},
      {SDL_WINDOWEVENT_MINIMIZED, true, "12:0"},
  };
  Open();
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.expected);
    // Other windows on the same X server move the real focus now and then:
    // each case sets the state it starts from and looks for its own event.
    Run(1, [&] {
      // The starting state is set inside the loop, on update 1, just before the event, so an
      // earlier real focus change cannot decide the outcome.
      data.active = test.activeBefore;
      TGameRecorder::Events().clear();
      services.calls.clear();
      Push(WindowEvent(test.event));
      // The restore follows at once. A minimized window runs no updates, so without it the loop
      // would never reach the update that posts the quit.
      if (test.event == SDL_WINDOWEVENT_MINIMIZED) Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    }, 3);
    const std::vector<std::string> kinds = TGameRecorder::Kinds({kInputActivate});
    // Other activation events may come from the real X server, so the check is only that the
    // expected one is present.
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), test.expected), kinds.end());
    const std::vector<std::string> sound = services.CallsStartingWith("Sound ");
    ASSERT_FALSE(sound.empty());
    // The first sound call shows the direction of the change: a window that was active is
    // suspended, and one that was not is resumed.
    EXPECT_EQ(sound.front(), test.activeBefore ? "Sound suspended" : "Sound resumed");
  }
}

// The loop's clock and idle wait, faked: waiting moves the clock on.
struct TFakeTime {
  // A function-local static lets the clock function and the idle-wait callback, neither of which
  // captures anything, share one time value.
  static uint64_t& Now() {
    static uint64_t now = 0;
    return now;
  }
  static uint64_t Clock() { return Now(); }
};

TEST_F(ShellSessionTest, MinimizedWindowDrawsNothingAndWaitsForTheNextTimer) {
  // Shared state handed to the idle-wait callback through its context pointer. It counts the
  // waits, keeps the longest timeout, holds the time the window should be restored at (0 when none
  // is due), and keeps the frame steps taken while the window is minimized.
  struct TIdle {
    ShellSessionTest* test = nullptr;
    int waits = 0;
    uint32_t longest = 0;
    uint64_t restoreAt = 0;
    std::string stepsWhileMinimized;
    size_t stepsAtMinimize = 0;
  } idle;
  idle.test = this;
  TFakeTime::Now() = 1000000;
  shell->SetClock(TFakeTime::Clock);
  shell->SetIdleWait(
      [](uint32_t timeoutMs, void* context) {
        TIdle& idle = *static_cast<TIdle*>(context);
        // The first wait marks where the minimized period starts in the step log.
        if (idle.waits++ == 0) idle.stepsAtMinimize = TGameRecorder::Steps().size();
        if (timeoutMs > idle.longest) idle.longest = timeoutMs;
        // Each wait moves the fake clock on by the full timeout, so ten seconds pass with no real
        // sleeping.
        TFakeTime::Now() += timeoutMs;
        // Ten seconds later the window comes back.
        if (idle.restoreAt != 0 && TFakeTime::Now() >= idle.restoreAt) {
          // restoreAt is reset to 0 so that the restore is pushed only once.
          idle.restoreAt = 0;
          idle.stepsWhileMinimized = TGameRecorder::Steps().substr(idle.stepsAtMinimize);
          idle.test->Push(idle.test->WindowEvent(SDL_WINDOWEVENT_RESTORED));
        }
      },
      &idle);
  int timersWhileMinimized = 0;
  // The static pointers let the captureless message procedure reach this test's counter and shell.
  static int* timers = &timersWhileMinimized;
  static TShell* theShell = shell;
  shell->SetCallbackMsgProc(
      [](TWindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
         bool* noFurther, void* context) -> intptr_t {
        // Only timer messages that arrive while the window is iconic are counted.
        if (message == WM_TIMER && theShell->IsIconic()) ++*timers;
        return OnWindowMessage(window, message, wParam, lParam, noFurther, context);
      },
      &data);
  Open();  // starts the display's 250 ms timer on the fake clock

  int updatesAfterRestore = 0;
  TGameRecorder::OnUpdate() = [&](int update) {
    if (update == 2) {
      // The restore is scheduled 10000 ms of fake time after the minimize that is pushed next.
      idle.restoreAt = TFakeTime::Now() + 10000;
      Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    }
    // Updates after update 2 are counted; the third one ends the loop.
    if (update > 2 && ++updatesAfterRestore == 3) shell->PostQuitMessage(0);
  };
  EXPECT_EQ(shell->RunMessageLoop(), 0);

  // Ten seconds minimized: no frame, one wait per message of the 250 ms
  // timer (how many fall into the span depends on the timer's phase).
  EXPECT_EQ(idle.stepsWhileMinimized, "");
  // 10000 ms divided by the 250 ms period gives 40 periods, so 39 or 40 timer messages fall in the
  // span.
  EXPECT_GE(timersWhileMinimized, 39);
  EXPECT_LE(timersWhileMinimized, 40);
  // The idle wait runs once for each timer message, and at most once more.
  EXPECT_GE(idle.waits, timersWhileMinimized);
  EXPECT_LE(idle.waits, timersWhileMinimized + 1);
  EXPECT_LE(idle.longest, kIdleWaitMs);
  EXPECT_FALSE(shell->IsIconic());
  EXPECT_EQ(updatesAfterRestore, 3);
}

TEST_F(ShellSessionTest, HiddenWindowDrawsNothingUntilShown) {
  Open();
  SDL_HideWindow(shell->GetWindow());
  // Hiding is reported as iconic, and WaitFor reads messages until the X server's answer has
  // arrived.
  ASSERT_TRUE(WaitFor([&] { return shell->IsIconic(); }));
  // The step log is cleared only now, so anything recorded while showing the window would show in
  // the check below.
  TGameRecorder::Steps().clear();
  SDL_ShowWindow(shell->GetWindow());
  ASSERT_TRUE(WaitFor([&] { return !shell->IsIconic(); }));
  // WaitFor reads messages but never runs the loop, so showing the window did not draw a frame by
  // itself.
  EXPECT_EQ(TGameRecorder::Steps(), "");
  EXPECT_EQ(Run(0, nullptr, 2), 0);
  EXPECT_EQ(TGameRecorder::Steps().substr(0, 4), "UDUD");
}

TEST_F(ShellSessionTest, WindowComesBackToItsPlaceAfterFullScreen) {
  Open(640, 480);
  SDL_Window* window = shell->GetWindow();
  // `at` returns a predicate for WaitFor, which compares the window's current position with (x,
  // y).
  auto at = [&](int x, int y) {
    return [=] {
      int actualX = -1;
      int actualY = -1;
      SDL_GetWindowPosition(window, &actualX, &actualY);
      return actualX == x && actualY == y;
    };
  };
  SDL_SetWindowPosition(window, 100, 80);
  // Waiting here makes sure the position was really applied before full screen, so the place to
  // return to is known.
  ASSERT_TRUE(WaitFor(at(100, 80)));
  ASSERT_TRUE(data.SetFullscreen(true));
  ASSERT_FALSE(shell->IsWindowed());
  ASSERT_TRUE(data.SetFullscreen(false));
  EXPECT_TRUE(WaitFor(at(100, 80)));
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
}

TEST_F(ShellSessionTest, DeviceMadeAfterARefusalEndsWithExitCodeZero) {
  // `offers` is static so the captureless acceptability callback can count with it. It is reset
  // because a static keeps its value across runs of the test.
  static int offers = 0;
  offers = 0;
  ASSERT_TRUE(shell->CreateWindow("refusal"));
  // The callback refuses the first offer and accepts every offer after it.
  shell->SetCallbackDeviceAcceptable(
      [](const TDeviceCaps&, TDeviceFormat, TDeviceFormat, bool, void*) { return ++offers > 1; }, nullptr);
  TDeviceSettings request;
  request.windowed = true;
  request.backBufferWidth = 320;
  request.backBufferHeight = 240;
  EXPECT_FALSE(shell->CreateDeviceFromSettings(request));
  // The failed creation leaves kShellExitNoDevice as the exit code.
  EXPECT_EQ(shell->GetExitCode(), kShellExitNoDevice);
  // A successful creation resets the exit code to 0.
  EXPECT_TRUE(shell->CreateDeviceFromSettings(request));
  EXPECT_EQ(shell->GetExitCode(), 0);
  // The quit is posted before the loop starts, so RunMessageLoop returns at once with 0.
  shell->PostQuitMessage(0);
  EXPECT_EQ(shell->RunMessageLoop(), 0);
  EXPECT_EQ(shell->GetExitCode(), 0);
}

TEST_F(ShellSessionTest, SecondCopyBringsTheRecordedWindowToTheFront) {
  // The process id in the name keeps concurrent test runs from sharing a lock file.
  const std::string lockPath = ::testing::TempDir() + "shell-session-" +
                               std::to_string(getpid()) + ".lock";
  ASSERT_EQ(data.instanceLock.Acquire(lockPath.c_str()), TInstanceLock::TResult::kAcquired);
  // With the lock path set, Open records the native window id in the lock file, and the checks
  // below read it back.
  data.instanceLockPath = lockPath.c_str();
  Open();
  const uint64_t window = TInstanceLock::ReadRecordedWindow(lockPath.c_str());
  EXPECT_NE(window, 0u);
  EXPECT_EQ(window, shell->GetNativeWindowId());

  SDL_HideWindow(shell->GetWindow());
  ASSERT_TRUE(WaitFor([&] { return shell->IsIconic(); }));
  // BringWindowToFront, given the id read from the file, shows the hidden window again, as a
  // second copy of the game would.
  EXPECT_TRUE(BringWindowToFront(window));
  EXPECT_TRUE(WaitFor([&] { return !shell->IsIconic(); }));
  // An id of 0 is refused.
  EXPECT_FALSE(BringWindowToFront(0));
  data.instanceLock.Release();
  // The lock is released before its file is removed.
  unlink(lockPath.c_str());
}

TEST(VideoDriverTest, DriversThatShowNothingOnlyWhenAskedFor) {
  struct TCase {
    const char* current;
    const char* requested;
    bool refused;
  };
  // Drivers that can show a window (x11, wayland) are never refused, and neither is a null current
  // driver. offscreen and dummy are refused unless the requested list names them. Case is ignored,
  // and a comma-separated list counts ("x11,dummy"), but "dummyx" does not name dummy.
  const TCase cases[] = {
      {"x11", nullptr, false},          {"wayland", "", false},
      {"offscreen", nullptr, true},     {"offscreen", "", true},
      {"offscreen", "x11", true},       {"offscreen", "offscreen", false},
      {"offscreen", "OFFSCREEN", false}, {"dummy", "x11,dummy", false},
      {"dummy", "dummyx", true},        {nullptr, nullptr, false},
  };
  for (const TCase& test : cases) {
    EXPECT_EQ(IsRefusedVideoDriver(test.current, test.requested), test.refused)
        << (test.current != nullptr ? test.current : "(none)") << " / "
        << (test.requested != nullptr ? test.requested : "(unset)");
  }
}

TEST(VideoDriverTest, NoDisplayMessageNamesTheDisplayTried) {
  // When DISPLAY is set it is the one named, even if a Wayland display is set too.
  EXPECT_EQ(NoDisplayMessage(":99", nullptr, "offscreen"),
            "Cannot open display :99; SDL_VIDEODRIVER=offscreen runs without one.");
  EXPECT_EQ(NoDisplayMessage(":99", "wayland-0", "offscreen"),
            "Cannot open display :99; SDL_VIDEODRIVER=offscreen runs without one.");
  // An empty DISPLAY falls through to the Wayland display.
  EXPECT_EQ(NoDisplayMessage("", "wayland-0", "dummy"),
            "Cannot open Wayland display wayland-0; SDL_VIDEODRIVER=dummy runs without one.");
  // When both are null or empty, the message says DISPLAY is not set. Every message ends by naming
  // the driver that runs without a display.
  EXPECT_EQ(NoDisplayMessage(nullptr, "", "offscreen"),
            "No display to open a window on (DISPLAY is not set); SDL_VIDEODRIVER=offscreen "
            "runs without one.");
}

}  // namespace
}  // namespace TL50
