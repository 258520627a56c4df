// The engine's main entry on a real window (run under Xvfb): start-up,
// the frame loop with the game's callbacks, the close request, the options
// that must not switch cheat mode on, plug-ins, and the early exits.
#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/file/lock_wait.h"
#include "core/online/exit_posting.h"
#include "core/online/hiscores.h"
#include "core/render/renderer_state.h"
#include "core/settings/global_settings.h"
#include "platform/data/instance_lock.h"
#include "platform/engine/platform.h"
#include "platform/game_state/game_state.h"
#include "platform/main/close_signals.h"
#include "platform/main/engine_main.h"
#include "platform/plugin_abi.h"
#include "platform/program_version.h"
#include "platform/shell/x11_window.h"
#include "tests/core/file/other_copy_save.h"
#include "tests/core/file/stepped_lock_clock.h"
#include "tests/platform/engine_test_tree.h"
#include "tools/loopback_server/loopback_server.h"

namespace TL50 {
namespace {

// What the game's callbacks saw.
struct TGameLog {
  int inits = 0;
  int shutdowns = 0;
  int updates = 0;
  int closeAtUpdate = 0;  // the update at which the close event arrived
  bool initAnswer = true;
  std::string commandLine;
  std::string title;
  bool windowShown = false;
  std::string pluginAnswer;
  int handlers = 0;
  bool cheatMode = true;
  std::string cheatCode = "unset";
  std::string volume;
  std::string harnessed;
  std::string version;
  // When set, runs at every update in place of the scripted close request.
  std::function<void(int)> onUpdate;
  // When set, runs in the game's shutdown callback.
  std::function<void()> onShutdown;
};

TGameLog gLog;

bool GameInit(const char* commandLine) {
  ++gLog.inits;
  gLog.commandLine = commandLine;
  gLog.cheatMode = IsEnabled("cheatmode");
  gLog.cheatCode = GetGlobalSetting("cheatcode", "unset").CStr();
  gLog.volume = GetGlobalSetting("volume").CStr();
  gLog.harnessed = GetGlobalSetting("harnessed").CStr();
  gLog.version = GetGlobalSetting("version").CStr();
  gLog.pluginAnswer = TGameState::GetInstance()->GetState("plugin.cmdline").CStr();
  gLog.handlers = TGameState::GetHandlerCount();
  if (gLog.initAnswer) TPlatform::GetInstance()->SetDisplay(320, 240, false, false, 0);
  return gLog.initAnswer;
}

bool GameEvent(TInputEvent* event) {
  if (event->kind == kInputClose && gLog.closeAtUpdate == 0) gLog.closeAtUpdate = gLog.updates;
  return true;
}

void GameDraw() {}

void GameUpdate(float) {
  ++gLog.updates;
  if (gLog.onUpdate) {
    gLog.onUpdate(gLog.updates);
    return;
  }
  TShell& shell = TShell::GetInstance();
  if (gLog.updates == 2) {
    gLog.title = SDL_GetWindowTitle(shell.GetWindow());
    gLog.windowShown = (SDL_GetWindowFlags(shell.GetWindow()) & SDL_WINDOW_SHOWN) != 0;
    SDL_Event close;
    SDL_zero(close);
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = shell.GetWindowId();
    SDL_PushEvent(&close);
  }
  // The game decides when to end: a few frames after the close request.
  if ((gLog.closeAtUpdate > 0 && gLog.updates == gLog.closeAtUpdate + 3) || gLog.updates == 300) {
    TPlatform::GetInstance()->Quit(0);
  }
}

void GameShutdown() {
  ++gLog.shutdowns;
  if (gLog.onShutdown) gLog.onShutdown();
}

int RunEngine(const char* commandLine) {
  return EngineMain(commandLine, GameInit, GameEvent, GameDraw, GameUpdate, GameShutdown, false);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class EngineMainTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog = TGameLog(); }

