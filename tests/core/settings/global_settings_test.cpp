#include "core/settings/global_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/base/debug_log.h"
#include "core/base/encryption.h"

namespace TL50 {
namespace {

namespace fs = std::filesystem;

class GlobalSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearGlobalSettings(); }
  void TearDown() override {
    SetSettingChangedHook(nullptr);
    ClearGlobalSettings();
  }

  static std::string Get(const char* key, const char* defaultValue = "<missing>") {
    return GetGlobalSetting(key, defaultValue).CStr();
  }
};

// Runs LoadGlobalSettings in a fresh folder whose "assets/settings.xml"
// holds the text (no file when the text is null).
class LoadSettingsTest : public GlobalSettingsTest {
 protected:
  void SetUp() override {
    GlobalSettingsTest::SetUp();
    char pattern[] = "/tmp/trellis_settings_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    mFolder = pattern;
    mPrevious = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(mPrevious);
    fs::remove_all(mFolder);
    GlobalSettingsTest::TearDown();
  }
  void Load(const char* xml) {
    if (xml != nullptr) {
      fs::create_directories(mFolder / "assets");
      std::ofstream(mFolder / "assets" / "settings.xml") << xml;
    }
    fs::current_path(mFolder);
    LoadGlobalSettings();
    fs::current_path(mPrevious);
  }

  // Loads the text with the log in the folder; what went to stderr and to
  // the log.
  std::pair<std::string, std::string> LoadTold(const std::string& xml) {
    SetLogDirectory(mFolder.c_str());
    ::testing::internal::CaptureStderr();
    Load(xml.c_str());
    const std::string errors = ::testing::internal::GetCapturedStderr();
    std::ifstream file(mFolder / "logfile.txt");
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SetLogDirectory(nullptr);
    return {errors, log};
  }

  fs::path mFolder;
  fs::path mPrevious;
};

