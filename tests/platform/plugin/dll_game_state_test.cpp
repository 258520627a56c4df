// Plug-in modules: which asset names load as game-state handlers, and how a
// module's C table answers for the handler.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <cstddef>

#include "core/file/asset_map.h"
#include "core/file/folders.h"
#include "platform/game_state/game_state.h"
#include "platform/plugin/dll_game_state.h"
#include "tests/platform/engine_test_tree.h"

namespace TL50 {
namespace {

// Resolves relative parts and links with realpath; a path that does not exist gives an empty
// string. The tests expect the loaded module paths in this resolved form.
std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? resolved : "";
}

// A game-state host with no script, a master volume fixed at 1 and a setter that ignores its
// value.
class NoScriptHost : public IGameStateHost {
 public:
  lua_State* GetGameStateScript() override { return nullptr; }
  float GetMasterVolume() override { return 1.0f; }
  void SetMasterVolume(float) override {}
};

class DllGameStateTest : public ::testing::Test {
 protected:
  // assets is the program folder's "assets/" subfolder, user is the user folder; the host is
  // installed before any module is loaded.
  void SetUp() override {
    assets = tree.ProgramFolder() + "assets/";
    user = tree.UserFolder();
    SetGameStateHost(&host);
  }
  // The game state, with any handlers the modules added, is destroyed while the host is still
  // installed; the host is cleared afterwards.
  void TearDown() override {
    DestroyGameState();
    SetGameStateHost(nullptr);
  }

  // All three data folders point at the user folder; the asset map must be built after the test
  // writes its files so it sees them.
  void BuildMap() {
    SetDataFolders(user.c_str(), user.c_str(), user.c_str());
    BuildAssetMap();
  }

  TEngineTestTree tree;
  NoScriptHost host;
  std::string assets;
  std::string user;
};

// Six files are placed: of them only alpha.hvmod and notes.hvmod.bak load, in that order;
// vanguard.hvmod, sub/deep.hvmod, the non-library broken.hvmod and the user folder's module do
// not.
TEST_F(DllGameStateTest, LoadsOnlyModulesOfTheAssetsFolder) {
  TEngineTestTree::CopyPlugin(assets + "alpha.hvmod");
  TEngineTestTree::CopyPlugin(assets + "notes.hvmod.bak");
  TEngineTestTree::CopyPlugin(assets + "vanguard.hvmod");
  TEngineTestTree::CopyPlugin(assets + "sub/deep.hvmod");
  TEngineTestTree::Write(assets + "broken.hvmod", "not a library");
  TEngineTestTree::CopyPlugin(user + "/userplug.hvmod");
  BuildMap();

  const std::vector<TString> loaded = LoadPluginModules(assets.c_str());
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(std::string(loaded[0].CStr()), Canonical(assets + "alpha.hvmod"));
  EXPECT_EQ(std::string(loaded[1].CStr()), Canonical(assets + "notes.hvmod.bak"));
  // Each of the two loaded modules adds one handler.
  EXPECT_EQ(TGameState::GetHandlerCount(), 2);

  // Named directly, the user folder's module is refused just the same.
  TDllGameState module;
  // With the "user:" prefix the load fails and leaves the module's path empty.
  EXPECT_FALSE(module.Load("user:userplug.hvmod", assets.c_str()));
  EXPECT_TRUE(module.GetPath().IsEmpty());
}

TEST_F(DllGameStateTest, ModuleAnswersForTheHandler) {
  TEngineTestTree::CopyPlugin(assets + "alpha.hvmod");
  BuildMap();
  ASSERT_EQ(LoadPluginModules(assets.c_str()).size(), 1u);

  TGameState* state = TGameState::GetInstance();
  ASSERT_NE(state, nullptr);
  // The test plugin's HandleMessage copies a "cmdline" value into its buffer, and its QueryState
  // returns that buffer for "plugin.cmdline" and the current value for any other key.
  state->SetState("cmdline", "game --multiple");
  EXPECT_STREQ(state->GetState("plugin.cmdline").CStr(), "game --multiple");
  EXPECT_STREQ(state->GetState("other").CStr(), "");
  EXPECT_FALSE(state->QueryMuteGame());
  // The plugin takes atoi("1") != 0, so its QueryMuteGame turns true.
  state->SetState("plugin.mute", "1");
  EXPECT_TRUE(state->QueryMuteGame());
  EXPECT_FALSE(state->QueryRestartMode());
}

TEST_F(DllGameStateTest, ShortTableLeavesLaterEntriesOut) {
  TEngineTestTree::CopyPlugin(assets + "alpha.hvmod");
  BuildMap();
  // A module built when the table ended after HandleMessage.
  const std::string size = std::to_string(offsetof(TrellisPluginHandler, QueryState));
  // CreateHandler reads this variable when it is called, so it is set before Load and can be unset
  // right after.
  setenv("TRELLIS_TEST_PLUGIN_SIZE", size.c_str(), 1);
  TDllGameState module;
  const bool loaded = module.Load("alpha.hvmod", assets.c_str());
  unsetenv("TRELLIS_TEST_PLUGIN_SIZE");
  ASSERT_TRUE(loaded);
  // HandleMessage lies inside the reported size, so it still answers: non-zero only for
  // "plugin.consume".
  EXPECT_FALSE(module.HandleMessage("cmdline", "x"));
  EXPECT_TRUE(module.HandleMessage("plugin.consume", "1"));
  // QueryState lies past the reported size, so the module is not asked and the current value
  // "unchanged" comes back.
  EXPECT_STREQ(module.QueryState("plugin.cmdline", "unchanged"), "unchanged");
  module.HandleMessage("plugin.mute", "1");
  // QueryMuteGame is past the size too, so it stays false even though "plugin.mute" was written as
  // "1".
  EXPECT_FALSE(module.QueryMuteGame());
}

}  // namespace
}  // namespace TL50
