// The games-portal bridge: commands in 8-byte window messages, the host's
// events, the session held and let go, the score broadcasts' pace, the
// handler's answers; on stepped clocks with a recording sender, and under
// Xvfb through real X windows both ways.
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/base/command_line.h"
#include "platform/engine/engine_neighbours.h"
#include "platform/game_state/game_state.h"
#include "platform/loop/platform_callbacks.h"
#include "platform/portal/host_message_sender.h"
#include "platform/portal/orca_vireo_handler.h"
#include "platform/portal/portal_bridge.h"
#include "platform/portal/portal_platform.h"
#include "platform/shell/x11_window.h"
#include "tests/platform/fake_platform_clock.h"
#include "tests/platform/platform_data_fixture.h"

namespace TL50 {
namespace {

// One recorded send: the target window, the message number and its two 32-bit words.
struct TSentMessage {
  uintptr_t window;
  uint32_t message;
  uint32_t wParam;
  uint32_t lParam;
};

// Texts from 8-byte messages: bytes up to each NUL make one command.
std::vector<std::string> Commands(const std::vector<TSentMessage>& messages) {
  // Each message carries 8 bytes, wParam's four low byte first and then lParam's; the first NUL
  // ends a command and the rest of that message is skipped. Bytes left without a closing NUL are
  // not returned. For the ABCD test's three messages the result is the single command
  // "ABCDEFGHIJKLMNOPQRST".
  std::vector<std::string> commands;
  std::string text;
  for (const TSentMessage& m : messages) {
    for (int i = 0; i < 8; ++i) {
      // Byte i comes from wParam shifted by 8 * i for i below 4, otherwise from lParam shifted by
      // 8 * (i - 4); 0x44434241 thus gives 'A', 'B', 'C', 'D'.
      const char c = char((i < 4 ? m.wParam >> (8 * i) : m.lParam >> (8 * (i - 4))) & 0xFF);
      if (c == '\0') {
        commands.push_back(text);
        text.clear();
        break;
      }
      text.push_back(c);
    }
  }
  return commands;
}

// Appends every send to the test's vector and always reports success, so nothing reaches a real
// window.
class TRecordingSender : public THostMessageSender {
 public:
  explicit TRecordingSender(std::vector<TSentMessage>* sent) : mSent(sent) {}
  bool Send(uintptr_t window, uint32_t message, uint32_t wParam, uint32_t lParam) override {
    mSent->push_back({window, message, wParam, lParam});
    return true;
  }

 private:
  std::vector<TSentMessage>* mSent;
};

// A portal platform that keeps the master volume and cursor state in plain fields and records each
// cursor and pointer call by name, in order.
class TRecordingPortalPlatform : public IPortalPlatform {
 public:
  uintptr_t GetHostWindow() override { return hostWindow; }
  float GetMasterVolume() override { return volume; }
  void SetMasterVolume(float value) override { volume = value; }
  void HideGameCursor() override {
    cursorShown = false;
    calls.push_back("HideGameCursor");
  }
  void RestoreGameCursor() override {
    cursorShown = true;
    calls.push_back("RestoreGameCursor");
  }
  void ReleasePointerCapture() override { calls.push_back("ReleasePointerCapture"); }

  uintptr_t hostWindow = 0x2a00001;
  float volume = 0.8f;
  bool cursorShown = true;
  std::vector<std::string> calls;
};

// A game-state host with no script and a fixed volume.
class TQuietHost : public IGameStateHost {
 public:
  lua_State* GetGameStateScript() override { return nullptr; }
  float GetMasterVolume() override { return 1.0f; }
  void SetMasterVolume(float) override {}
};

class PortalBridgeTest : public ::testing::Test {
 protected:
  // The bridge is a process-wide instance, so each test installs the recording sender and fake
  // platform again before starting a bridge mode.
  void SetUp() override {
    SetGameStateHost(&host);
    bridge.SetSender(std::make_unique<TRecordingSender>(&sent));
    bridge.SetPlatform(&platform);
  }
  void TearDown() override {
    // The handler's end puts the bridge back to its first state.
    DestroyGameState();
    SetGameStateHost(nullptr);
    // The command line is cleared so the next test's mode starts from an empty one.
    SetProcessCommandLine("");
    EXPECT_FALSE(bridge.IsBridgeMode());
  }