TEST_F(LoadSettingsTest, EveryChildOfTheRootBecomesASetting) {
  Load(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<anything version=\"3\">\n"
      "  <a>1</a>\n"
      "  <b/>\n"
      "  <gamename>Ambervale \xC3\xA9t\xC3\xA9</gamename>\n"
      "  <nested><inner>x</inner></nested>\n"
      "  <twice>first</twice><twice>second</twice>\n"
      "</anything>\n");
  EXPECT_EQ(Get("a"), "1");
  EXPECT_EQ(Get("b"), "");
  EXPECT_EQ(Get("gamename"), "Ambervale \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(Get("nested"), "");           // its first child is no text
  EXPECT_EQ(Get("inner"), "<missing>");   // deeper elements are not read
  EXPECT_EQ(Get("version"), "<missing>"); // nor the root's attributes
  EXPECT_EQ(Get("twice"), "second");
  EXPECT_EQ(Get("cheatmode"), "0");
}

TEST_F(LoadSettingsTest, FolderFacts) {
  Load(nullptr);
  const std::string exe = Get("exepath");
  const std::string dir = Get("programdir");
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(dir, exe.substr(0, exe.rfind('/') + 1));
  EXPECT_EQ(fs::path(Get("startupdir")), fs::canonical(mFolder));
}

TEST_F(LoadSettingsTest, MissingOrMalformedFileSetsOnlyTheFolderFacts) {
  for (const char* xml : {static_cast<const char*>(nullptr), "<settings><a>1</a>", "not xml at all"}) {
    ClearGlobalSettings();
    Load(xml);
    EXPECT_NE(Get("exepath"), "<missing>");
    EXPECT_EQ(Get("a"), "<missing>") << (xml != nullptr ? xml : "(no file)");
    EXPECT_EQ(Get("cheatcode"), "<missing>");  // the cheat rule did not run
  }
}

// A ">" left out: the parser's error, with the file, line and column, goes to
// the log and to stderr (the log may not be open yet); no setting of the
// file is used.
TEST_F(LoadSettingsTest, AMalformedFileIsReportedWithItsLine) {
  const auto [errors, log] =
      LoadTold("<?xml version=\"1.0\"?>\n<settings>\n  <gamename>ambervale</gamename>\n"
               "  <encryptionkey>abc</encryptionkey\n  <windowtitle>x</windowtitle>\n</settings>\n");
  // The parser notices the fault where the next tag begins.
  const std::string where =
      (fs::canonical(mFolder) / "assets" / "settings.xml").string() + " is not well-formed XML at line 5, column 3: ";
  EXPECT_NE(errors.find(where), std::string::npos) << errors;
  EXPECT_NE(log.find(where), std::string::npos) << log;
  EXPECT_EQ(Get("gamename"), "<missing>");
  EXPECT_EQ(Get("encryptionkey"), "<missing>");
}

// Elements nested deeper than the parser can follow (it recurses once per
// level): the file is reported as a malformed one is, saying why, none of
// its settings is used, and the program goes on.
TEST_F(LoadSettingsTest, AFileNestedTooDeeplyIsReportedAndUnused) {
  std::string xml = "<settings><gamename>ambervale</gamename><encryptionkey>abc</encryptionkey>";
  for (int i = 0; i < 200000; ++i) xml += "<a>";
  const auto [errors, log] = LoadTold(xml);
  const std::string told = (fs::canonical(mFolder) / "assets" / "settings.xml").string() +
                           " cannot be read: elements nested too deeply (more than 1000 levels); none of its "
                           "settings is used";
  EXPECT_NE(errors.find(told), std::string::npos) << errors;
  EXPECT_NE(log.find(told), std::string::npos) << log;
  EXPECT_EQ(Get("gamename"), "<missing>");
  EXPECT_EQ(Get("encryptionkey"), "<missing>");
  EXPECT_EQ(Get("cheatcode"), "<missing>");  // the cheat rule did not run
}

TEST_F(GlobalSettingsTest, IsEnabledReadsADecimalNumber) {
  const struct {
    const char* value;
    bool on;
  } cases[] = {{"1", true},     {"2", true},  {"-1", true},  {" 7x", true}, {"0", false},
               {"", false},     {"true", false}, {"yes", false}, {"0x10", false}};
  for (const auto& c : cases) {
    SetGlobalSetting("switch", c.value);
    EXPECT_EQ(IsEnabled("switch"), c.on) << '"' << c.value << '"';
  }
  EXPECT_FALSE(IsEnabled("never set"));
}

TEST_F(GlobalSettingsTest, ReadingAMissingKeyNeverAddsIt) {
  EXPECT_EQ(Get("absent", "one"), "one");
  EXPECT_EQ(Get("absent", "two"), "two");
  EXPECT_EQ(GetConfig("absent", "three"), TString("three"));
  EXPECT_FALSE(IsEnabled("absent"));
  EXPECT_EQ(Get("absent"), "<missing>");

  // The cheat rule's own reading does add its inputs, empty.
  UpdateCheatMode();
  EXPECT_EQ(Get("cheatcode"), "");
  EXPECT_EQ(Get("encryptionkey"), "");
  EXPECT_EQ(Get("cheatmode"), "0");
}

TEST_F(GlobalSettingsTest, CheatModeFollowsTheCheatCodeOfThisComputer) {
  const char* key = "Q2hlYXRLZXk=";
  const TString code = TEncryption(key).EncryptString("ABCDEFGHIJKLMNOP");

  SetGlobalSetting("cheatcode", code);
  SetGlobalSetting("encryptionkey", key);
  EXPECT_EQ(Get("cheatmode"), "0");  // no computer identifier yet
  SetGlobalSetting("computerid", "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(Get("cheatmode"), "1");
  EXPECT_TRUE(IsEnabled("cheatmode"));

  SetGlobalSetting("computerid", "PONMLKJIHGFEDCBA");
  EXPECT_EQ(Get("cheatmode"), "0");
  SetGlobalSetting("computerid", "ABCDEFGHIJKLMNOP");
  SetGlobalSetting("cheatcode", "not a cipher text");
  EXPECT_EQ(Get("cheatmode"), "0");
  SetGlobalSetting("cheatcode", code);
  SetGlobalSetting("encryptionkey", "T3RoZXJLZXk=");
  EXPECT_EQ(Get("cheatmode"), "0");
}

TEST_F(GlobalSettingsTest, CheatModeCannotBeWrittenFromOutside) {
  SetGlobalSetting("cheatmode", "1");
  EXPECT_EQ(Get("cheatmode"), "<missing>");
  UpdateCheatMode();
  SetGlobalSetting("cheatmode", "1");
  EXPECT_EQ(Get("cheatmode"), "0");
}

TEST_F(GlobalSettingsTest, CodeThatDeciphersToNothingMatchesNoUnknownComputer) {
  const char* key = "Q2hlYXRLZXk=";
  SetGlobalSetting("encryptionkey", key);
  SetGlobalSetting("cheatcode", TEncryption(key).EncryptString(""));
  EXPECT_EQ(Get("cheatmode"), "0");
  SetGlobalSetting("computerid", "");
  EXPECT_EQ(Get("cheatmode"), "0");
}

TEST_F(GlobalSettingsTest, HookSeesEveryWriteAfterItIsStored) {
  std::vector<std::string> seen;
  SetSettingChangedHook([&](const TString& key, const TString& value) {
    seen.push_back(std::string(key.CStr()) + "=" + value.CStr() + "/" + Get(key.CStr()));
    // A reaction may write a setting of its own.
    if (key == "getspecs") SetGlobalSetting("specs", "<specs/>");
  });
  SetGlobalSetting("viewportscale", "2");
  SetGlobalSetting("getspecs", "x");
  SetGlobalSetting("cheatcode", "abc");  // "cheatmode" changes too, unseen
  SetSettingChangedHook(nullptr);
  SetGlobalSetting("after", "1");
  const std::vector<std::string> expected = {"viewportscale=2/2", "getspecs=x/x", "specs=<specs/>/<specs/>",
                                             "cheatcode=abc/abc"};
  EXPECT_EQ(seen, expected);
}

TEST_F(GlobalSettingsTest, ReadersOnAnotherThreadWhileTheMainThreadWrites) {
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done.load()) {
      const TString value = GetGlobalSetting("counter", "0");
      EXPECT_GE(value.ToInt(), 0);
      IsEnabled("counter");
    }
  });
  for (int i = 0; i < 20000; ++i) {
    SetGlobalSetting("counter", TString::Format("%d", i));
    SetGlobalSetting(TString::Format("key%d", i % 50), "v");
  }
  done = true;
  reader.join();
  EXPECT_EQ(Get("counter"), "19999");
}

}  // namespace
}  // namespace TL50
