// The metrics handler: status, session and elapsed blocks, the fields of a
// line, the timers, the play-time file and the machine report lines,
// on stepped clocks (the platform timer and the wall clock of the stamps).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/debug_log.h"
#include "core/settings/global_settings.h"
#include "platform/metrics/metrics_line.h"
#include "platform/metrics/vanguard_handler.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/platform/fake_platform_clock.h"
#include "tests/platform/machine_report/temp_user_folder.h"
#include "tests/platform/metrics/csv_reader.h"

namespace TL50 {
namespace {

namespace fs = std::filesystem;

constexpr std::time_t kWallTime = 1700000000;  // 14 November 2023
std::time_t FixedWallClock() { return kWallTime; }

// The stamp of a line at the fixed wall time: date, time, seconds played.
std::string Stamp(uint32_t playedSeconds) {
  const std::time_t t = kWallTime;
  std::tm local;
  localtime_r(&t, &local);
  char text[64];
  std::snprintf(text, sizeof(text), "%02d.%02d.%04d,%02d:%02d:%02d,%u", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, playedSeconds);
  return text;
}

void WriteTimeFile(const std::string& path, uint32_t milliseconds) {
  const unsigned char bytes[4] = {uint8_t(milliseconds), uint8_t(milliseconds >> 8), uint8_t(milliseconds >> 16),
                                  uint8_t(milliseconds >> 24)};
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), 4);
}

class MetricsHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override { SetMetricsWallClock(&FixedWallClock); }
  void TearDown() override {
    handler.reset();
    SetMetricsWallClock(nullptr);
    SetGlobalSetting("specs", "");
  }

  // A handler enabled on the temporary folder (as the engine's start-up
  // does), the earlier play time read from its "time.dat".
  void Start() {
    handler = std::make_unique<TVanguardHandler>();
    handler->HandleMessage("userdatadir", folder.Path().c_str());
  }
  // The messages in order; each answer must be `consumed`.
  void Send(std::initializer_list<std::pair<const char*, const char*>> messages, bool consumed = true) {
    for (const auto& message : messages) {
      EXPECT_EQ(handler->HandleMessage(message.first, message.second), consumed) << message.first;
    }
  }
  std::string Metrics() const { return ReadWholeFile(folder.Path() + "/metrics.txt"); }
  std::vector<TCsvRecord> Records() const {
    std::vector<TCsvRecord> records;
    EXPECT_TRUE(ReadCsv(Metrics(), &records)) << Metrics();
    return records;
  }

  TFakePlatformClock clock{100000};
  TTempUserFolder folder;
  std::unique_ptr<TVanguardHandler> handler;
};

TEST_F(MetricsHandlerTest, AStatusBlockIsOneExactLine) {
  WriteTimeFile(folder.Path() + "/time.dat", 120000);
  Start();
  Send({{"LastLevelStory", "library"}, {"ScreenTime", "1"}}, false);
  clock.Advance(3500);
  Send({{"begin-status", "MenuScreen"},
        {"add-value", "12"},
        {"add-value", "1,5"},
        {"add-state", "LastLevelStory"},
        {"add-state", "NeverSet"},
        {"add-timer", "ScreenTime"},
        {"add-timer", "NoTimer"},
        {"somethingelse", "x"},
        {"end-status", "MenuScreen"}});
  EXPECT_EQ(Metrics(), "MenuScreen," + Stamp(123) + ",12,\"1,5\",\"library\",\"\",3,0\r\n");
  // Keys inside a block never reach the values.
  EXPECT_FALSE(handler->GetRecorder().HasTimer("somethingelse"));
  EXPECT_EQ(handler->GetBlockState(), TMetricsGameStateHandler::kOutsideBlock);
}

