/*
 * Drives TPlatformData::WindowProc with synthetic window messages, using the fixture's data and
 * services objects and TGameRecorder as the game callbacks. Send calls WindowProc directly and
 * reports whether the message was consumed. Delivered turns recorded events into text, and
 * QuitPosted looks through the shell's messages for WM_QUIT. The tests check which messages become
 * events at once, which wait until DispatchEvents, which only call services, and which post a
 * quit.
 */
#include <gtest/gtest.h>

#include "platform/platform_data.h"
#include "platform/shell/virtual_keys.h"
#include "tests/platform/platform_data_fixture.h"

namespace TL50 {
namespace {

class WindowProcTest : public TPlatformDataTest {
 protected:
  intptr_t Send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0,
                bool* consumedOut = nullptr) {
    // It starts false, so a message WindowProc leaves unmarked reads as not consumed.
    bool consumed = false;
    const intptr_t result = data.WindowProc(nullptr, message, wParam, lParam, &consumed);
    if (consumedOut != nullptr) *consumedOut = consumed;
    return result;
  }

  // "kind:code:modifiers" of the delivered events.
  static std::vector<std::string> Delivered() {
    // Unlike TGameRecorder::Kinds, this keeps every event, in order, and includes the modifiers.
    std::vector<std::string> found;
    for (const TInputEvent& event : TGameRecorder::Events()) {
      found.push_back(std::to_string(event.kind) + ":" + std::to_string(event.code) + ":" +
                      std::to_string(event.modifiers));
    }
    return found;
  }

