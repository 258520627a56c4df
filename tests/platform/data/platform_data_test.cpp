// The platform data's own services: the data folders and "-wd=", the
// single-instance lock, which addresses open, the clipboard, and the
// computer identifier.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/settings/global_settings.h"
#include "platform/data/desktop_services.h"
#include "platform/data/instance_lock.h"
#include "platform/data/setup_folders.h"
#include "platform/engine/computer_id.h"
#include "platform/platform_data.h"
#include "core/base/command_line.h"
#include "tests/platform/engine_test_tree.h"

namespace TL50 {
namespace {

namespace fs = std::filesystem;

class PlatformDataTest : public ::testing::Test {
 protected:
  void TearDown() override { SetProcessCommandLine(""); }

  // A platform data after start-up with this command line.
  std::unique_ptr<TPlatformData> Started(const char* commandLine, bool embedded) {
    auto data = std::make_unique<TPlatformData>();
    EXPECT_TRUE(data->Start(commandLine, true));
    data->embedded = embedded;
    return data;
  }

  TEngineTestTree tree;
};

TEST_F(PlatformDataTest, DataFoldersFollowTheEmbeddedAndHostModes) {
  const std::string program = tree.ProgramFolder();
  const std::string programNoSlash = program.substr(0, program.size() - 1);
  struct Case {
    const char* commandLine;
    bool embedded;
    bool ownFolders;
  };
  const Case kCases[] = {
      {"game", false, true},
      {"game --axtest", true, false},
      {"game --axtest -pq=1", true, true},
  };
  for (const Case& c : kCases) {
    auto data = Started(c.commandLine, c.embedded);
    SetupFolders(*data, data->GetGameName());
    const std::string user = c.ownFolders ? tree.UserFolder() : programNoSlash;
    EXPECT_EQ(data->userFolder.CStr(), user) << c.commandLine;
    // No all-users folder here: the user's stands in.
    EXPECT_EQ(data->commonFolder.CStr(), user) << c.commandLine;
    EXPECT_STREQ(GetGlobalSetting("userdata").CStr(), user.c_str());
    EXPECT_STREQ(GetGlobalSetting("commondata").CStr(), user.c_str());
    EXPECT_STREQ(GetGlobalSetting("workingdir").CStr(), (program + "assets/").c_str());
    EXPECT_EQ(data->desktopFolder.CStr(),
              c.ownFolders ? std::string(getenv("HOME")) + "/Desktop/" : program);
  }
}

TEST_F(PlatformDataTest, WorkingFolderOptionChangesTheCurrentFolder) {
  const std::string spaced = tree.ProgramFolder() + "with space";
  fs::create_directories(spaced);
  auto data = Started(("game -wd=\"" + spaced + "\" more").c_str(), false);
  SetupFolders(*data, data->GetGameName());
  EXPECT_EQ(fs::current_path().string(), fs::canonical(spaced).string());
}

TEST_F(PlatformDataTest, InstanceLockIsExclusiveUntilReleased) {
  const TString path = InstanceLockPath(tree.ProgramFolder().c_str(), "/opt/game/bin/game");
  EXPECT_EQ(path, InstanceLockPath(tree.ProgramFolder().c_str(), "/opt/game/bin/game"));
  EXPECT_NE(path, InstanceLockPath(tree.ProgramFolder().c_str(), "/opt/other/bin/game"));
  TInstanceLock first;
  TInstanceLock second;
  ASSERT_EQ(first.Acquire(path), TInstanceLock::TResult::kAcquired);
  EXPECT_EQ(second.Acquire(path), TInstanceLock::TResult::kHeldElsewhere);
  first.Release();
  EXPECT_EQ(second.Acquire(path), TInstanceLock::TResult::kAcquired);
  EXPECT_EQ(first.Acquire("/nonexistent-folder/x.lock"), TInstanceLock::TResult::kUnavailable);
}

TEST(OpenUrlTest, OnlyWebAndMailAddressesOpen) {
  struct Case {
    const char* target;
    bool opens;
  };
  const Case kCases[] = {
      {"http://example.org/", true},       {"HTTPS://example.org/a?b=c", true},
      {"mailto:someone@example.org", true}, {"https://", false},
      {"file:///etc/passwd", false},        {"/usr/bin/xterm", false},
      {"javascript:alert(1)", false},       {"--help", false},
      {"http://example.org/\nsecond", false}, {"", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(IsOpenableUrl(c.target), c.opens) << c.target;
}

TEST_F(PlatformDataTest, ClipboardRoundTripsUtf8Text) {
  TShell& shell = TShell::GetInstance();
  if (!shell.Init()) GTEST_SKIP() << "needs a display";
  TPlatformData data;
  ASSERT_TRUE(shell.CreateWindow("clipboard"));
  const TString text("Grüße, 世界");
  EXPECT_TRUE(data.StringToClipboard(text));
  EXPECT_EQ(data.GetClipboardText(), text);
  shell.Shutdown(0);
  EXPECT_FALSE(data.StringToClipboard(text));
  EXPECT_TRUE(data.GetClipboardText().IsEmpty());
}

TEST_F(PlatformDataTest, ComputerIdIsStablePerMachine) {
  const std::string machineId = tree.ProgramFolder() + "machine-id";
  std::ofstream(machineId) << "0123456789abcdef0123456789abcdef\n";
  const TString id = MakeComputerIdFrom(machineId.c_str(), "");
  ASSERT_EQ(id.Length(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(id.CharAt(i) >= 'A' && id.CharAt(i) <= 'Z') << id.CStr();
  EXPECT_EQ(MakeComputerIdFrom(machineId.c_str(), ""), id);
  std::ofstream(machineId) << "fedcba9876543210fedcba9876543210\n";
  EXPECT_NE(MakeComputerIdFrom(machineId.c_str(), ""), id);

  // Without a machine identifier one is kept in the user folder.
  const std::string user = tree.ProgramFolder() + "user";
  fs::create_directories(user);
  const TString kept = MakeComputerIdFrom("/nonexistent/machine-id", user.c_str());
  EXPECT_TRUE(fs::exists(user + "/computerid.txt"));
  EXPECT_EQ(MakeComputerIdFrom("/nonexistent/machine-id", user.c_str()), kept);
  EXPECT_EQ(MakeComputerIdFrom("/nonexistent/machine-id", "").Length(), 16);
}

}  // namespace
}  // namespace TL50
