// Where the metrics handler writes: only in the user folder the engine
// found, whatever a script sets, and the play time of every copy of the
// game that ran on that folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/file/folders.h"
#include "core/file/lock_wait.h"
#include "core/file/path_resolver.h"
#include "core/online/exit_posting.h"
#include "core/script/script.h"
#include "platform/game_state/game_state.h"
#include "platform/metrics/vanguard_handler.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/core/file/other_copy_save.h"
#include "tests/core/file/stepped_lock_clock.h"
#include "tests/platform/fake_platform_clock.h"

namespace TL50 {
namespace {

namespace fs = std::filesystem;

// The game state of a running engine: its script state, no sound.
class TScriptGameStateHost : public IGameStateHost {
 public:
  explicit TScriptGameStateHost(TScript& script) : mScript(script) {}
  lua_State* GetGameStateScript() override { return mScript.GetOwnState(); }
  float GetMasterVolume() override { return 0.0f; }
  void SetMasterVolume(float) override {}

 private:
  TScript& mScript;
};

uint32_t ReadPlayTime(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  if (bytes.size() != 4) return 0;
  return uint8_t(bytes[0]) | uint8_t(bytes[1]) << 8 | uint8_t(bytes[2]) << 16 | uint32_t(uint8_t(bytes[3])) << 24;
}

std::string PlayTimeBytes(uint32_t milliseconds) {
  return {char(milliseconds), char(milliseconds >> 8), char(milliseconds >> 16), char(milliseconds >> 24)};
}

void WritePlayTime(const std::string& path, uint32_t milliseconds) {
  std::ofstream(path, std::ios::binary) << PlayTimeBytes(milliseconds);
}

class MetricsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mTree.MakeFolder("user");
    mTree.MakeFolder("elsewhere");
    SetDataFolders(User().c_str(), "", "");
  }
  std::string User() const { return mTree.Path("user"); }

  TFileTestTree mTree;
  TFakePlatformClock mClock{50000};
};

// A script reaches the folder keys through "_SetState" like any other key:
// the handler takes the folder from the engine only and the file name only
// as a bare name in that folder, and says what it refused.
TEST_F(MetricsFilesTest, AScriptSettingTheFolderKeysWritesNothingOutsideTheUserFolder) {
  TScript script;
  TScriptGameStateHost host(script);
  SetGameStateHost(&host);
  TGameState::AddHandler(new TVanguardHandler());
  TGameState* state = TGameState::GetInstance();
  ASSERT_NE(state, nullptr);
  state->SetState("userdatadir", User().c_str());

  const std::string elsewhere = mTree.Path("elsewhere");
  ASSERT_TRUE(script.DoLuaString(("_SetState('userdatadir', '" + elsewhere + "')\n"
                                  "_SetState('outputfile', '../elsewhere/run.sh')\n"
                                  "_SetState('outputfile', '" + elsewhere + "/abs.sh')\n"
                                  "_SetState('outputfile', '..')\n"
                                  "_SetState('outputfile', 'time.dat')\n"
                                  "_SetState('begin-status', 'echo hi;')\n"
                                  "_SetState('end-status', 'x')\n")
                                     .c_str()));
  // A bare name is a metrics file of the user folder.
  ASSERT_TRUE(script.DoLuaString("_SetState('outputfile', 'other.txt')\n"
                                 "_SetState('begin-status', 'Other') _SetState('end-status', 'x')"));
  DestroyGameState();
  SetGameStateHost(nullptr);

  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_EQ(ReadWholeFile(User() + "/metrics.txt").rfind("echo hi;,", 0), 0u);
  EXPECT_EQ(ReadWholeFile(User() + "/other.txt").rfind("Other,", 0), 0u);
  EXPECT_EQ(ReadWholeFile(User() + "/time.dat").size(), 4u);
  EXPECT_EQ(mTree.CountLogLines("\"userdatadir\" refused"), 1);
  EXPECT_EQ(mTree.CountLogLines("\"outputfile\" refused"), 4);
}

// Two copies of the game on one folder: each adds the time it played since
// its own last save to what is stored, so neither session is lost.
TEST_F(MetricsFilesTest, TwoCopiesAddTheirOwnPlayTime) {
  WritePlayTime(User() + "/time.dat", 60000);
  auto first = std::make_unique<TVanguardHandler>();
  auto second = std::make_unique<TVanguardHandler>();
  first->HandleMessage("userdatadir", User().c_str());
  second->HandleMessage("userdatadir", User().c_str());
  mClock.Advance(5000);
  first.reset();
  EXPECT_EQ(ReadPlayTime(User() + "/time.dat"), 65000u);
  mClock.Advance(3000);
  second.reset();
  EXPECT_EQ(ReadPlayTime(User() + "/time.dat"), 73000u);
}

// Another copy stalls in its save of the play time (60,000 ms stored; it
// adds its 5,000): this copy's save meanwhile writes nothing past it and
// keeps its 3,000 for the next save, which adds them to the other's.
TEST_F(MetricsFilesTest, ACopyStalledInItsSaveLosesNothingOfAnotherCopys) {
  TSteppedLockClock lockClock;
  const std::string path = User() + "/time.dat";
  WritePlayTime(path, 60000);
  TMetricsState recorder;
  recorder.SetDataDir(User().c_str());
  recorder.LoadTotalTime();
  mClock.Advance(3000);
  {
    TOtherCopySave other(path, TOtherCopySave::TLocks::kFileOnly);
    recorder.SaveTotalTime();
    EXPECT_EQ(ReadPlayTime(path), 60000u);
    other.Finish(PlayTimeBytes(65000));
  }
  recorder.SaveTotalTime();
  EXPECT_EQ(ReadPlayTime(path), 68000u);
}