  TEngineTestTree tree;
};

TEST_F(EngineMainTest, RunsUntilTheGameQuitsAfterACloseRequest) {
  TEngineTestTree::CopyPlugin(tree.ProgramFolder() + "assets/probe.hvmod");
  TEngineTestTree::CopyPlugin(tree.UserFolder() + "/userprobe.hvmod");
  const char* commandLine = "game options=volume=7&cheatmode=1 --cheat";

  EXPECT_EQ(RunEngine(commandLine), 0);

  EXPECT_EQ(gLog.inits, 1);
  EXPECT_EQ(gLog.commandLine, commandLine);
  EXPECT_EQ(gLog.title, "Engine Test Window");
  EXPECT_TRUE(gLog.windowShown);
  // The close request reached the game, and frames went on until it quit.
  ASSERT_GT(gLog.closeAtUpdate, 0);
  EXPECT_EQ(gLog.updates, gLog.closeAtUpdate + 3);
  EXPECT_EQ(gLog.shutdowns, 1);
  EXPECT_EQ(TPlatform::GetInstance(), nullptr);
  // The shell's last device-lost event finds the renderer gone and makes no
  // new one.
  EXPECT_EQ(TRendererState::GetInstance(), nullptr);

  // The command line sets settings, but never the cheat switch; "--cheat"
  // at the very end gives an empty code.
  EXPECT_EQ(gLog.volume, "7");
  EXPECT_FALSE(gLog.cheatMode);
  EXPECT_EQ(gLog.cheatCode, "");
  // Only the assets folder's module loaded, and it saw "cmdline".
  EXPECT_EQ(gLog.handlers, 1);
  EXPECT_EQ(gLog.pluginAnswer, commandLine);

  // The build's version, in the log and the settings.
  EXPECT_EQ(gLog.version, kProgramVersion);
  EXPECT_NE(ReadFile(tree.UserFolder() + "/logfile.txt")
                .find(std::string("Engine Test, version ") + kProgramVersion + "."),
            std::string::npos);
}

TEST_F(EngineMainTest, QuitsAgainstAStalledGameServerWithExitCodeZero) {
  TLoopbackServer server([](const TLoopbackRequest&) {
    TLoopbackReply reply = TLoopbackReply::Text("<settings></settings>");
    reply.hold = true;
    return reply;
  });
  ASSERT_TRUE(server.Start());
  const int32_t bound = GetExitRequestBound();
  SetExitRequestBound(300);
  gLog.onUpdate = [](int update) {
    if (update == 2) TPlatform::GetInstance()->Quit(0);
  };
  const std::string commandLine = "game options=postmetrics=1&site=127.0.0.1:" + std::to_string(server.Port());
  EXPECT_EQ(RunEngine(commandLine.c_str()), 0);
  SetExitRequestBound(bound);
  // Posting was switched on after start-up: no metrics handler, no metrics
  // file, so only the settings request went out, and was given up.
  EXPECT_EQ(gLog.handlers, 0);
  EXPECT_TRUE(server.WaitForRequests(1, 5000));
  EXPECT_EQ(server.Requests()[0].path, "/servlet/postSettings");
  EXPECT_NE(ReadFile(tree.UserFolder() + "/logfile.txt").find("PostSettings: no reply within 300 ms"),
            std::string::npos);
  server.Stop();
}

// Another copy of the game holds the score store and the play time while
// this one ends (stalled in its saves): the exit tries to save what is
// pending (a score, the session's play time, saved by two calls) within one
// bounded wait, writes nothing past the other copy, and logs what could not
// be saved.
TEST_F(EngineMainTest, TheExitSavesWithinOneWaitAndSaysWhatCouldNotBeSaved) {
  TSteppedLockClock lockClock;
  uint64_t waitedInPlay = 0;
  SetGlobalSetting("vanguard", "1");
  std::unique_ptr<THvHiscores> hiscores;
  std::unique_ptr<TOtherCopySave> scoresHeld;
  std::unique_ptr<TOtherCopySave> timeHeld;
  std::string storeHeld;
  gLog.onUpdate = [&](int update) {
    if (update != 2) return;
    SetGlobalSetting("encryptionkey", "qwmrtzvkLPNB");
    hiscores = std::make_unique<THvHiscores>(true);
    hiscores->SetContextValue(2, "m");
    hiscores->SetContextValue(1, "Ann");
    hiscores->LogScore(100, false, "");
    scoresHeld = std::make_unique<TOtherCopySave>(tree.UserFolder() + "/hiscore.dat",
                                                  TOtherCopySave::TLocks::kLockFileAndFile);
    timeHeld = std::make_unique<TOtherCopySave>(tree.UserFolder() + "/time.dat",
                                                TOtherCopySave::TLocks::kLockFileAndFile);
    storeHeld = ReadFile(tree.UserFolder() + "/hiscore.dat");
    hiscores->LogScore(200, false, "");
    waitedInPlay = lockClock.Now();
    TPlatform::GetInstance()->Quit(0);
  };
  gLog.onShutdown = [&] { hiscores.reset(); };
  EXPECT_EQ(RunEngine("game"), 0);
  EXPECT_EQ(gLog.handlers, 1);
  // The score store and both saves of the play time waited once in all.
  EXPECT_GE(lockClock.Now() - waitedInPlay, uint64_t(kExitSaveWaitMs));
  EXPECT_LT(lockClock.Now() - waitedInPlay, uint64_t(2 * kExitSaveWaitMs));
  EXPECT_EQ(ReadFile(tree.UserFolder() + "/hiscore.dat"), storeHeld);
  EXPECT_EQ(ReadFile(tree.UserFolder() + "/time.dat"), "");
  const std::string log = ReadFile(tree.UserFolder() + "/logfile.txt");
  EXPECT_EQ(CountOf(log, "HiScores: the score data could not be saved"), 1u) << log;
  EXPECT_EQ(CountOf(log, "TMetricsGameStateHandler: the play time could not be saved"), 1u) << log;
}

TEST_F(EngineMainTest, TestHarnessRewritesTheCommandLine) {
  TEngineTestTree::CopyPlugin(tree.ProgramFolder() + TRELLIS_TEST_HOOK_LIBRARY);
  gLog.initAnswer = false;
  EXPECT_EQ(RunEngine("game"), 0);
  EXPECT_EQ(gLog.commandLine, "game options=harnessed=1");
  EXPECT_EQ(gLog.harnessed, "1");
}

TEST_F(EngineMainTest, SignalsAskToCloseAndASecondOneQuitsInOrder) {
  int firstAt = 0;
  int secondAt = 0;
  gLog.onUpdate = [&](int update) {
    if (update == 2) {
      firstAt = update;
      raise(SIGTERM);
    }
    // The game asked "quit?" and goes on; the player's second Ctrl+C quits.
    if (gLog.closeAtUpdate > 0 && secondAt == 0) {
      secondAt = update;
      raise(SIGINT);
    }
    if (update == 300) TPlatform::GetInstance()->Quit(0);
  };
  EXPECT_EQ(RunEngine("game"), 0);
  // The close request reached the game before the next update.
  ASSERT_EQ(gLog.closeAtUpdate, firstAt);
  EXPECT_LE(gLog.updates, secondAt + 2);
  EXPECT_EQ(gLog.shutdowns, 1);
  EXPECT_EQ(TPlatform::GetInstance(), nullptr);
  const std::string log = ReadFile(tree.UserFolder() + "/logfile.txt");
  EXPECT_NE(log.find("Close requested by a signal"), std::string::npos);
  EXPECT_NE(log.find("Quitting: a second signal"), std::string::npos);
}

// The shell's clock, moved on one second at every update.
uint64_t gFakeNow = 0;
uint64_t FakeClock() { return gFakeNow; }

TEST_F(EngineMainTest, GameThatDoesNotEndAfterASignalIsQuitAfterTheGrace) {
  gFakeNow = 1000000;
  TShell::GetInstance().SetClock(FakeClock);
  int signalAt = 0;
  gLog.onUpdate = [&](int update) {
    gFakeNow += 1000;
    if (update == 2) {
      signalAt = update;
      raise(SIGTERM);
    }
    if (update == 300) TPlatform::GetInstance()->Quit(0);
  };
  EXPECT_EQ(RunEngine("game"), 0);
  TShell::GetInstance().SetClock(nullptr);
  ASSERT_GT(gLog.closeAtUpdate, 0);
  const int graceUpdates = int(kCloseSignalGraceMs / 1000);
  EXPECT_GE(gLog.updates, signalAt + graceUpdates);
  EXPECT_LE(gLog.updates, signalAt + graceUpdates + 2);
  EXPECT_EQ(gLog.shutdowns, 1);
}

// Any X client may send the game's window a message. A drag-and-drop
// "enter" naming a window that does not exist makes SDL read a property of
// that window: the X error is logged once and the game goes on.
TEST_F(EngineMainTest, AnXErrorCausedByAnotherClientsMessageIsLoggedAndTheGameGoesOn) {
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  // An id that names no window: one made and destroyed again.
  const Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(other, gone);
  XSync(other, False);
  const std::string logPath = tree.UserFolder() + "/logfile.txt";
  int sentAt = 0;
  int loggedAt = 0;
  gLog.onUpdate = [&](int update) {
    if (update == 2) {
      XEvent enter = {};
      enter.xclient.type = ClientMessage;
      enter.xclient.window = Window(X11WindowId(TShell::GetInstance().GetWindow()));
      enter.xclient.message_type = XInternAtom(other, "XdndEnter", False);
      enter.xclient.format = 32;
      enter.xclient.data.l[0] = long(gone);
      enter.xclient.data.l[1] = (5L << 24) | 1;  // version 5; the types are in a list on the source
      for (int i = 0; i < 2; ++i) XSendEvent(other, enter.xclient.window, False, NoEventMask, &enter);
      XSync(other, False);
      sentAt = update;
    }
    if (sentAt > 0 && loggedAt == 0 && ReadFile(logPath).find("X error") != std::string::npos) loggedAt = update;
    if ((loggedAt > 0 && update == loggedAt + 20) || update == 600) TPlatform::GetInstance()->Quit(0);
  };
  EXPECT_EQ(RunEngine("game"), 0);
  XCloseDisplay(other);
  ASSERT_GT(loggedAt, 0) << "no X error was logged";
  EXPECT_EQ(gLog.updates, loggedAt + 20);
  EXPECT_EQ(gLog.shutdowns, 1);
  const std::string log = ReadFile(logPath);
  EXPECT_EQ(CountOf(log, "X error"), 1u) << log;
  EXPECT_NE(log.find("BadWindow"), std::string::npos) << log;
}

TEST_F(EngineMainTest, InitFailureGoesStraightToShutdown) {
  gLog.initAnswer = false;
  EXPECT_EQ(RunEngine("game"), 0);
  EXPECT_EQ(gLog.inits, 1);
  EXPECT_EQ(gLog.updates, 0);
  EXPECT_EQ(gLog.shutdowns, 1);
  EXPECT_EQ(TPlatform::GetInstance(), nullptr);
  EXPECT_STREQ(GetGlobalSetting("gamename", "cleared").CStr(), "cleared");
  EXPECT_NE(ReadFile(tree.UserFolder() + "/logfile.txt")
                .find("hvInit returned FALSE: going to immediate shutdown."),
            std::string::npos);
}

// Without a display the game does not start, and the last run's log stays
// as it was: the log starts only once the display has opened.
TEST_F(EngineMainTest, WithoutADisplayTheLastRunsLogIsLeftAlone) {
  // The shell keeps SDL's video for the rest of the process once started.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "SDL's video runs already in this process";
  TEngineTestTree::Write(tree.UserFolder() + "/logfile.txt", "the last run's log");
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    if (const char* value = getenv(name)) saved.emplace_back(name, value);
    unsetenv(name);
  }
  ::testing::internal::CaptureStderr();
  const int code = RunEngine("game");
  const std::string errors = ::testing::internal::GetCapturedStderr();
  for (const auto& variable : saved) setenv(variable.first.c_str(), variable.second.c_str(), 1);
  EXPECT_NE(code, 0);
  EXPECT_EQ(gLog.inits, 0);
  EXPECT_NE(errors.find("No display"), std::string::npos) << errors;
  EXPECT_EQ(ReadFile(tree.UserFolder() + "/logfile.txt"), "the last run's log");
}

