// The game's start-up settings, its window title, the close request and the
// shut-down, and the focus-loss pause.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/prefs/prefs_db.h"
#include "core/settings/global_settings.h"
#include "core/window/modal_window.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/app/game_app.h"
#include "game/app/game_entry.h"
#include "game/app/window_script_globals.h"
#include "game/windows/custom_text_edit.h"
#include "game/windows/flash_loader.h"
#include "game/windows/hint_timer.h"
#include "game/windows/quill_sound.h"
#include "game/windows/sound_control.h"
#include "game/windows/string_table_access.h"
#include "game/world/cheat_keys.h"
#include "game/world/game_progress.h"
#include "game/world/game_window.h"
#include "game/world/inventory_model.h"
#include "game/world/room_manager.h"
#include "platform/game_state/game_state.h"
#include "platform/shell/shell.h"
#include "tests/game/app/game_run.h"
#include "tests/platform/fake_platform_clock.h"
#include "tests/platform/scoped_environment.h"

namespace TL50 {
namespace {

// Every game here starts SDL's audio on its dummy output: on a machine
// without a sound card the default output writes its complaints to stderr,
// which a test reads.
class GameEntryTest : public ::testing::Test {
 protected:
  GameEntryTest() { environment.Set("SDL_AUDIODRIVER", "dummy"); }

