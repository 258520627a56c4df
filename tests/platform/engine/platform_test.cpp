// The engine object: what it builds at start-up and tears down at shut-down,
// in which order (recorded against fake neighbour services), and its small
// services.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "core/asset/loader.h"
#include "core/file/asset_map.h"
#include "core/render/renderer.h"
#include "core/settings/global_settings.h"
#include "core/sound/sound_manager.h"
#include "platform/data/setup_folders.h"
#include "platform/engine/platform.h"
#include "platform/engine/platform_script_functions.h"
#include "platform/game_state/game_state.h"
#include "tests/platform/engine_test_tree.h"
#include "tests/platform/recording_neighbours.h"

namespace TL50 {
namespace {

// Walks every asset name from the empty prefix until GetNextAssetName returns false; a linear
// search.
bool MapHas(const char* key) {
  TString name;
  while (GetNextAssetName("", &name, false)) {
    if (name == key) return true;
  }
  return false;
}

// One line that sums up the engine's globals. It is handed to the fake neighbours, which keep one
// such line per call name in seen, so the test can check what existed when each call was made.
std::string Snapshot() {
  TAssetManager* assets = GetAssetManager();
  return std::string("instance=") + (TPlatform::GetInstance() ? "1" : "0") +
         " computerid=" + std::to_string(GetGlobalSetting("computerid").Length()) +
         " map=" + (MapHas("strings.xml") ? "1" : "0") +
         " assets=" + (assets ? "1" : "0") +
         " loader=" + (assets && assets->GetLoader() ? "1" : "0") +
         " impl=" + (TRendererImpl::GetInstance() ? "1" : "0") +
         " gamename=" + GetGlobalSetting("gamename").CStr();
}

// A task of the platform list that writes its deletion down.
class TRecordedTask : public TTask {
 public:
  // Records "~Task" on deletion, so the moment the platform deletes its tasks shows in the call
  // order.
  explicit TRecordedTask(TRecordingNeighbours* owner) : mOwner(owner) {}
  ~TRecordedTask() override { mOwner->Record("~Task"); }
  bool Run() override { return true; }

 private:
  TRecordingNeighbours* mOwner;
};

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    neighbours.snapshot = Snapshot;
    SetEngineNeighbours(&neighbours);
    // strings.xml in the program folder's assets is what makes "Load strings.xml" happen and makes
    // the map report it.
    TEngineTestTree::Write(tree.ProgramFolder() + "assets/strings.xml", "<Workbook/>");
  }
  // Deleting a null platform does nothing, so tests that already called Destroy are not deleted
  // twice.
  void TearDown() override {
    delete platform;
    DestroyGameState();
    SetEngineNeighbours(nullptr);
  }

  // The main entry's start-up up to the engine object and the renderer.
  void Build(const char* commandLine) {
    // The platform takes ownership of the started data; the folders must be set up before it is
    // built, and the renderer and sound manager only after.
    auto data = std::make_unique<TPlatformData>();
    ASSERT_TRUE(data->Start(commandLine, false));
    SetupFolders(*data, data->GetGameName());
    platform = new TPlatform(std::move(data));
    TRenderer::GetInstance();
    platform->CreateSoundManager();
  }

  void Destroy() {
    delete platform;
    // Nulled so that TearDown does not delete it again.
    platform = nullptr;
  }

  TEngineTestTree tree;
  TRecordingNeighbours neighbours;
  TPlatform* platform = nullptr;
};