  TGameState& State() { return *TGameState::GetInstance(); }
  void Set(const char* key, const char* value) { State().SetState(key, value); }
  // Host events reach the bridge as integer writes of "windowmessage", the same key the X window
  // test sees recorded.
  void Event(int32_t event) { State().SetStateInt("windowmessage", event); }
  std::vector<std::string> Sent() const { return Commands(sent); }

  // The fake clock starts at 1000000 and moves only by Advance, so the times in the commands
  // follow the test's steps exactly.
  TFakePlatformClock clock{1000000};
  TQuietHost host;
  TRecordingPortalPlatform platform;
  std::vector<TSentMessage> sent;
  TPortalBridge& bridge = TPortalBridge::Get();
};

TEST_F(PortalBridgeTest, ACommandGoesOutInPiecesOfEightBytes) {
  // A 20-character command plus its NUL is 21 bytes, which needs three 8-byte messages: 8 + 8 + 5.
  StartOrcaBridge();
  bridge.SendHostCommand("ABCDEFGHIJKLMNOPQRST", false);
  ASSERT_EQ(sent.size(), 3u);
  for (const TSentMessage& m : sent) {
    EXPECT_EQ(m.window, platform.hostWindow);
    // Every piece goes to the host window as message 0x400.
    EXPECT_EQ(m.message, 0x400u);
  }
  EXPECT_EQ(sent[0].wParam, 0x44434241u);  // "ABCD"
  EXPECT_EQ(sent[0].lParam, 0x48474645u);  // "EFGH"
  EXPECT_EQ(sent[1].wParam, 0x4C4B4A49u);
  EXPECT_EQ(sent[1].lParam, 0x504F4E4Du);
  EXPECT_EQ(sent[2].wParam, 0x54535251u);  // "QRST"
  // The third message holds "QRST" in wParam and only the NUL and padding in lParam.
  EXPECT_EQ(sent[2].lParam, 0u);           // the NUL
}

TEST_F(PortalBridgeTest, StartingTwiceAddsOneHandlerAndHostModePostsNothing) {
  // With "-orca -pq=1" on the command line, starting twice still leaves one handler, and session,
  // mode and game-over writes post nothing.
  SetProcessCommandLine("game -orca -pq=1");
  StartOrcaBridge();
  StartOrcaBridge();
  EXPECT_EQ(TGameState::GetHandlerCount(), 1);
  EXPECT_FALSE(bridge.IsInGame());
  Set("sessionready", "1");
  Set("gamemode", "story");
  Set("gameover", "1");
  EXPECT_TRUE(sent.empty());
  // A command only marks the game as playing.
  Set("breaknow", "1");
  EXPECT_TRUE(bridge.IsInGame());
  EXPECT_FALSE(bridge.IsSessionPaused());
  EXPECT_TRUE(sent.empty());
  // Event 4 lets go of the pointer first.
  Event(4);
  // In this mode event 4 releases the pointer capture before hiding the cursor; in HostEvents
  // event 4 records only HideGameCursor.
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"ReleasePointerCapture", "HideGameCursor"}));
}

TEST_F(PortalBridgeTest, ScoreBroadcastsAtMostEveryFiveSeconds) {
  StartOrcaBridge();
  // Before event 7 no game is running, so score 5 is not broadcast.
  Set("score", "5");  // not in game yet
  Event(7);
  Set("score", "10");
  clock.Advance(3000);
  Set("score", "20");
  clock.Advance(2000);
  Set("score", "30");
  // Score 10 goes out at time 0 after event 7; 20 at 3 s is held back; 30 at 5 s goes out, its
  // time given in whole seconds.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"ScoreBroadcast(\"<game><score>10</score><time>0</time></game>\")",
                                              "ScoreBroadcast(\"<game><score>30</score><time>5</time></game>\")"}));
  // The end of a game: the score, then the end, which holds the session.
  sent.clear();
  clock.Advance(2000);
  // Two seconds later the game ends at 7 s: the last score is submitted, then GameEnd, which
  // leaves the session held.
  Set("gameover", "1");
  EXPECT_EQ(Sent(), (std::vector<std::string>{"ScoreSubmit(\"<game><score>30</score><time>7</time></game>\")",
                                              "GameEnd(\"<gamedata></gamedata>\")"}));
  EXPECT_FALSE(bridge.IsInGame());
  EXPECT_TRUE(bridge.IsSessionPaused());
}