  TScopedEnvironment environment;
};

// Hears whether a loader was deleted while the game still ran (not by the
// engine's closing of every window after the shut-down).
struct TLoaderWatch : TWindowDeletionListener {
  void OnWindowDeleted(TWindow* window) override {
    if (window == loader) finishedWhileRunning = TGameApp::GetInstance() != nullptr;
  }
  TWindow* loader = nullptr;
  bool finishedWhileRunning = false;
};

TEST_F(GameEntryTest, StartsWithTheGamesSettingsAndEndsAtTheUpdateAfterAClose) {
  TGameRun game;
  game.WriteSettings("  <gamename>other</gamename>\n  <publisher>Someone</publisher>\n");
  std::string gameName, key, title, publisher;
  bool allMade = false, textEdit = false, sound = false;
  TLoaderWatch watch;
  const int code = game.Run([&](int) {
    gameName = GetGlobalSetting("gamename").CStr();
    publisher = GetGlobalSetting("publisher").CStr();
    key = GetGlobalSetting("encryptionkey").CStr();
    title = SDL_GetWindowTitle(TShell::GetInstance().GetWindow());
    allMade = TGameApp::GetInstance() != nullptr && TGameProgress::GetInstance() != nullptr &&
              TInventoryModel::GetInstance() != nullptr && TRoomManager::GetInstance() != nullptr &&
              TCheatKeys::GetInstance() != nullptr && TWindowScriptGlobals::GetInstance() != nullptr &&
              THintTimer::GetInstance() != nullptr && TMapTimer::GetInstance() != nullptr &&
              TSoundControl::GetInstance() != nullptr && TStringTableAccess::GetInstance() != nullptr;
    // The game's window types: its own text field in place of the engine's.
    TWindowScript* script = GetWindowManager()->GetScript();
    textEdit = script->FindWindowType("TextEdit") == &TCustomTextEdit::Create;
    sound = script->FindWindowType("Sound") == &TQuillSound::Create;
    // A Flash loader under the screen finishes when the window closes.
    watch.loader = new TFlashLoader();
    GetWindowManager()->GetTopModal()->AddChild(watch.loader, false);
    GetWindowManager()->AddDeletionListener(&watch);
    return false;
  });

  EXPECT_EQ(code, 0);
  EXPECT_EQ(gameName, "ambervale");
  EXPECT_EQ(publisher, "Tallcedar");
  EXPECT_EQ(key, TGameRun::kKey);
  EXPECT_EQ(title, "Ambervale Test Title");
  EXPECT_TRUE(allMade);
  EXPECT_TRUE(textEdit);
  EXPECT_TRUE(watch.finishedWhileRunning);
  EXPECT_TRUE(sound);
  // The close asked for at step 1 ended the game at the window manager's
  // next message pass (the event's own, or the next update's at the latest),
  // after the shutdown callback had deleted everything.
  EXPECT_LE(game.steps, 2);
  EXPECT_TRUE(game.shutDown);
  EXPECT_EQ(TGameApp::GetInstance(), nullptr);
  EXPECT_EQ(TGameProgress::GetInstance(), nullptr);
  EXPECT_EQ(TInventoryModel::GetInstance(), nullptr);
  EXPECT_EQ(TRoomManager::GetInstance(), nullptr);
  EXPECT_EQ(TCheatKeys::GetInstance(), nullptr);
  EXPECT_EQ(TWindowScriptGlobals::GetInstance(), nullptr);
  EXPECT_EQ(THintTimer::GetInstance(), nullptr);
  EXPECT_EQ(TMapTimer::GetInstance(), nullptr);
  EXPECT_EQ(TSoundControl::GetInstance(), nullptr);
  EXPECT_EQ(TStringTableAccess::GetInstance(), nullptr);
  const std::string log = game.ReadLog();
  EXPECT_NE(log.find("version"), std::string::npos);
  EXPECT_EQ(log.find(TGameRun::kKey), std::string::npos);
}

TEST_F(GameEntryTest, DefinesTheMetricsBlocksAtStartUp) {
  TGameRun game;
  std::string log, version;
  TGameState::AddHandler(new TGameStateLog(&log));
  game.Run([&](int) {
    version = GetGlobalSetting("version").CStr();
    return false;
  });
  const size_t first = log.find("SessionTime=1;");
  ASSERT_NE(first, std::string::npos) << log;
  std::string expected = "SessionTime=1;begin-session=SessionData;add-value=" + version +
                         ";add-timer=SessionTime;add-timer=StoryModePlayTime;add-timer=StoryScreenTime;"
                         "add-timer=HelpScreenTime;add-timer=MainMenuScreenTime;add-value=1;end-session=SessionData;";
  for (const char* minutes : {"15", "30", "45", "59"}) {
    const std::string m = minutes;
    expected += "begin-elapsed(" + m + ")=Progress-" + m + ";add-state=LastLevelStory;add-timer=StoryModePlayTime;" +
                "end-elapsed(" + m + ")=Progress-" + m + ";";
  }
  EXPECT_EQ(log.substr(first, expected.size()), expected);
  EXPECT_FALSE(version.empty());
}

// The scripts keep the engine's loaders and get the standard libraries; a
// failing line run in the window script is logged and the game goes on.
TEST_F(GameEntryTest, TheScriptsKeepTheEnginesLoadersAndAFailingLineIsLogged) {
  TGameRun game;
  // Only the engine's loaders look in the assets folder.
  game.WriteAsset("scripts/probe.lua", "return 42\n");
  game.WriteAsset("probe_module.lua", "return 'module'\n");
  std::string answer;
  const int code = game.Run([&](int) {
    answer = RunLua(
        "result = tostring(math ~= nil) .. ',' .. tostring(io ~= nil) .. ',' .. "
        "tostring(pcall(dofile, 'scripts/none.lua')) .. ',' .. dofile('scripts/probe.lua') .. ',' .. "
        "require('probe_module')");
    RunLua("error('on purpose')");
    return false;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(answer, "true,true,false,42,module");
  const std::string log = game.ReadLog();
  EXPECT_NE(log.find("on purpose"), std::string::npos);
}

// The main script runs the game: one that is missing, fails, or ends
// without having asked to quit ends the game with an exit code that is not
// 0 and a line on stderr and in the log; stderr also has the Lua error of
// one that failed.
TEST_F(GameEntryTest, AMainScriptThatEndsWithoutAQuitEndsTheGameWithAnError) {
  const struct {
    const char* what;
    const char* script;  // null: no main script
    int code;
    const char* line;   // on stderr and in the log; null: none
    const char* error;  // the Lua error on stderr; null: none
  } cases[] = {
      {"missing", nullptr, 1, "scripts/mainloop.lua is missing", nullptr},
      {"does not compile", "return function(", 1, "scripts/mainloop.lua cannot be run",
       "scripts/mainloop.lua:1: "},
      {"starts no loop", "x = 1\n", 1, "scripts/mainloop.lua ended without asking to quit", nullptr},
      {"fails", "return function() Pause(30); error('the loop broke') end\n", 1,
       "scripts/mainloop.lua ended in an error", "the loop broke"},
      {"ends", "return function() Pause(30) end\n", 1, "scripts/mainloop.lua ended without asking to quit",
       nullptr},
      {"quits", "return function() Pause(30); PostMessage(CreateNamedMessage(kQuitNow, 'quit')) end\n", 0,
       nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TGameRun game;
    if (c.script == nullptr) {
      game.RemoveAsset("scripts/mainloop.lua");
    } else {
      game.WriteAsset("scripts/mainloop.lua", c.script);
    }
    ::testing::internal::CaptureStderr();
    const int code = game.Run([](int) { return true; });
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.code);
    EXPECT_LT(game.steps, 100) << "the game ends by itself";
    const std::string log = game.ReadLog();
    if (c.line != nullptr) {
      EXPECT_NE(errors.find(c.line), std::string::npos) << errors;
      EXPECT_NE(log.find(c.line), std::string::npos) << log;
    } else {
      EXPECT_EQ(errors, "");
    }
    if (c.error != nullptr) {
      EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
    } else {
      EXPECT_EQ(errors.find("\n"), errors.rfind("\n")) << "more than the one line: " << errors;
    }
  }
}

// Progress written without a commit (as a room writes it) reaches the file
// through the frame loop a second after the next frame: a kill loses no
// more.
TEST_F(GameEntryTest, TheFrameLoopCommitsProgressASecondAfterItWasMade) {
  TFakePlatformClock clock(1000);
  TGameRun game;
  game.windowFocus = false;
  const auto stored = [] {
    TPrefsDB file(false);
    return std::string(file.GetValue("book_Found", "<none>", TPrefsDB::kGlobalUser).CStr());
  };
  std::vector<std::string> seen;
  game.Run([&](int step) {
    switch (step) {
      case 1:
        TGameProgress::GetInstance()->SetPrefBool("book_Found", true);
        return true;
      case 2:
        clock.Advance(999);
        return true;
      case 3:
        seen.push_back(stored());
        clock.Advance(1);
        return true;
      default:
        seen.push_back(stored());
        return false;
    }
  });
  EXPECT_EQ(seen, std::vector<std::string>({"<none>", "1"}));
}

// A minimised window steps no frames, so the frame loop's commit would
// wait with it: what waits for a commit reaches the file as the window
// loses the focus.
TEST_F(GameEntryTest, LosingTheFocusCommitsWhatWaitsForTheFrameLoop) {
  TFakePlatformClock clock(1000);
  TGameRun game;
  std::string stored;
  game.Run([&](int) {
    TGameProgress::GetInstance()->SetPrefBool("book_Found", true);
    TInputEvent focusLost;
    focusLost.kind = kInputActivate;
    focusLost.code = 0;
    GameHandleEvent(&focusLost);
    TPrefsDB file(false);
    stored = file.GetValue("book_Found", "<none>", TPrefsDB::kGlobalUser).CStr();
    return false;
  });
  EXPECT_EQ(stored, "1");
}

// With every window closed the events find no top modal window: they are
// dropped, and a close still ends the game.
TEST_F(GameEntryTest, EventsWithAnEmptyModalStackAreSafe) {
  TGameRun game;
  game.WriteAsset("scripts/mainloop.lua",
                  "return function() DoMainWindow('scripts/first.lua'); "
                  "PostMessage(CreateNamedMessage(kQuitNow, 'quit')) end\n");
  game.WriteAsset("scripts/first.lua", "MakeDialog{ name = 'firstscreen' }\n");
  TInputEvent event;
  const int code = game.Run([&](int) {
    TGameProgress::GetInstance()->SetPrefBool("splashIsPlaying", true);
    GetWindowManager()->CloseAll();
    // The cursor window went with the overlays.
    EXPECT_EQ(TGameApp::GetInstance()->GetCustomCursor(), nullptr);
    TGameApp::GetInstance()->SetGameCursorByName("cursor/cursor");
    for (int32_t kind : {kInputActivate, kInputFullscreen, kInputKeyDown, kInputLeftDown}) {
      event.kind = kind;
      event.code = 0;
      EXPECT_TRUE(GameHandleEvent(&event));
    }
    return false;
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(game.shutDown);
}

// Losing the focus opens "scripts/pause.lua" once while the game runs (a
// room window, or "splashIsPlaying" on the start screens), never over the
// screens that pause anyway, nor while a Flash loader or a cinematic plays.
TEST_F(GameEntryTest, LosingTheFocusOpensThePauseScreenOnce) {
  TGameRun game;
  game.windowFocus = false;
  game.WriteAsset("scripts/mainloop.lua", "return function() DoMainWindow('scripts/first.lua') end\n");
  game.WriteAsset("scripts/first.lua", "MakeDialog{ name = 'firstscreen' }\n");
  game.WriteAsset("scripts/pause.lua", "pauses = (pauses or 0) + 1\nMakeDialog{ name = 'pausemenu' }\n");
  struct TCase {
    const char* what;
    bool splash;
    bool room;
    const char* topName;
    const char* below;
    int pauses;
  };
  const TCase cases[] = {
      {"start screen", false, false, "firstscreen", nullptr, 0},
      {"splash playing", true, false, "firstscreen", nullptr, 1},
      {"room window", false, true, "firstscreen", nullptr, 1},
      {"options", true, false, "optionsmenu", nullptr, 0},
      {"help", true, true, "help", nullptr, 0},
      {"credits", true, false, "creditswindow", nullptr, 0},
      {"flash loader", true, true, "firstscreen", "FlashLoader", 0},
      {"cinematic", true, false, "firstscreen", "CinematicWindow", 0},
  };
  const int count = int(sizeof(cases) / sizeof(cases[0]));
  // A room window made without a room table: it only has to be the room
  // manager's room window.
  std::unique_ptr<TGameWindow> room;
  TInputEvent focusLost;
  focusLost.kind = kInputActivate;
  focusLost.code = 0;
  TInputEvent focusBack = focusLost;
  focusBack.code = 1;
  std::vector<std::string> failures;
  game.Run([&](int step) {
    // Every other step lets the window manager close the pause screen.
    if (step < 3 || step % 2 == 0) return true;
    const int index = (step - 3) / 2;
    if (index >= count) {
      room.reset();
      return false;
    }
    if (!room) room = std::make_unique<TGameWindow>();
    const TCase& c = cases[index];
    TWindowManager* manager = GetWindowManager();
    TModalWindow* top = manager->GetTopModal();
    top->SetName(c.topName);
    TWindow* below = nullptr;
    if (c.below != nullptr) {
      below = new TWindow();
      below->SetName(c.below);
      top->AddChild(below, false);
    }
    TGameProgress::GetInstance()->SetPrefBool("splashIsPlaying", c.splash);
    TRoomManager::GetInstance()->SetGameWindow(c.room ? room.get() : nullptr);
    RunLua("pauses = 0");
    GameHandleEvent(&focusLost);
    GameHandleEvent(&focusBack);
    GameHandleEvent(&focusLost);
    const int pauses = std::stoi(RunLua("result = tostring(pauses)"));
    if (pauses != c.pauses) failures.push_back(std::string(c.what) + ": " + std::to_string(pauses));
    if (pauses > 0) manager->DoPopModal("pausemenu");
    if (below != nullptr) {
      top->RemoveChild(below);
      manager->SafeDestroyWindow(below);
    }
    top->SetName("firstscreen");
    TRoomManager::GetInstance()->SetGameWindow(nullptr);
    return true;
  });
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
}

}  // namespace
}  // namespace TL50
