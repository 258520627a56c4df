// Settings that make the platform act when they are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/base/debug_log.h"
#include "core/settings/global_settings.h"
#include "platform/device/recording/recording_device.h"
#include "platform/platform_data.h"
#include "platform/renderer/dx_renderer_impl.h"
#include "platform/renderer/platform_renderer_display.h"
#include "tests/platform/machine_report/temp_user_folder.h"

namespace TL50 {
namespace {

// Sends the log into the temporary folder. TearDown points the log back and clears every global
// setting, so no later test sees what these tests wrote.
class SettingsReactionsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLogDirectory((folder + "/log").c_str()); }
  void TearDown() override {
    SetLogDirectory(nullptr);
    ClearGlobalSettings();
  }
  // Reads the whole log file; an unopened file gives an empty string.
  std::string Log() const {
    std::ifstream in(folder + "/log/logfile.txt");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TTempUserFolder user;
  const std::string& folder = user.Path();
  // Declared after user, so the temporary folder exists before the platform data is built.
  TPlatformData data;
};

TEST_F(SettingsReactionsTest, MemoryMaxSetsTheLogsLimit) {
  // Only the leading digits count: "12abc" sets a limit of 12.
  data.OnSettingChanged("memorymax", "4096");
  EXPECT_EQ(GetLogMemoryLimit(), 4096);
  data.OnSettingChanged("memorymax", "12abc");
  EXPECT_EQ(GetLogMemoryLimit(), 12);
  EXPECT_NE(GetLogPath(), TString(""));  // the log itself stays where it was
}

// GetViewportScale returns the embedded flag and writes the scale, while the game width is left as
// it was.
TEST_F(SettingsReactionsTest, ViewportScaleChangesOnlyTheScale) {
  const bool embedded = data.embedded;
  const int32_t width = data.gameWidth;
  data.OnSettingChanged("viewportscale", "2");
  float scale = 0.0f;
  EXPECT_EQ(data.GetViewportScale(&scale), embedded);
  EXPECT_FLOAT_EQ(scale, 2.0f);
  EXPECT_EQ(data.gameWidth, width);
}

TEST_F(SettingsReactionsTest, OtherKeysAreIgnored) {
  const int32_t limit = GetLogMemoryLimit();
  // Keys match exactly, so a different case, a trailing space, a prefix or an empty key changes
  // nothing.
  for (const char* key : {"MemoryMax", "memorymax ", "viewport", "specs", ""}) {
    data.OnSettingChanged(key, "3");
  }
  EXPECT_EQ(GetLogMemoryLimit(), limit);
  float scale = 0.0f;
  data.GetViewportScale(&scale);
  EXPECT_FLOAT_EQ(scale, 1.0f);
  EXPECT_EQ(GetGlobalSetting("specs", "unset"), TString("unset"));
}

// getspecs stores the collected report in the "specs" setting, and collectspecs writes the
// diagnostic file into the folder it is given. An empty folder and an unwritable folder are each
// logged.
TEST_F(SettingsReactionsTest, SpecsAreCollectedThenStored) {
  // Before any collection: the graphics elements only.
  data.OnSettingChanged("getspecs", "");
  const TString before = GetGlobalSetting("specs");
  EXPECT_NE(std::string(before.CStr()).find("<specs>"), std::string::npos);
  EXPECT_EQ(std::string(before.CStr()).find("MachineName"), std::string::npos);

  data.OnSettingChanged("collectspecs", folder.c_str());
  EXPECT_TRUE(std::filesystem::exists(folder + "/dxdiag.xml"));
  data.OnSettingChanged("getspecs", folder.c_str());
  EXPECT_NE(std::string(GetGlobalSetting("specs").CStr()).find("<MachineName>"), std::string::npos);

  data.OnSettingChanged("collectspecs", "");
  data.OnSettingChanged("collectspecs", (folder + "/no/such").c_str());
  const std::string log = Log();
  EXPECT_NE(log.find("collectspecs: machine report written to"), std::string::npos);
  EXPECT_NE(log.find("collectspecs: no folder given"), std::string::npos);
  EXPECT_NE(log.find("collectspecs: cannot write the machine report to"), std::string::npos);
}

TEST_F(SettingsReactionsTest, ResourceStatisticsCommandsReachTheRenderer) {
  TRecordingDevice device;
  SetGraphicsDevice(&device);
  {
    // The renderer lives only inside this block, and the commands below reach it through the
    // platform data.
    TDxRendererImpl impl(std::make_unique<TPlatformRendererDisplay>(data));
    data.OnSettingChanged("collectdxspecs", "1");
    EXPECT_EQ(device.CountCalls("CreateQuery 5"), 1);
    data.OnSettingChanged("dumpdxspecs", "1");
    EXPECT_NE(Log().find("This frame:"), std::string::npos);
    data.OnSettingChanged("stopdxspecs", "1");
    // After stopdxspecs, a dump adds nothing to the log.
    const std::string before = Log();
    data.OnSettingChanged("dumpdxspecs", "1");
    EXPECT_EQ(Log(), before);
  }
  // The renderer was destroyed when the block ended, before the device is removed.
  SetGraphicsDevice(nullptr);
  // Without a renderer the commands do nothing.
  data.OnSettingChanged("collectdxspecs", "1");
}

}  // namespace
}  // namespace TL50