TEST_F(PortalBridgeTest, HostEvents) {
  StartOrcaBridge();
  TPlatformData data;
  const uint32_t start = data.GetTimer();
  // Waiting for a game: Orca keeps the sound off.
  Event(3);
  EXPECT_TRUE(bridge.IsMutedByBridge());
  EXPECT_FLOAT_EQ(platform.volume, 0.0f);
  Event(7);
  EXPECT_FALSE(bridge.IsMutedByBridge());
  EXPECT_FLOAT_EQ(platform.volume, 0.8f);
  EXPECT_TRUE(State().QueryRestartMode());
  EXPECT_FALSE(State().QueryRestartMode());

  // 1: a menu request, taken once; the next new session then asks no restart.
  Event(1);
  EXPECT_TRUE(State().QueryJumpToMenu());
  EXPECT_FALSE(State().QueryJumpToMenu());
  // After the menu request, event 7 sets no restart; event 8 does.
  Event(7);
  EXPECT_FALSE(State().QueryRestartMode());
  Event(8);
  EXPECT_TRUE(State().QueryRestartMode());

  // 2 mutes, 3 restores the master volume.
  platform.volume = 0.6f;
  Event(2);
  EXPECT_FLOAT_EQ(platform.volume, 0.0f);
  EXPECT_TRUE(State().QueryMuteGame());
  Event(3);
  EXPECT_FLOAT_EQ(platform.volume, 0.6f);
  EXPECT_FALSE(State().QueryMuteGame());

  // 4 holds the session: the game's cursor gives way, the session clock and
  // the platform timer stand; 5 lets it go.
  const int32_t seconds = bridge.GetSessionSeconds();
  clock.Advance(1000);
  Event(4);
  EXPECT_FALSE(platform.cursorShown);
  EXPECT_TRUE(bridge.IsSessionPaused());
  clock.Advance(2500);
  Event(5);
  EXPECT_TRUE(platform.cursorShown);
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"HideGameCursor", "RestoreGameCursor"}));
  EXPECT_EQ(GetHostPausedTime(), 2500u);
  EXPECT_EQ(GetEngineNeighbours().GetHostPausedTime(), 2500u);
  // The platform timer advanced 3500 ms minus the 2500 ms paused, so 1000; the session seconds
  // gained only the 1 s before the pause.
  EXPECT_EQ(data.GetTimer() - start, 1000u);
  EXPECT_EQ(bridge.GetSessionSeconds(), seconds + 1);
  // Events 0 and 11 do nothing.
  Event(0);
  Event(11);
  EXPECT_FALSE(bridge.IsSessionPaused());
  EXPECT_TRUE(sent.empty());
}

TEST_F(PortalBridgeTest, SessionCommandsAndTheirEdges) {
  StartOrcaBridge();
  // A second "sessionready" sends nothing more, and SessionReady leaves the session held until
  // event 7.
  Set("sessionready", "1");
  Set("sessionready", "1");
  Set("loadbroadcast", "1");  // after SessionReady: nothing
  EXPECT_EQ(Sent(), (std::vector<std::string>{"SessionReady(\"<data></data>\")"}));
  EXPECT_TRUE(bridge.IsSessionPaused());
  Event(7);
  // A mode too long is cut so the command stays whole.
  sent.clear();
  // A 400-character mode would overflow a command; the mode text is cut so the whole command is
  // kMaxPortalCommandBytes - 1 bytes, its opening and closing tags kept.
  Set("gamemode", std::string(400, 'm').c_str());
  ASSERT_EQ(Sent().size(), 1u);
  const std::string ready = Sent()[0];
  EXPECT_EQ(ready.size(), size_t(kMaxPortalCommandBytes - 1));
  EXPECT_EQ(ready.substr(0, 24), "GameReady(\"<data><mode>m");
  EXPECT_EQ(ready.substr(ready.size() - 16), "</mode></data>\")");
  sent.clear();
  // Each event 5 before a "breaknow" lets the session go, and the breakpoint number counts up: 1,
  // then 2.
  Event(5);
  Set("breaknow", "1");
  Event(5);
  Set("breaknow", "1");
  EXPECT_EQ(Sent(), (std::vector<std::string>{"GameBreak(\"<data><breakpoint>1</breakpoint></data>\")",
                                              "GameBreak(\"<data><breakpoint>2</breakpoint></data>\")"}));
  EXPECT_EQ(State().GetState("systemmode"), TString("orca"));
}

