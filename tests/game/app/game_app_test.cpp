// The application object's players, volumes and script functions, through
// the window script as the game's screens call them.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/prefs/prefs_db.h"
#include "core/window/modal_window.h"
#include "core/window/window_manager.h"
#include "game/app/game_app.h"
#include "platform/engine/platform.h"
#include "platform/game_state/game_state.h"
#include "platform/game_state/game_state_handler.h"
#include "tests/game/app/game_run.h"

namespace TL50 {
namespace {

float Volume(int32_t group) { return TPlatform::GetInstance()->GetSoundManager()->GetGroupVolume(group); }

TEST(GameAppTest, ANewPlayerIsCurrentWithFullVolumesAndStaysSoAfterARestart) {
  TGameRun game;
  std::string first, volumes, second, names;
  float effects = 0.0f;
  game.Run([&](int) {
    first = RunLua("result = GetNumUsers() .. ',' .. GetCurrentUserName() .. ','");
    RunLua("CreateNewUser('Ann')");
    TPrefsDB* prefs = TGameApp::GetInstance()->GetPrefsDB();
    volumes = RunLua("result = GetNumUsers() .. ',' .. GetCurrentUserName()") + "," +
              prefs->GetValue("soundlevel", "", 0).CStr() + "," + prefs->GetValue("musiclevel", "", 0).CStr() +
              "," + prefs->GetValue("voicelevel", "", 0).CStr() + "," + prefs->GetValue("soundoff", "", 0).CStr();
    effects = Volume(0);
    names = RunLua("result = tostring(IsNameInUse('Ann')) .. ',' .. tostring(IsNameInUse('ann'))");
    return false;
  });
  EXPECT_EQ(first, "0,,");
  EXPECT_EQ(volumes, "1,Ann,850,850,850,0");
  EXPECT_FLOAT_EQ(effects, 0.85f);
  EXPECT_EQ(names, "true,false");

  game.Run([&](int) {
    second = RunLua("result = GetNumUsers() .. ',' .. GetCurrentUserName()");
    return false;
  });
  EXPECT_EQ(second, "1,Ann");
}

// Without a key nothing is saved: the run keeps its players in memory and
// the preferences file is never made.
TEST(GameAppTest, WithoutAKeyTheGameRunsWithoutSaving) {
  TGameRun game;
  game.WriteSettings("", true);
  std::string answer;
  const int code = game.Run([&](int) {
    RunLua("CreateNewUser('Ann')");
    answer = RunLua("result = GetNumUsers() .. ',' .. GetCurrentUserName()");
    return false;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(answer, "1,Ann");
  EXPECT_FALSE(std::filesystem::exists(game.UserFolder() + "/prefsdb.dat"));
  const std::string log = game.ReadLog();
  const size_t line = log.find("preferences live in memory");
  EXPECT_NE(line, std::string::npos);
  EXPECT_EQ(log.find("preferences live in memory", line + 1), std::string::npos);
}

// Deleting a player selects the one before it, or the last one left; an
// index out of range changes nothing.
TEST(GameAppTest, DeletingAPlayerSelectsTheOneBefore) {
  TGameRun game;
  struct TCase {
    int users;
    int current;
    int deleted;
    const char* expected;  // players left, current player's name
  };
  const TCase cases[] = {
      {3, 1, 0, "2,C"}, {3, 0, 2, "2,B"}, {1, 0, 0, "0,"}, {3, 1, 5, "3,B"}, {3, 1, -2, "3,B"}, {3, 1, 3, "3,B"},
  };
  std::vector<std::string> results;
  game.Run([&](int) {
    for (const TCase& c : cases) {
      RunLua("while GetNumUsers() > 0 do DeleteUser(0) end");
      RunLua("for i = 1, " + std::to_string(c.users) + " do CreateNewUser(string.char(64 + i)) end");
      RunLua("SetCurrentUser(" + std::to_string(c.current) + ")");
      RunLua("DeleteUser(" + std::to_string(c.deleted) + ")");
      results.push_back(RunLua("result = GetNumUsers() .. ',' .. GetCurrentUserName()"));
    }
    return false;
  });
  ASSERT_EQ(results.size(), sizeof(cases) / sizeof(cases[0]));
  for (size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], cases[i].expected) << "case " << i;
}

class TMuteHandler : public TGameStateHandler {
 public:
  bool HandleMessage(const char*, const char*) override { return false; }
  bool QueryMuteGame() override { return true; }
};

// Muting twice restores the stored flag and the master volume; while a
// game-state handler asks for mute the master volume stays 0. A new player
// of a muted one is muted too; a damaged flag toggles without overflow.
TEST(GameAppTest, MutingTwiceRestoresTheVolume) {
  TGameRun game;
  std::vector<std::string> seen;
  game.Run([&](int) {
    TPrefsDB* prefs = TGameApp::GetInstance()->GetPrefsDB();
    auto note = [&] {
      seen.push_back(std::string(prefs->GetValue("soundoff", "", TPrefsDB::kCurrentUser).CStr()) + "/" +
                     std::to_string(Volume(-1)));
    };
    RunLua("CreateNewUser('Ann')");
    RunLua("ToggleSoundMute()");
    note();
    RunLua("CreateNewUser('Bob')");
    note();
    RunLua("ToggleSoundMute()");
    note();
    RunLua("ToggleSoundMute()");
    note();
    // A damaged flag at the largest integer toggles as an odd one.
    prefs->SetValue("soundoff", "2147483647", TPrefsDB::kCurrentUser, false);
    RunLua("ToggleSoundMute()");
    note();
    TGameState::AddHandler(new TMuteHandler());
    RunLua("ToggleSoundMute()");
    note();
    RunLua("ToggleSoundMute()");
    note();
    return false;
  });
  const std::vector<std::string> expected = {"1/0.000000", "1/0.000000", "0/1.000000", "1/0.000000",
                                             "0/1.000000", "1/0.000000", "0/0.000000"};
  EXPECT_EQ(seen, expected);
}

TEST(GameAppTest, ServiceNamesMedalsScoresAndQuittingToTheMainMenu) {
  TGameRun game;
  std::string answer, quitTo;
  size_t pushed = 0, left = 0;
  game.Run([&](int) {
    RunLua("CreateNewUser('Ann')");
    RunLua("LogHighScore(500, true, false); LogHighScore(700, true, true)");
    answer = RunLua(
        "result = GetHVGameModeName(0) .. ',' .. GetHVGameModeName(1) .. ',' .. GetHVMedalName(1) .. ',' .. "
        "GetHVMedalName(2) .. ',' .. NumEarnedMedals() .. ',' .. GetMedalName(1) .. ',' .. GetMedalType(1) .. "
        "',' .. GetMedalGameData(0) .. ',' .. GetMedalName(2) .. ',' .. GetMedalType(2) .. ',' .. "
        "GetState('LastGameHiScore')");
    // Every modal window down to the first one without a parent goes.
    TWindowManager* manager = GetWindowManager();
    const size_t before = manager->GetModalStack().size();
    RunLua("PushModal('one'); PushModal('two'); PushModal('three')");
    pushed = manager->GetModalStack().size() - before;
    RunLua("QuitToMainMenu()");
    TModalWindow* top = manager->GetTopModal();
    quitTo = top == nullptr ? "nothing" : top->GetParent() == nullptr ? "the root" : top->GetName().CStr();
    left = manager->GetModalStack().size();
    return false;
  });
  EXPECT_EQ(pushed, 3u);
  EXPECT_EQ(quitTo, "the root");
  EXPECT_EQ(left, 1u);
  EXPECT_EQ(answer,
            "trellis-sapling_gamemode1,,trellis-sapling_medal2,,2,trellis-sapling_medal2,1,12345,,-1,700");
}

}  // namespace
}  // namespace TL50