TEST_F(EngineMainTest, SecondInstanceEndsAtOnceUnlessSeveralAreAllowed) {
  TEngineTestTree::Write(tree.UserFolder() + "/.keep", "");
  TInstanceLock other;
  ASSERT_EQ(other.Acquire(InstanceLockPath(tree.UserFolder().c_str(),
                                          (tree.ProgramFolder() + "game").c_str())),
            TInstanceLock::TResult::kAcquired);
  gLog.initAnswer = false;

  TEngineTestTree::Write(tree.UserFolder() + "/logfile.txt", "the running copy's log");

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunEngine("game"), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Engine Test is already running.\n");
  EXPECT_EQ(gLog.inits, 0);
  EXPECT_EQ(gLog.shutdowns, 0);

  // A further copy keeps its own log and leaves the running copy's alone.
  tree.WriteStartupSettings();
  EXPECT_EQ(RunEngine("game --multiple"), 0);
  EXPECT_EQ(gLog.inits, 1);
  EXPECT_EQ(ReadFile(tree.UserFolder() + "/logfile.txt"), "the running copy's log");
  EXPECT_NE(ReadFile(tree.UserFolder() + "/logfile-2.txt").find("hvInit returned FALSE"),
            std::string::npos);
}

TEST_F(EngineMainTest, HostWindowThatIsNoWindowEndsWithMinusOne) {
  for (const char* commandLine : {"game -wnd=0", "game -wnd=zz", "game -wnd=7fffff00"}) {
    tree.WriteStartupSettings();
    EXPECT_EQ(RunEngine(commandLine), -1) << commandLine;
  }
  EXPECT_EQ(gLog.inits, 0);
  EXPECT_EQ(gLog.shutdowns, 0);
}

}  // namespace
}  // namespace TL50