TEST_F(PortalBridgeTest, VireoModeAndTheHandlerWithoutABridge) {
  StartVireoBridge();
  // The "-com_interval=3" option on the written command line sets a 3 s interval.
  Set("cmdline", "game -vireo -com_interval=3");
  EXPECT_EQ(bridge.GetCommandInterval(), 3);
  EXPECT_EQ(State().GetState("systemmode"), TString("vireo"));
  Set("level", "4");
  Set("sublevel", "2");
  Set("gameover", "1");
  // Vireo never holds the session; Restart once the interval has passed.
  EXPECT_FALSE(bridge.IsSessionPaused());
  EXPECT_EQ(State().GetState("restartbutton"), TString("0"));
  clock.Advance(4000);
  EXPECT_EQ(State().GetState("restartbutton"), TString("1"));
  Set("restartbutton", "1");
  Set("pause", "1");
  // A repeated "pause" of the same value sends nothing; only the changes to 1 and back to 0 go
  // out.
  Set("pause", "1");
  Set("pause", "0");
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        "ScoreSubmit(\"<game><score>0</score><time>0</time><level>4</level><sublevel>2</sublevel>"
                        "</game>\")",
                        "GameEnd(\"<gamedata></gamedata>\")", "Restart", "GamePause(\"<data>true</data>\")",
                        "GamePause(\"<data>false</data>\")"}));
  DestroyGameState();

  // "-wren": only the answer changes; events and commands do nothing, and
  // the game's "mute" goes on to the game state.
  sent.clear();
  // The game state's end puts the bridge back to its first state, so sender and platform are set
  // again before the handler is installed without any bridge mode.
  bridge.SetSender(std::make_unique<TRecordingSender>(&sent));
  bridge.SetPlatform(&platform);
  InstallPortalHandler();
  Set("cmdline", "game -wren");
  EXPECT_EQ(State().GetState("systemmode"), TString("wren"));
  EXPECT_EQ(State().GetState("other"), TString(""));
  Set("mute", "1");
  Event(2);
  Event(4);
  Set("score", "1");
  Set("gameover", "1");
  EXPECT_TRUE(State().QueryMuteGame());
  EXPECT_FALSE(bridge.IsMutedByBridge());
  EXPECT_FALSE(bridge.IsSessionPaused());
  EXPECT_TRUE(sent.empty());
}

// The shell's own queue belongs to the main thread: a message from another
// thread that SDL cannot take (here: before the shell starts) is dropped.
TEST(ShellPostMessageTest, AnotherThreadsMessageSdlCannotTakeIsDropped) {
  // The shell is shut down first, so the other thread's post comes before the shell starts; only
  // the main thread's message then waits in the queue, and a second peek finds nothing.
  TShell& shell = TShell::GetInstance();
  shell.Shutdown(0);
  std::thread other([&] { shell.PostMessage(WM_USER, 5, 0); });
  other.join();
  shell.PostMessage(WM_USER, 6, 0);
  TShellMessage message;
  ASSERT_TRUE(shell.PeekMessage(&message, true));
  EXPECT_EQ(message.message, WM_USER);
  EXPECT_EQ(message.wParam, 6u);
  EXPECT_FALSE(shell.PeekMessage(&message, true));
}

// ---- Under the X server -----------------------------------------------------------