// As the game ends, the play time's saves wait for a copy stalled in its
// save (up to the exit's one bound) and add this session to what it wrote.
TEST_F(MetricsFilesTest, AtTheExitThePlayTimeWaitsForAStalledCopy) {
  TSteppedLockClock lockClock;
  const std::string path = User() + "/time.dat";
  WritePlayTime(path, 60000);
  auto handler = std::make_unique<TVanguardHandler>();
  handler->HandleMessage("userdatadir", User().c_str());
  mClock.Advance(3000);
  TOtherCopySave other(path, TOtherCopySave::TLocks::kLockFileAndFile);
  lockClock.At(kExitSaveWaitMs / 2, [&] { other.Finish(PlayTimeBytes(65000)); });
  {
    TExitSaves exitSaves;
    handler.reset();
  }
  EXPECT_EQ(ReadPlayTime(path), 68000u);
  EXPECT_EQ(mTree.CountLogLines("could not be saved"), 0);
}

// A save of the play time removes the temporaries a killed save left, once
// they are a minute old, and nothing else.
TEST_F(MetricsFilesTest, ASaveRemovesStaleTemporariesOfThePlayTime) {
  const timespec twoMinutesAgo[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
  for (const char* name : {"time.dat.Ab12Cd", "time.dat.bad", "hiscore.dat.Ab12Cd"}) {
    mTree.Write(std::string("user/") + name, "left");
    ASSERT_EQ(utimensat(AT_FDCWD, (User() + "/" + name).c_str(), twoMinutesAgo, 0), 0);
  }
  mTree.Write("user/time.dat.Xy34Zw", "in the making");
  TMetricsState recorder;
  recorder.SetDataDir(User().c_str());
  recorder.SaveTotalTime();
  EXPECT_FALSE(fs::exists(User() + "/time.dat.Ab12Cd"));
  for (const char* name : {"time.dat.bad", "hiscore.dat.Ab12Cd", "time.dat.Xy34Zw"}) {
    EXPECT_TRUE(fs::exists(User() + "/" + name)) << name;
  }
}

// "outputfile" takes a bare name of the user folder, but none of the files
// the engine keeps there itself: a block written after a refused name goes
// to the metrics file it had. "metrics.txt", the file the exit posting
// sends, is taken back.
TEST_F(MetricsFilesTest, TheMetricsFileIsNeverOneOfTheEnginesOwnFiles) {
  struct TCase {
    const char* name;
    bool taken;
  };
  const TCase cases[] = {
      {"hiscore.dat", false},
      {"/hiscore.dat", false},
      {"hiscore.dat.lock", false},
      {"hiscore.dat.bad", false},
      {"hiscore.dat.Ab12Cd", false},
      {"prefsdb.dat", false},
      {"prefsdb.dat-journal", false},
      {"prefsdb.dat-wal", false},
      {"prefsdb.dat.bad", false},
      {"prefsdb.dat.bad-journal", false},
      {"prefsdb.dat.Ab12Cd", false},
      {"time.dat", false},
      {"time.dat.lock", false},
      {"time.dat.Ab12Cd", false},
      {"time.dat.bad", false},
      {"logfile.txt", false},
      {"logfile-2.txt", false},
      {"logfile-31337.txt", false},
      {"instance-0123456789abcdef.lock", false},
      {"instance-0123456789abcdef-3.lock", false},
      {"postsettings.xml", false},
      {"postsettings.xml.bad", false},
      {"postsettings.xml.Ab12Cd", false},
      {"dxdiag.xml", false},
      {"minigame.xml", false},
      {"other.txt", true},
      {"metrics.txt", true},
      {"/metrics.txt", true},
      {"scores.txt", true},
      {"logfile-notes.txt", true},
      {"instance-notes.lock", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int refusedBefore = mTree.CountLogLines("\"outputfile\" refused");
    TVanguardHandler handler;
    handler.HandleMessage("userdatadir", User().c_str());
    handler.HandleMessage("outputfile", "first.txt");
    handler.HandleMessage("outputfile", c.name);
    handler.HandleMessage("begin-status", "Line");
    handler.HandleMessage("end-status", "x");
    const std::string bare = c.name[0] == '/' ? c.name + 1 : c.name;
    const std::string expected = User() + "/" + (c.taken ? bare : "first.txt");
    EXPECT_EQ(handler.GetRecorder().GetMetricsPath().CStr(), expected);
    EXPECT_EQ(mTree.CountLogLines("\"outputfile\" refused"), refusedBefore + (c.taken ? 0 : 1));
    if (!c.taken) EXPECT_EQ(ReadWholeFile(User() + "/" + bare).find("Line,"), std::string::npos);
    fs::remove(expected);
  }
  // The metrics file named again is the one the exit posting reads.
  TVanguardHandler handler;
  handler.HandleMessage("userdatadir", User().c_str());
  handler.HandleMessage("outputfile", "other.txt");
  handler.HandleMessage("outputfile", "metrics.txt");
  EXPECT_STREQ(handler.GetRecorder().GetMetricsPath().CStr(), ResolvePath(kMetricsFile, false).CStr());
}

}  // namespace
}  // namespace TL50
