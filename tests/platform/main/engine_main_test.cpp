// The engine's main entry on a real window (run under Xvfb): start-up,
// the frame loop with the game's callbacks, the close request, the options
// that must not switch cheat mode on, plug-ins, and the early exits.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/settings/global_settings.h"
#include "platform/data/instance_lock.h"
#include "platform/engine/platform.h"
#include "platform/game_state/game_state.h"
#include "platform/main/engine_main.h"
#include "tests/platform/engine_test_tree.h"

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
};

TGameLog gLog;

bool GameInit(const char* commandLine) {
  ++gLog.inits;
  gLog.commandLine = commandLine;
  gLog.cheatMode = IsEnabled("cheatmode");
  gLog.cheatCode = GetGlobalSetting("cheatcode", "unset").CStr();
  gLog.volume = GetGlobalSetting("volume").CStr();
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

void GameShutdown() { ++gLog.shutdowns; }

int RunEngine(const char* commandLine) {
  return EngineMain(commandLine, GameInit, GameEvent, GameDraw, GameUpdate, GameShutdown, false);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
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

  // The command line sets settings, but never the cheat switch; "--cheat"
  // at the very end gives an empty code.
  EXPECT_EQ(gLog.volume, "7");
  EXPECT_FALSE(gLog.cheatMode);
  EXPECT_EQ(gLog.cheatCode, "");
  // Only the assets folder's module loaded, and it saw "cmdline".
  EXPECT_EQ(gLog.handlers, 1);
  EXPECT_EQ(gLog.pluginAnswer, commandLine);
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

TEST_F(EngineMainTest, SecondInstanceEndsAtOnceUnlessSeveralAreAllowed) {
  TEngineTestTree::Write(tree.UserFolder() + "/.keep", "");
  TInstanceLock other;
  ASSERT_EQ(other.Acquire(InstanceLockPath(tree.UserFolder().c_str(),
                                          (tree.ProgramFolder() + "game").c_str())),
            TInstanceLock::TResult::kAcquired);
  gLog.initAnswer = false;

  EXPECT_EQ(RunEngine("game"), 0);
  EXPECT_EQ(gLog.inits, 0);
  EXPECT_EQ(gLog.shutdowns, 0);

  tree.WriteStartupSettings();
  EXPECT_EQ(RunEngine("game --multiple"), 0);
  EXPECT_EQ(gLog.inits, 1);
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