class PortalWindowTest : public TPlatformDataTest {
 protected:
  // The recording fixture is set up first; without a display Init fails and the test is skipped. A
  // second X connection plays the host side.
  void SetUp() override {
    TPlatformDataTest::SetUp();
    shell = &TShell::GetInstance();
    if (!shell->Init()) GTEST_SKIP() << "needs a display";
    RegisterPlatformCallbacks(*shell, &data);
    other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
  }
  // The second connection is closed and host messages turned off before the fixture's teardown
  // shuts the shell down.
  void TearDown() override {
    if (other != nullptr) XCloseDisplay(other);
    shell->SetHostMessages(false);
    TPlatformDataTest::TearDown();
  }

  // Reads the shell's messages until the condition holds; false after two
  // seconds.
  bool WaitFor(const std::function<bool()>& condition) {
    // Polls for two seconds, dispatching each shell message so the platform callbacks run, and
    // sleeping 2 ms when the queue is empty.
    const uint64_t giveUp = SDL_GetTicks64() + 2000;
    TShellMessage message;
    while (!condition()) {
      if (SDL_GetTicks64() > giveUp) return false;
      if (shell->PeekMessage(&message, true)) {
        shell->DispatchMessage(message);
      } else {
        SDL_Delay(2);
      }
    }
    return true;
  }

  // Builds a 32-bit format ClientMessage typed with the kWindowMessageAtom atom, message in l[0]
  // and wParam in l[1], and flushes so it leaves the other connection at once.
  void SendFromOther(Window to, long message, long wParam) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = to;
    event.xclient.message_type = XInternAtom(other, kWindowMessageAtom, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = message;
    event.xclient.data.l[1] = wParam;
    XSendEvent(other, to, False, NoEventMask, &event);
    XFlush(other);
  }

  TShell* shell = nullptr;
  Display* other = nullptr;
};

TEST_F(PortalWindowTest, AHostMessageReachesTheGameState) {
  ASSERT_TRUE(shell->CreateWindow("portal"));
  shell->SetHostMessages(true);
  const Window game = Window(X11WindowId(shell->GetWindow()));
  ASSERT_NE(game, 0u);
  auto windowMessages = [&] { return services.CallsStartingWith("State windowmessage="); };
  // Another number than WM_USER is not taken.
  SendFromOther(game, 0x100, 9);
  SendFromOther(game, 0x400, 7);
  ASSERT_TRUE(WaitFor([&] { return !windowMessages().empty(); }));
  EXPECT_EQ(windowMessages(), (std::vector<std::string>{"State windowmessage=7"}));
}

TEST_F(PortalWindowTest, CommandsReachARealHostWindow) {
  // A 10 by 10 unmapped window on the other connection stands for the host; XSync makes sure the
  // server has it before the bridge sends.
  const Window host = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
  XSync(other, False);
  TRecordingPortalPlatform portal;
  portal.hostWindow = host;
  // A local bridge, not the process-wide one, so the fixture's singleton is untouched.
  TPortalBridge bridge;
  bridge.SetPlatform(&portal);
  bridge.StartOrca();
  bridge.SendHostCommand("SessionReady(\"<data></data>\")", false);

  std::vector<TSentMessage> received;
  const Atom type = XInternAtom(other, kWindowMessageAtom, False);
  const uint64_t giveUp = SDL_GetTicks64() + 2000;
  // Reads the other connection's events until a whole command arrives or two seconds pass,
  // skipping events of other types or atoms; l[0], l[1] and l[2] hold message, wParam and lParam.
  while (Commands(received).empty() && SDL_GetTicks64() < giveUp) {
    if (XPending(other) == 0) {
      SDL_Delay(2);
      continue;
    }
    XEvent event;
    XNextEvent(other, &event);
    if (event.type != ClientMessage || event.xclient.message_type != type) continue;
    received.push_back({event.xclient.window, uint32_t(event.xclient.data.l[0]), uint32_t(event.xclient.data.l[1]),
                        uint32_t(event.xclient.data.l[2])});
  }
  EXPECT_EQ(Commands(received), (std::vector<std::string>{"SessionReady(\"<data></data>\")"}));
  // "SessionReady(\"<data></data>\")" is 29 characters, 30 bytes with its NUL, so it takes four
  // 8-byte messages.
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[0].window, host);
  EXPECT_EQ(received[0].message, 0x400u);
  XDestroyWindow(other, host);
  DestroyGameState();
}

}  // namespace
}  // namespace TL50