TEST_F(PlatformTest, BuildsAndTearsDownInOrder) {
  // Of these four files only strings_extra.xml and stringsb.xml are loaded, in that order, as the
  // expected calls show.
  for (const char* file : {"strings_extra.xml", "stringsb.xml", "notes.xml", "string.txt"}) {
    TEngineTestTree::Write(tree.UserFolder() + "/" + file, "");
  }
  Build("game");
  // The platform owns the task from here and deletes it during shut-down.
  platform->AddTask(new TRecordedTask(&neighbours));
  ASSERT_NE(GetSoundManager(), nullptr);
  EXPECT_EQ(platform->GetSoundManager(), GetSoundManager());
  Destroy();
  // Shut-down also clears the global sound manager.
  EXPECT_EQ(GetSoundManager(), nullptr);

  const std::vector<std::string> expected = {
      // The platform data's services.
      "CreateWindowManager", "CreateStringTable",
      // The engine object's start-up.
      "CreateWindowScript", "PostSettings(false)", "Load strings.xml", "SetScriptInitMode(true)",
      "LoadFile user:strings_extra.xml", "LoadFile user:stringsb.xml",
      // There is no all-users folder: the common folder is the user's.
      "LoadFile common:strings_extra.xml", "LoadFile common:stringsb.xml",
      // Shut-down.
      "FreeSilhouetteBuffers", "~WindowManager", "~Task", "DestroyTextRasteriser", "~StringTable",
      "PostSettings(true)", "PostMetrics"};
  EXPECT_EQ(neighbours.calls, expected);

  auto seen = [&](const char* call) { return neighbours.seen[call]; };
  EXPECT_NE(seen("CreateWindowScript").find("instance=1"), std::string::npos);
  // The computer identifier is known before the reporting check.
  EXPECT_NE(seen("PostSettings(false)").find("computerid=16"), std::string::npos);
  EXPECT_NE(seen("Load strings.xml").find("map=1"), std::string::npos);
  // The asset manager goes after the string table.
  EXPECT_NE(seen("~StringTable").find("instance=0 computerid=16 map=1 assets=1"),
            std::string::npos);
  // The requests run before the settings are cleared.
  EXPECT_NE(seen("PostSettings(true)").find("gamename=Engine Test"), std::string::npos);

  // After shut-down the instance is gone, settings fall back to the given default, and the asset
  // map is empty.
  EXPECT_EQ(TPlatform::GetInstance(), nullptr);
  EXPECT_STREQ(GetGlobalSetting("gamename", "none").CStr(), "none");
  EXPECT_FALSE(MapHas("strings.xml"));
}

TEST_F(PlatformTest, ReportingHandlerAndMetricsFollowTheirSwitches) {
  struct Case {
    bool vanguard;
    bool metricsEnabled;
    bool postMetrics;
    int handlers;
    bool metricsPosted;
  };
  // In all three cases metrics are posted exactly when postMetrics is set, and one handler exists
  // when vanguard or metricsEnabled is on.
  const Case kCases[] = {
      {false, false, true, 0, true},
      {false, true, false, 1, false},
      {true, false, true, 1, true},
  };
  for (const Case& c : kCases) {
    // Written again each round, because the previous Destroy cleared the settings.
    tree.WriteStartupSettings();
    if (c.vanguard) SetGlobalSetting("vanguard", "1");
    neighbours.calls.clear();
    neighbours.metricsEnabled = c.metricsEnabled;
    neighbours.postMetrics = c.postMetrics;
    Build("game");
    EXPECT_EQ(TGameState::GetHandlerCount(), c.handlers) << c.vanguard << c.metricsEnabled;
    // Destroyed before the next round, so its handler count starts again from zero.
    DestroyGameState();
    Destroy();
    const bool posted = std::find(neighbours.calls.begin(), neighbours.calls.end(),
                                  "PostMetrics") != neighbours.calls.end();
    EXPECT_EQ(posted, c.metricsPosted);
  }
}