TEST_F(MetricsHandlerTest, FieldsReadBackAsTheirValues) {
  struct Case {
    const char* value;
    const char* field;
  };
  const Case kCases[] = {
      {"42", "42"},
      {"3.25", "3.25"},
      {"1,5", "\"1,5\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"", "\"\""},
      {"level two", "\"level two\""},
      // Beginning with a digit is not enough when the field would break.
      {"12\"34", "\"12\"\"34\""},
      {"1\r\n2", "\"1\r\n2\""},
      {"7\n", "\"7\n\""},
      {"9\r", "\"9\r\""},
  };
  for (const Case& c : kCases) {
    std::string field;
    AppendMetricsField(field, c.value, std::strlen(c.value));
    EXPECT_EQ(field, c.field) << c.value;
  }
  // A whole line of them reads back field by field.
  std::vector<TString> values;
  for (const Case& c : kCases) values.emplace_back(c.value);
  std::vector<TCsvRecord> records;
  ASSERT_TRUE(ReadCsv(FormatMetricsLine("Name, with comma", kWallTime, 61000, values), &records));
  ASSERT_EQ(records.size(), 1u);
  ASSERT_EQ(records[0].size(), 4 + std::size(kCases));
  // A name is written as it is, unless it would break the line.
  EXPECT_EQ(records[0][0], "Name, with comma");
  EXPECT_EQ(FormatMetricsLine("Plain name", kWallTime, 0, {}).substr(0, 11), "Plain name,");
  EXPECT_EQ(records[0][3], "61");
  for (size_t i = 0; i < std::size(kCases); ++i) EXPECT_EQ(records[0][4 + i], kCases[i].value);
}

TEST_F(MetricsHandlerTest, ElapsedBlocksFollowThePlayTime) {
  struct Case {
    uint32_t earlierMinutes;
    bool written;
  };
  // 14 minutes earlier plus one now reaches minute 15; 15 earlier skipped it
  // at start-up already.
  for (const Case& c : {Case{14, true}, Case{15, false}}) {
    fs::remove(folder.Path() + "/metrics.txt");
    WriteTimeFile(folder.Path() + "/time.dat", c.earlierMinutes * 60000u);
    Start();
    Send({{"begin-elapsed(15)", "Progress-15"},
          {"add-state", "LastLevelStory"},
          {"add-value", "7"},
          {"end-elapsed(15)", "Progress-15"}});
    EXPECT_EQ(handler->GetTimedBlockCount(), c.written ? 1u : 0u);
    Send({{"LastLevelStory", "hall"}}, false);
    clock.Advance(59999);
    EXPECT_EQ(handler->QueryState("other", "kept"), std::string("kept"));
    EXPECT_TRUE(Metrics().empty());
    clock.Advance(1);
    EXPECT_FALSE(handler->QueryJumpToMenu());
    clock.Advance(60000);
    Send({{"more", "1"}}, false);
    handler.reset();
    const std::string once = "Progress-15," + Stamp(c.earlierMinutes * 60 + 60) + ",\"hall\",7\r\n";
    std::vector<TCsvRecord> records = Records();
    if (c.written) {
      EXPECT_EQ(Metrics().substr(0, once.size()), once);
      EXPECT_EQ(std::count_if(records.begin(), records.end(),
                              [](const TCsvRecord& r) { return r[0] == "Progress-15"; }),
                1);
    } else {
      EXPECT_TRUE(records.empty()) << Metrics();
    }
  }
}

TEST_F(MetricsHandlerTest, BlockLanguageEdgeCases) {
  Start();
  // Minute 0 is an error; its block is ignored up to its end.
  Send({{"begin-elapsed(0)", "Zero"}, {"add-value", "1"}, {"end-elapsed(0)", "Zero"}});
  // Two elapsed blocks at one minute share one block, under the later name.
  Send({{"begin-elapsed(1)", "First"}, {"add-value", "a"}, {"end-elapsed(1)", "First"}});
  Send({{"begin-elapsed(1)", "Second"}, {"add-value", "b"}, {"end-elapsed(1)", "Second"}});
  // A second "begin-session" adds to its block; blocks are written at Stop,
  // in name order.
  Send({{"begin-session", "Zeta"}, {"add-value", "z"}, {"end-session", "Zeta"}});
  Send({{"begin-session", "Alpha"}, {"add-value", "1"}, {"end-session", "Alpha"}});
  Send({{"begin-session", "Alpha"}, {"add-value", "2"}, {"end-session", "Alpha"}});
  EXPECT_EQ(handler->GetSessionBlockCount(), 2u);
  EXPECT_EQ(Records().size(), 1u);
  clock.Advance(60000);
  Send({{"tick", "1"}}, false);
  handler->Stop();
  EXPECT_TRUE(handler->IsStopped());

  const std::vector<TCsvRecord> records = Records();
  ASSERT_EQ(records.size(), 4u) << Metrics();
  EXPECT_EQ(records[0], (TCsvRecord{"TVanguardHandlerError", records[0][1], records[0][2], records[0][3],
                                    "Incorrect time value in: begin-elapsed(0)"}));
  EXPECT_EQ(records[1][0], "Second");
  EXPECT_EQ(std::vector<std::string>(records[1].begin() + 4, records[1].end()), (TCsvRecord{"a", "b"}));
  EXPECT_EQ(records[2][0], "Alpha");
  EXPECT_EQ(std::vector<std::string>(records[2].begin() + 4, records[2].end()), (TCsvRecord{"1", "2"}));
  EXPECT_EQ(records[3][0], "Zeta");
}