  static bool QuitPosted() {
    TShellMessage message;
    // Stops at the first WM_QUIT and returns false once PeekMessage finds no more messages.
    while (TShell::GetInstance().PeekMessage(&message, true)) {
      if (message.message == WM_QUIT) return true;
    }
    return false;
  }
};

TEST_F(WindowProcTest, MessagesBecomeEvents) {
  const intptr_t alt = kKeyAltContextBit;
  const intptr_t ext = kKeyExtendedBit;
  struct TCase {
    const char* name;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    bool blocked;
    std::vector<std::string> expected;
  };
  // Each row is a separate message. Double-clicks give the same events as presses, while a middle
  // double-click and an extra-button release give none. Blocking the mouse drops clicks and the
  // wheel but not moves. Insert gives an event only on release, and a lone low surrogate gives
  // nothing. VK_F1 + 4 is F5, hence code -96.
  const TCase cases[] = {
      {"left down", WM_LBUTTONDOWN, MK_SHIFT | MK_CONTROL, 0, false, {"1:0:3"}},
      {"left double-click", WM_LBUTTONDBLCLK, 0, 0, false, {"1:0:0"}},
      {"left up", WM_LBUTTONUP, MK_CONTROL, 0, false, {"3:0:2"}},
      {"right down", WM_RBUTTONDOWN, 0, 0, false, {"2:1:0"}},
      {"right double-click", WM_RBUTTONDBLCLK, 0, 0, false, {"2:1:0"}},
      {"right up", WM_RBUTTONUP, 0, 0, false, {"2:0:0"}},
      {"middle down", WM_MBUTTONDOWN, 0, 0, false, {"2:3:0"}},
      {"middle up", WM_MBUTTONUP, 0, 0, false, {"2:2:0"}},
      {"middle double-click", WM_MBUTTONDBLCLK, 0, 0, false, {}},
      {"wheel away", WM_MOUSEWHEEL, MakeWParam(0, 120), 0, false, {"2:6:0"}},
      {"wheel towards", WM_MOUSEWHEEL, MakeWParam(MK_SHIFT, uint32_t(-120)), 0, false, {"2:7:1"}},
      {"wheel zero", WM_MOUSEWHEEL, 0, 0, false, {"2:7:0"}},
      {"extra button 1", WM_XBUTTONDOWN, MakeWParam(MK_XBUTTON1, XBUTTON1), 0, false, {"2:4:0"}},
      {"extra button 2", WM_XBUTTONDOWN, MakeWParam(MK_XBUTTON2, XBUTTON2), 0, false, {"2:5:0"}},
      {"extra button up", WM_XBUTTONUP, MakeWParam(0, XBUTTON1), 0, false, {}},
      {"blocked click", WM_LBUTTONDOWN, 0, 0, true, {}},
      {"blocked wheel", WM_MOUSEWHEEL, MakeWParam(0, 120), 0, true, {}},
      {"blocked move still moves", WM_MOUSEMOVE, 0, 0, true, {"4:0:0"}},
      {"leave", WM_MOUSELEAVE, 0, 0, false, {"5:0:0"}},
      {"hover", WM_MOUSEHOVER, 0, 0, false, {"6:0:0"}},
      {"letter", WM_KEYDOWN, 'A', 1, false, {"7:65:0"}},
      {"arrow up, extended", WM_KEYUP, uintptr_t(VK_LEFT), ext, false, {"8:-126:8"}},
      {"function key", WM_KEYDOWN, uintptr_t(VK_F1 + 4), 1, false, {"7:-96:0"}},
      {"insert alone", WM_KEYDOWN, uintptr_t(VK_INSERT), ext, false, {}},
      {"insert release", WM_KEYUP, uintptr_t(VK_INSERT), ext, false, {"8:-124:8"}},
      {"alt+x", WM_SYSKEYDOWN, 'X', alt, false, {"7:88:4"}},
      {"alt+x up", WM_SYSKEYUP, 'X', alt, false, {"8:88:4"}},
      {"alt+enter up", WM_SYSKEYUP, uintptr_t(VK_RETURN), alt, false, {}},
      {"f10 without alt", WM_SYSKEYDOWN, uintptr_t(VK_F10), 0, false, {"7:-91:0"}},
      {"character", WM_CHAR, 'a', 1, false, {"9:97:0"}},
      {"lone low surrogate", WM_CHAR, 0xDC00, 1, false, {}},
      {"timer", WM_TIMER, 0, 0, false, {}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.name);
    TGameRecorder::Events().clear();
    // Set on every row so one blocked row does not carry into the next.
    services.mouseBlocked = test.blocked;
    EXPECT_EQ(Send(test.message, test.wParam, test.lParam), 0);
    EXPECT_EQ(Delivered(), test.expected);
    // These messages are delivered at once; none leave anything in the event queue.
    EXPECT_TRUE(data.eventQueue.empty());
  }
}

TEST_F(WindowProcTest, SurrogatePairMakesOneCharacter) {
  // A high surrogate is held until its low half arrives: 0xD83D and 0xDE00 combine to 0x1F600,
  // which is 128512.
  Send(WM_CHAR, 0xD83D);
  EXPECT_TRUE(TGameRecorder::Events().empty());
  Send(WM_CHAR, 0xDE00);
  EXPECT_EQ(Delivered(), std::vector<std::string>{"9:128512:0"});
}

TEST_F(WindowProcTest, AltF1TogglesTheStatisticsDisplay) {
  Send(WM_SYSKEYDOWN, uintptr_t(VK_F1), kKeyAltContextBit);
  EXPECT_TRUE(TGameRecorder::Events().empty());
  EXPECT_EQ(services.calls, std::vector<std::string>{"ToggleStats"});
}

TEST_F(WindowProcTest, CloseIsQueuedAndConsumed) {
  bool consumed = false;
  Send(WM_CLOSE, 0, 0, &consumed);
  EXPECT_TRUE(consumed);
  EXPECT_TRUE(TGameRecorder::Events().empty());
  EXPECT_EQ(services.calls, (std::vector<std::string>{"StopMovie", "SoundClose"}));
  // The close event waits in the queue until DispatchEvents and posts no quit of its own.
  data.DispatchEvents();
  EXPECT_EQ(TGameRecorder::Kinds({0}), std::vector<std::string>{"0:0"});
  EXPECT_FALSE(QuitPosted());
}

TEST_F(WindowProcTest, ActivationIsQueuedOncePerChange) {
  Send(WM_ACTIVATE, WA_INACTIVE);
  // A nonzero high word in the activate parameter keeps the window inactive, so no change and no
  // event follows.
  Send(WM_ACTIVATE, MakeWParam(WA_ACTIVE, 1));  // minimized: still inactive
  EXPECT_FALSE(data.active);
  Send(WM_ACTIVATE, WA_CLICKACTIVE);
  EXPECT_TRUE(data.active);
  data.DispatchEvents();
  // Two real changes give two queued events in order, each with its own sound call.
  EXPECT_EQ(TGameRecorder::Kinds({12}), (std::vector<std::string>{"12:0", "12:1"}));
  EXPECT_EQ(services.calls, (std::vector<std::string>{"Sound suspended", "Sound resumed"}));
}

TEST_F(WindowProcTest, HostMessageSetsTheGameState) {
  bool consumed = false;
  Send(WM_USER, 42, 0, &consumed);
  EXPECT_TRUE(consumed);
  EXPECT_EQ(services.calls, std::vector<std::string>{"State windowmessage=42"});
}

TEST_F(WindowProcTest, CursorMessageIsConsumedOnlyOverTheClientArea) {
  bool consumed = false;
  // The cursor message is answered with 1 and consumed only over the client area.
  EXPECT_EQ(Send(WM_SETCURSOR, 0, MakeLParam(HTCLIENT, WM_MOUSEMOVE), &consumed), 1);
  EXPECT_TRUE(consumed);
  EXPECT_EQ(Send(WM_SETCURSOR, 0, MakeLParam(HTNOWHERE, WM_MOUSEMOVE), &consumed), 0);
  EXPECT_FALSE(consumed);
}

TEST_F(WindowProcTest, AltEnterDoesNothingWhenEmbeddedWithoutHostMode) {
  data.embedded = true;
  Send(WM_SYSKEYDOWN, uintptr_t(VK_RETURN), kKeyAltContextBit);
  EXPECT_TRUE(data.eventQueue.empty());
  EXPECT_TRUE(TGameRecorder::Events().empty());
  EXPECT_TRUE(services.calls.empty());
}

TEST_F(WindowProcTest, RefusedOrUndeliverableEventPostsQuit) {
  // Each of three conditions posts a quit on its own: the game refusing the event, no window
  // manager, or no event callback. QuitPosted drains the queue between checks.
  TGameRecorder::EventAnswer() = false;
  Send(WM_KEYDOWN, 'A', 1);
  EXPECT_TRUE(QuitPosted());

  TGameRecorder::EventAnswer() = true;
  services.hasWindowManager = false;
  Send(WM_KEYDOWN, 'A', 1);
  EXPECT_TRUE(QuitPosted());

  services.hasWindowManager = true;
  data.eventCallback = nullptr;
  Send(WM_KEYDOWN, 'A', 1);
  EXPECT_TRUE(QuitPosted());
}

TEST_F(WindowProcTest, NothingHappensWithoutTheEngineObject) {
  // Without the services object, WindowProc returns 0 unconsumed and does nothing else.
  data.services = nullptr;
  bool consumed = false;
  EXPECT_EQ(Send(WM_CLOSE, 0, 0, &consumed), 0);
  EXPECT_FALSE(consumed);
  Send(WM_LBUTTONDOWN);
  EXPECT_TRUE(data.eventQueue.empty());
  EXPECT_TRUE(TGameRecorder::Events().empty());
  EXPECT_FALSE(QuitPosted());
}

}  // namespace
}  // namespace TL50