TEST_F(PlatformTest, CommandLineSettingsAndScriptFunctions) {
  Build("game -url=http://example.org/get?a=1 trailing --stringtest");
  // The url value ends at the space, and the bare "--stringtest" becomes "1"; memorymax and
  // virtualvram are set without appearing in the command line.
  EXPECT_STREQ(GetGlobalSetting("downloadurl").CStr(), "http://example.org/get?a=1");
  EXPECT_STREQ(GetGlobalSetting("stringtest").CStr(), "1");
  EXPECT_STREQ(GetGlobalSetting("memorymax").CStr(), "536870912");
  EXPECT_STREQ(GetGlobalSetting("virtualvram").CStr(), "54525952");
  EXPECT_EQ(GetGlobalSetting("computerid").Length(), 16);

  lua_State* L = luaL_newstate();
  RegisterPlatformScriptFunctions(L);
  // The script returns five values onto an empty stack, so they sit at indices 1 to 5; on failure
  // the error message is on top and printed.
  ASSERT_EQ(luaL_dostring(L,
                          "local same = true\n"
                          "for i = 1, 200 do same = same and RandRange(3, 3) == 3 end\n"
                          "local inRange = true\n"
                          "for i = 1, 2000 do local f = RandFloat(); inRange = inRange and f >= 0 and f < 1 end\n"
                          "return same, inRange, GetConfig('gamename', ''), IsEnabled('stringtest'), GetTimer() >= 0"),
            0)
      << lua_tostring(L, -1);
  EXPECT_TRUE(lua_toboolean(L, 1));
  EXPECT_TRUE(lua_toboolean(L, 2));
  EXPECT_STREQ(lua_tostring(L, 3), "Engine Test");
  EXPECT_TRUE(lua_toboolean(L, 4));
  EXPECT_TRUE(lua_toboolean(L, 5));
  lua_close(L);
}

TEST(RandomFloatTest, StaysBelowOne) {
  // The plain scaling of a word by 2^-32 rounds the largest words up to 1.
  EXPECT_EQ(float(double(0xFFFFFFFFu) * 0x1p-32), 1.0f);
  // The largest word maps to 1 - 2^-24, the largest float below 1, and 0x80000000 maps to exactly
  // 0.5.
  EXPECT_LT(UnitFloatFromWord(0xFFFFFFFFu), 1.0f);
  EXPECT_EQ(UnitFloatFromWord(0xFFFFFFFFu), 1.0f - 0x1p-24f);
  EXPECT_EQ(UnitFloatFromWord(0), 0.0f);
  EXPECT_EQ(UnitFloatFromWord(0x80000000u), 0.5f);
}

class CountedTask : public TTask {
 public:
  explicit CountedTask(int* deleted) : mDeleted(deleted) {}
  ~CountedTask() override { ++*mDeleted; }
  bool Run() override { return true; }

 private:
  int* mDeleted;
};

TEST_F(PlatformTest, TasksTimerAndPublishedServices) {
  Build("game");
  ASSERT_EQ(TPlatform::GetInstance(), platform);
  EXPECT_EQ(platform->GetAssetManager(), GetAssetManager());
  EXPECT_EQ(platform->GetMouseMode(), 0);

  int deleted = 0;
  CountedTask* kept = new CountedTask(&deleted);
  // Lives on the stack, so the platform must not delete it; the second RemoveTask finds it gone
  // and returns false.
  CountedTask removed(&deleted);
  platform->AddTask(kept);
  platform->AddTask(&removed);
  EXPECT_TRUE(platform->RemoveTask(&removed));
  EXPECT_FALSE(platform->RemoveTask(&removed));

  // Tasks run on the engine's clock while it exists.
  const uint32_t before = platform->GetTimer();
  TPlatform::Sleep(20);
  // The task clock and the platform timer share a base, so after a 20 ms sleep the unsigned
  // difference is at least 20; the upper bound only guards against a different clock.
  const uint32_t taskTime = GetTaskPlatformTime();
  EXPECT_GE(taskTime - before, 20u);
  EXPECT_LT(taskTime - before, 5000u);

  Destroy();
  // Only the kept task was deleted by the platform; the stack task's destructor runs after this
  // check, when the test returns.
  EXPECT_EQ(deleted, 1);
}

}  // namespace
}  // namespace TL50