TEST_F(MetricsHandlerTest, EveryKeyIsATimer) {
  Start();
  auto read = [&](const char* name) { return std::string(handler->QueryState(name, "")); };
  // "0" on a timer that never ran leaves it at 0.
  Send({{"Idle", "0"}}, false);
  EXPECT_EQ(read("elapsed-time Idle"), "           0");
  Send({{"Play", "1"}}, false);
  clock.Advance(2500);
  Send({{"Play", "1"}}, false);  // running already: unchanged
  clock.Advance(500);
  Send({{"Play", "0"}}, false);
  clock.Advance(9000);
  EXPECT_EQ(read("elapsed-time Play"), "        3000");
  Send({{"Play", "2"}}, false);
  clock.Advance(1000);
  EXPECT_EQ(read("elapsed-time Play"), "        4000");
  Send({{"Play", "restart"}}, false);
  clock.Advance(250);
  EXPECT_EQ(read("elapsed-time Play"), "         250");
  Send({{"elapsed-time Play", "90000"}}, false);
  EXPECT_EQ(read("elapsed-time Play"), "       90000");
  EXPECT_EQ(read("elapsed-time Missing"), "           0");
  EXPECT_EQ(read("elapsed-time"), "           0");
  EXPECT_EQ(handler->GetRecorder().GetValue("Play"), TString("restart"));
}

TEST_F(MetricsHandlerTest, TheEndSavesThePlayTimeAndTheMachineReport) {
  WriteTimeFile(folder.Path() + "/time.dat", 60000);
  SetGlobalSetting("specs", "<specs><MaxTextureSize>4096x4096</MaxTextureSize><Memory>none</Memory>"
                            "<Processor>Two, fast</Processor></specs>");
  Start();
  clock.Advance(5432);
  handler->Stop();
  handler.reset();
  const std::string time = ReadWholeFile(folder.Path() + "/time.dat");
  ASSERT_EQ(time.size(), 4u);
  EXPECT_EQ(uint8_t(time[0]) | uint8_t(time[1]) << 8 | uint8_t(time[2]) << 16 | uint8_t(time[3]) << 24, 65432);
  EXPECT_EQ(Metrics(), "ComputerSpecFields," + Stamp(65) + ",\"MaxTextureSize\",\"Memory\",\"Processor\"\r\n" +
                           "ComputerSpecs," + Stamp(65) + ",4096x4096,\"none\",\"Two, fast\"\r\n");
}

TEST_F(MetricsHandlerTest, BadPlayTimeFilesAndMachineReports) {
  for (const std::string& bytes : {std::string("\x01\x02\x03", 3), std::string("\x01\x02\x03\x04\x05", 5),
                                  std::string()}) {
    std::ofstream(folder.Path() + "/time.dat", std::ios::binary) << bytes;
    Start();
    EXPECT_EQ(handler->GetRecorder().GetEarlierTime(), 0u) << bytes.size();
    handler.reset();
    EXPECT_EQ(ReadWholeFile(folder.Path() + "/time.dat").size(), 4u);
  }
  // An "outputfile" writes another file in the same folder.
  Start();
  Send({{"outputfile", "other.txt"}}, false);
  Send({{"begin-status", "S"}, {"end-status", "S"}});
  EXPECT_EQ(ReadWholeFile(folder.Path() + "/other.txt"), "S," + Stamp(0) + "\r\n");
  handler.reset();
  // A machine report that is not XML gives no machine report lines.
  std::remove((folder.Path() + "/metrics.txt").c_str());
  SetGlobalSetting("specs", "<specs><Memory>12");
  Start();
  handler.reset();
  EXPECT_TRUE(Metrics().empty()) << Metrics();
  // No line without a data folder.
  TVanguardHandler alone;
  alone.HandleMessage("begin-status", "S");
  alone.HandleMessage("end-status", "S");
}

}  // namespace
}  // namespace TL50
