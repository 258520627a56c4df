// The platform data's own services: the data folders and "-wd=", the
// single-instance lock, which addresses open, the clipboard, and the
// computer identifier.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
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
#include "tests/platform/fake_platform_clock.h"

namespace TL50 {
namespace {

namespace fs = std::filesystem;

// Each test gets its own TEngineTestTree for the program and user folders, and TearDown sets the
// process command line back to empty so the next test starts without one.
class PlatformDataTest : public ::testing::Test {
 protected:
  void TearDown() override { SetProcessCommandLine(""); }

  // A platform data after start-up with this command line.
  std::unique_ptr<TPlatformData> Started(const char* commandLine, bool embedded) {
    auto data = std::make_unique<TPlatformData>();
    // The second argument of Start is passed as true for every fixture start; the tests below that
    // call Start themselves show how its result changes.
    EXPECT_TRUE(data->Start(commandLine, true));
    // embedded is set only after Start has returned, so it can affect the later SetupFolders call
    // but not start-up itself.
    data->embedded = embedded;
    return data;
  }

  TEngineTestTree tree;
};

TEST_F(PlatformDataTest, DataFoldersFollowTheEmbeddedAndHostModes) {
  const std::string program = tree.ProgramFolder();
  // ProgramFolder ends in a slash, because "assets/" is appended to it directly below; the
  // program-folder case expects the path without it, so "/x/prog/" becomes "/x/prog".
  const std::string programNoSlash = program.substr(0, program.size() - 1);
  struct Case {
    const char* commandLine;
    bool embedded;
    bool ownFolders;
  };
  // The plain command line gets folders of its own; "--axtest" with embedded set falls back to the
  // program folder; adding "-pq=1" to that gets its own folders again.
  const Case kCases[] = {
      {"game", false, true},
      {"game --axtest", true, false},
      {"game --axtest -pq=1", true, true},
  };
  for (const Case& c : kCases) {
    auto data = Started(c.commandLine, c.embedded);
    SetupFolders(*data, data->GetGameName());
    // The user folder, the common folder and both global settings are all expected to hold this
    // same path in each case.
    const std::string user = c.ownFolders ? tree.UserFolder() : programNoSlash;
    EXPECT_EQ(data->userFolder.CStr(), user) << c.commandLine;
    // No all-users folder here: the user's stands in.
    EXPECT_EQ(data->commonFolder.CStr(), user) << c.commandLine;
    EXPECT_STREQ(GetGlobalSetting("userdata").CStr(), user.c_str());
    EXPECT_STREQ(GetGlobalSetting("commondata").CStr(), user.c_str());
    // The working directory setting is the program folder plus "assets/" in all three cases.
    EXPECT_STREQ(GetGlobalSetting("workingdir").CStr(), (program + "assets/").c_str());
    // With folders of its own, the desktop is expected under $HOME; otherwise it is the program
    // folder, which here keeps its trailing slash.
    EXPECT_EQ(data->desktopFolder.CStr(),
              c.ownFolders ? std::string(getenv("HOME")) + "/Desktop/" : program);
  }
}

TEST_F(PlatformDataTest, WorkingFolderOptionChangesTheCurrentFolder) {
  const std::string spaced = tree.ProgramFolder() + "with space";
  fs::create_directories(spaced);
  // The quoted path holds a space, and the word "more" follows it, so the option must take exactly
  // the text between the quotes.
  auto data = Started(("game -wd=\"" + spaced + "\" more").c_str(), false);
  SetupFolders(*data, data->GetGameName());
  // canonical is used so both sides are resolved the same way before they are compared.
  EXPECT_EQ(fs::current_path().string(), fs::canonical(spaced).string());
}

TEST_F(PlatformDataTest, InstanceLockIsExclusiveUntilReleased) {
  const TString path = InstanceLockPath(tree.ProgramFolder().c_str(), "/opt/game/bin/game");
  // The lock path is a pure function of its inputs: the same folder and executable give the same
  // path, and another executable path gives a different one.
  EXPECT_EQ(path, InstanceLockPath(tree.ProgramFolder().c_str(), "/opt/game/bin/game"));
  EXPECT_NE(path, InstanceLockPath(tree.ProgramFolder().c_str(), "/opt/other/bin/game"));
  TInstanceLock first;
  TInstanceLock second;
  ASSERT_EQ(first.Acquire(path), TInstanceLock::TResult::kAcquired);
  // Two TInstanceLock objects in one process still exclude each other, so the second one reports
  // kHeldElsewhere.
  EXPECT_EQ(second.Acquire(path), TInstanceLock::TResult::kHeldElsewhere);
  first.Release();
  EXPECT_EQ(second.Acquire(path), TInstanceLock::TResult::kAcquired);
  // A lock file whose folder does not exist gives kUnavailable, which is kept apart from a lock
  // that is held elsewhere.
  EXPECT_EQ(first.Acquire("/nonexistent-folder/x.lock"), TInstanceLock::TResult::kUnavailable);
}

TEST_F(PlatformDataTest, InstanceLockRecordsTheHoldersWindow) {
  const TString path = InstanceLockPath(tree.ProgramFolder().c_str(), "/opt/game/bin/game");
  // A third argument of 2 gives a path distinct from the one made without it.
  EXPECT_NE(InstanceLockPath(tree.ProgramFolder().c_str(), "/opt/game/bin/game", 2), path);
  TInstanceLock holder;
  ASSERT_EQ(holder.Acquire(path), TInstanceLock::TResult::kAcquired);
  // ReadRecordedWindow is static and needs only the path; before anything has been recorded it
  // returns 0.
  EXPECT_EQ(TInstanceLock::ReadRecordedWindow(path), 0u);
  holder.RecordWindow(0x3a00007);
  EXPECT_EQ(TInstanceLock::ReadRecordedWindow(path), 0x3a00007u);
  // A new holder starts without the old one's record.
  holder.Release();
  // After Release and a new Acquire, the earlier record is gone, so the reader sees 0 again.
  ASSERT_EQ(holder.Acquire(path), TInstanceLock::TResult::kAcquired);
  EXPECT_EQ(TInstanceLock::ReadRecordedWindow(path), 0u);
  // An unreadable path also reads as 0, the same answer as "nothing recorded".
  EXPECT_EQ(TInstanceLock::ReadRecordedWindow("/nonexistent-folder/x.lock"), 0u);
}

TEST_F(PlatformDataTest, FurtherCopiesTakeSlotsAndLogsOfTheirOwn) {
  auto first = std::make_unique<TPlatformData>();
  ASSERT_TRUE(first->Start("game", false));
  EXPECT_STREQ(first->logFileName.CStr(), "logfile.txt");
  // Only the copy that holds the instance lock keeps a lock path; the --multiple copies below have
  // an empty one.
  EXPECT_TRUE(first->instanceLockPath.IsNotEmpty());

  ::testing::internal::CaptureStderr();
  TPlatformData refused;
  EXPECT_FALSE(refused.Start("game", false));
  // The refused copy prints a single line to stderr that names the game, and its Start returns
  // false.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Engine Test is already running.\n");

  TPlatformData second;
  TPlatformData third;
  ASSERT_TRUE(second.Start("game --multiple", true));
  ASSERT_TRUE(third.Start("game --multiple", true));
  // With --multiple, further copies get numbered log files, here 2 and then 3, so they never write
  // to the first copy's log.
  EXPECT_STREQ(second.logFileName.CStr(), "logfile-2.txt");
  EXPECT_STREQ(third.logFileName.CStr(), "logfile-3.txt");
  EXPECT_TRUE(second.instanceLockPath.IsEmpty());

  // Once the first copy has ended, the next one is the instance again.
  first.reset();
  TPlatformData next;
  ASSERT_TRUE(next.Start("game", false));
  EXPECT_STREQ(next.logFileName.CStr(), "logfile.txt");
}

TEST_F(PlatformDataTest, UnwritableHomeStillKeepsToOneInstance) {
  // A data folder below a plain file can never be made, not even by root.
  const std::string blocked = tree.ProgramFolder() + "not-a-folder";
  TEngineTestTree::Write(blocked, "");
  // The data folder would have to be made below a plain file, so creating it always fails.
  setenv("XDG_DATA_HOME", (blocked + "/share").c_str(), 1);
  const std::string runtime = tree.ProgramFolder() + "runtime";
  fs::create_directories(runtime);
  const char* runtimeBefore = getenv("XDG_RUNTIME_DIR");
  const std::string previousRuntime = runtimeBefore != nullptr ? runtimeBefore : "";
  // The old XDG_RUNTIME_DIR is saved first so it can be restored at the end, or unset if it was
  // absent.
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

  TPlatformData first;
  ASSERT_TRUE(first.Start("game", false));
  // rfind with a start position of 0 tests for a prefix: the lock must fall back into the runtime
  // folder.
  EXPECT_EQ(std::string(first.instanceLockPath.CStr()).rfind(runtime, 0), 0u)
      << first.instanceLockPath.CStr();
  ::testing::internal::CaptureStderr();
  TPlatformData second;
  // Even without a user folder, a second plain start is refused; its message is captured and
  // thrown away.
  EXPECT_FALSE(second.Start("game", false));
  ::testing::internal::GetCapturedStderr();

  // The missing user folder is told on stderr.
  ::testing::internal::CaptureStderr();
  SetupFolders(first, first.GetGameName());
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("No user data folder for Engine Test"), std::string::npos) << told;
  if (runtimeBefore != nullptr) {
    setenv("XDG_RUNTIME_DIR", previousRuntime.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

TEST(InstanceLockFolderTest, UserFolderThenRuntimeThenTemporaryFolder) {
  const std::string root = ::testing::TempDir() + "lock-folder-" + std::to_string(getpid());
  fs::create_directories(root + "/user");
  fs::create_directories(root + "/runtime");
  fs::create_directories(root + "/temporary");
  const char* const names[2] = {"XDG_RUNTIME_DIR", "TMPDIR"};
  std::string previous[2];
  bool had[2];
  // getenv can return null, which cannot be stored in a std::string, so the code records in had
  // whether each variable existed.
  for (int i = 0; i < 2; ++i) {
    had[i] = getenv(names[i]) != nullptr;
    if (had[i]) previous[i] = getenv(names[i]);
  }
  setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
  setenv("TMPDIR", (root + "/temporary").c_str(), 1);
  EXPECT_EQ(InstanceLockFolder((root + "/user").c_str()), (root + "/user").c_str());
  // A user folder that does not exist, or an empty one, falls through to XDG_RUNTIME_DIR.
  EXPECT_EQ(InstanceLockFolder((root + "/missing").c_str()), (root + "/runtime").c_str());
  EXPECT_EQ(InstanceLockFolder(""), (root + "/runtime").c_str());
  // A relative runtime path is passed over, so the choice moves on to TMPDIR.
  setenv("XDG_RUNTIME_DIR", "relative/runtime", 1);
  EXPECT_EQ(InstanceLockFolder(""), (root + "/temporary").c_str());
  unsetenv("TMPDIR");
  // When both variables are unusable, the fixed /tmp is the last choice.
  EXPECT_EQ(InstanceLockFolder(""), "/tmp");
  for (int i = 0; i < 2; ++i) {
    if (had[i]) {
      setenv(names[i], previous[i].c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
  fs::remove_all(root);
}

TEST(OpenUrlTest, OnlyWebAndMailAddressesOpen) {
  struct Case {
    const char* target;
    bool opens;
  };
  // The scheme is matched without regard to case; a scheme with nothing after it, an embedded
  // newline, other schemes, plain paths and the empty string are all refused.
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
  // Without a display the clipboard cannot be used, so the test is skipped rather than failed.
  if (!shell.Init()) GTEST_SKIP() << "needs a display";
  TPlatformData data;
  ASSERT_TRUE(shell.CreateWindow("clipboard"));
  const TString text("Grüße, 世界");
  EXPECT_TRUE(data.StringToClipboard(text));
  EXPECT_EQ(data.GetClipboardText(), text);
  shell.Shutdown(0);
  // Once the shell has shut down, writing to the clipboard fails and reading it returns empty
  // text.
  EXPECT_FALSE(data.StringToClipboard(text));
  EXPECT_TRUE(data.GetClipboardText().IsEmpty());
}

TEST(ComputerIdTest, BytesMakeTheLettersOfEachStep) {
  // Equal bytes give x = 0 at every step: '@' and the letters B to I.
  const uint8_t equal[8] = {0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0, 0};
  EXPECT_STREQ(ComputerIdFromBytes(equal).CStr(), "@B@C@D@E@F@G@H@I");
  // 00:1a:2b:3c:4d:5e worked by hand (bytes 6 and 7 become 3c and 4d).
  const uint8_t address[8] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0, 0};
  EXPECT_STREQ(ComputerIdFromBytes(address).CStr(), "ZBQDWDQHSFBJQKMK");
}

TEST(ComputerIdTest, TheFirstAdapterIsTheLowestIndexWithAnAddress) {
  // The lambda builds one adapter record; addressLength is taken from the vector's size and the
  // bytes are copied into address.
  auto adapter = [](uint32_t index, bool loopback, std::vector<uint8_t> bytes) {
    TNetworkAdapter a;
    a.index = index;
    a.loopback = loopback;
    a.addressLength = int32_t(bytes.size());
    std::copy(bytes.begin(), bytes.end(), a.address);
    return a;
  };
  // The adapter with index 5 comes first in the list, but index 4 wins: it is the lowest index
  // that is not loopback, not all zeros and exactly six bytes long.
  const std::vector<TNetworkAdapter> adapters = {
      adapter(5, false, {0x02, 0, 0, 0, 0, 0x05}),
      adapter(1, true, {0x02, 0, 0, 0, 0, 0x01}),     // loopback
      adapter(2, false, {0, 0, 0, 0, 0, 0}),          // no address
      adapter(3, false, {0x02, 0, 0, 0, 0, 0x03, 0, 0x09}),  // not 6 bytes long
      adapter(4, false, {0x02, 0, 0, 0, 0, 0x04}),
  };
  uint8_t bytes[8];
  ASSERT_TRUE(FirstAdapterAddress(adapters, bytes));
  // The six-byte address is placed in the 8-byte buffer with its last two bytes set to zero.
  const uint8_t expected[8] = {0x02, 0, 0, 0, 0, 0x04, 0, 0};
  EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
  EXPECT_EQ(MakeComputerIdFrom(adapters), ComputerIdFromBytes(expected));
  EXPECT_EQ(MakeComputerIdFrom(adapters), MakeComputerIdFrom(adapters));

  // Without an adapter each identifier comes from a new GUID.
  EXPECT_FALSE(FirstAdapterAddress({adapters[1], adapters[2]}, bytes));
  const TString once = MakeComputerIdFrom({});
  EXPECT_EQ(once.Length(), 16);
  // The fallback identifier is 16 characters long and differs from one call to the next.
  EXPECT_NE(once, MakeComputerIdFrom({}));

  // This machine's identifier is the same on every call (when it has an
  // adapter to take it from).
  if (FirstAdapterAddress(ListNetworkAdapters(), bytes)) {
    EXPECT_EQ(MakeComputerId(), MakeComputerId());
  }
}

TEST_F(PlatformDataTest, TimerReadsAnInjectedClockAndFallsBackToTheMonotonicOne) {
  auto data = Started("", false);
  {
    // The fake clock is active only inside this block; GetTimer and GetTaskPlatformTime both read
    // it.
    TFakePlatformClock clock(5000);
    EXPECT_EQ(data->GetTimer(), 5000u);
    clock.Advance(16);
    EXPECT_EQ(data->GetTimer(), 5016u);
    EXPECT_EQ(GetTaskPlatformTime(), 5016u);
    // The count wraps like the real one.
    clock.Set(0xFFFFFFF0u);
    clock.Advance(0x20);
    EXPECT_EQ(data->GetTimer(), 0x10u);
  }
  // Back on the monotonic clock, measured from Start: a small count again.
  EXPECT_LT(data->GetTimer(), 60000u);
}

}  // namespace
}  // namespace TL50
