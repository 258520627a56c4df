/*
 * Checks the file log that SetLogDirectory points at a folder and that WriteLogLine appends to.
 * Each entry is a 24-character time stamp, ": ", the text with its newlines turned into CR LF, and
 * a closing CR LF. Once the file passes kLogWrapLimit, the writer goes back to kLogWrapOffset,
 * writes a banner and carries on, keeping everything before the offset. The fixture gives each
 * test a fresh temporary folder and clears the directory in TearDown, because the log state is
 * process-wide.
 */
#include "core/base/debug_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/base/device_result_codes.h"
#include "core/base/log_once.h"

namespace TL50 {
namespace {

// The width of a stamp such as "Www Mmm dd hh:mm:ss yyyy".
constexpr size_t kStampLength = 24;
// The wrap banner exactly as it must appear in the file.
const std::string kBanner =
    "\r\n\r\n\r\n\r\n ****************** LOG WRAP AROUND ******************\r\n\r\n\r\n\r\n";

class DebugLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/debug_log_test.XXXXXX";
    // mkdtemp fills in the X's with a unique name, or returns null if no folder could be made.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    mRoot = pattern;
    mFolder = mRoot + "/logs";
    // The "logs" folder does not exist yet; the first test shows that SetLogDirectory creates it.
    SetLogDirectory(mFolder.c_str());
  }
  void TearDown() override {
    SetLogDirectory(nullptr);
    unlink((mFolder + "/logfile.txt").c_str());
    rmdir(mFolder.c_str());
    rmdir(mRoot.c_str());
  }
  std::string ReadLog() const {
    std::ifstream in(mFolder + "/logfile.txt", std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  // A message whose entry is exactly `size` bytes long.
  static std::string MessageForEntry(size_t size, char fill) {
    // An entry is stamp + ": " + message + CR LF, so the message is the size less 24 less 4; a
    // size of 1024 gives 996 characters.
    return std::string(size - kStampLength - 4, fill);
  }

  std::string mRoot;
  std::string mFolder;
};

TEST_F(DebugLogTest, AnEntryIsTheTimeAColonTheTextAndCrLf) {
  struct stat info;
  ASSERT_EQ(stat(mFolder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(std::string(GetLogPath().CStr()), mFolder + "/logfile.txt");

  WriteLogLine("abc");
  WriteLogLine("two\nlines");
  const std::string log = ReadLog();
  // "abc" takes 24 + 7 bytes; "two\nlines" takes 24 + 14 because its inner newline becomes CR LF.
  ASSERT_EQ(log.size(), kStampLength + 7 + kStampLength + 14);
  const std::string stamp = log.substr(0, kStampLength);  // "Www Mmm dd hh:mm:ss yyyy"
  for (size_t blank : {3, 7, 10, 19}) EXPECT_EQ(stamp[blank], ' ') << stamp;
  EXPECT_EQ(stamp[13], ':');
  EXPECT_EQ(stamp[16], ':');
  EXPECT_EQ(log.substr(kStampLength, 7), ": abc\r\n");
  EXPECT_EQ(log.substr(2 * kStampLength + 7), ": two\r\nlines\r\n");

  // A new start deletes the old log.
  SetLogDirectory(mFolder.c_str());
  EXPECT_NE(access((mFolder + "/logfile.txt").c_str(), F_OK), 0);
  WriteLogLine("fresh");
  EXPECT_EQ(ReadLog().substr(kStampLength), ": fresh\r\n");
}

TEST_F(DebugLogTest, WrapsPastTheLimitAndKeepsTheStart) {
  const size_t entrySize = 1024;
  // The assertion below ties kLogWrapLimit to exactly 100 entries of 1024 bytes.
  for (int i = 0; i < 100; ++i) WriteLogLine(MessageForEntry(entrySize, char('A' + i % 26)).c_str());
  ASSERT_EQ(ReadLog().size(), size_t(kLogWrapLimit));
  const std::string start = ReadLog().substr(0, kLogWrapOffset);

  // At exactly the limit the entry is still appended.
  WriteLogLine(MessageForEntry(entrySize, '1').c_str());
  std::string log = ReadLog();
  ASSERT_EQ(log.size(), kLogWrapLimit + entrySize);
  // Skipping the stamp and ": " reaches the message's first characters.
  EXPECT_EQ(log.substr(kLogWrapLimit + kStampLength + 2, 3), "111");

  // Past it, the banner and the entry go to the wrap offset.
  WriteLogLine(MessageForEntry(entrySize, '2').c_str());
  log = ReadLog();
  // The file does not grow: the wrapped entry overwrites bytes after the offset.
  EXPECT_EQ(log.size(), kLogWrapLimit + entrySize);
  EXPECT_EQ(log.substr(kLogWrapOffset, kBanner.size()), kBanner);
  const size_t entryAt = kLogWrapOffset + kBanner.size();
  EXPECT_EQ(log.substr(entryAt + kStampLength, 5), ": 222");
  EXPECT_EQ(log.substr(entryAt + entrySize - 2, 2), "\r\n");

  // Later entries follow it, and later laps leave the start alone too.
  for (int i = 0; i < 120; ++i) WriteLogLine(MessageForEntry(entrySize, '3').c_str());
  log = ReadLog();
  EXPECT_EQ(log.substr(0, kLogWrapOffset), start);
  EXPECT_LE(log.size(), kLogWrapLimit + entrySize);
}

TEST_F(DebugLogTest, EntriesFromSeveralThreadsStayWhole) {
  const int kThreads = 4;
  const int kEntries = 150;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEntries; ++i) {
        WriteLogLine(("thread " + std::to_string(t) + " entry " + std::to_string(i) +
                      std::string(40, char('a' + t))).c_str());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  const std::string log = ReadLog();
  std::vector<int> next(kThreads, 0);
  size_t at = 0;
  int lines = 0;
  // Splits the log at each CR LF and reads back "thread T entry I" and the 40-letter tail.
  while (at < log.size()) {
    const size_t end = log.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = log.substr(at, end - at);
    ASSERT_GT(line.size(), kStampLength + 2);
    std::istringstream fields(line.substr(kStampLength + 2));
    std::string word1, word3, tail;
    int t = -1, i = -1;
    fields >> word1 >> t >> word3 >> i >> tail;
    ASSERT_TRUE(t >= 0 && t < kThreads) << line;
    // Each thread's entries must come in the order written and none may be cut or mixed with
    // another's.
    EXPECT_EQ(i, next[size_t(t)]++) << line;  // each thread's entries in order
    EXPECT_EQ(tail, std::string(40, char('a' + t))) << line;
    ++lines;
    at = end + 2;
  }
  EXPECT_EQ(lines, kThreads * kEntries);
}

TEST_F(DebugLogTest, NoFolderMeansNoLog) {
  // Null, empty and root-only folders all give an empty path, and the writes are dropped.
  for (const char* folder : {static_cast<const char*>(nullptr), "", "/", "//"}) {
    SetLogDirectory(folder);
    EXPECT_TRUE(GetLogPath().IsEmpty());
    WriteLogLine("dropped");
  }
  EXPECT_NE(access((mFolder + "/logfile.txt").c_str(), F_OK), 0);
  EXPECT_NE(access("/logfile.txt", F_OK), 0);
}

TEST_F(DebugLogTest, MemoryMaxOnlyRecordsTheLimit) {
  // The "__MEMORYMAX__=" form records a limit and leaves the log path unchanged.
  SetLogDirectory("__MEMORYMAX__=4096");
  EXPECT_EQ(GetLogMemoryLimit(), 4096);
  EXPECT_EQ(std::string(GetLogPath().CStr()), mFolder + "/logfile.txt");
  // Without "=value" the limit falls back to 0.
  SetLogDirectory("__MEMORYMAX__");
  EXPECT_EQ(GetLogMemoryLimit(), 0);
}

TEST(DxErrorTextTest, NamesTheCodeOrSaysItIsUnknown) {
  // Known codes read as their symbolic name, ": ", then a description.
  const std::string lost = GetDxErrorText(kDeviceLost);
  const std::string invalid = GetDxErrorText(kDeviceInvalidCall);
  EXPECT_EQ(lost.rfind("D3DERR_DEVICELOST: ", 0), 0u) << lost;
  EXPECT_EQ(invalid.rfind("D3DERR_INVALIDCALL: ", 0), 0u) << invalid;
  EXPECT_GT(lost.size(), std::string("D3DERR_DEVICELOST: ").size());
  EXPECT_EQ(std::string(GetDxErrorText(0x80004005)).rfind("E_FAIL: ", 0), 0u);
  const std::string unknown = GetDxErrorText(0x12345678);
  // Matches "nknown" so either capital or small U is accepted.
  EXPECT_NE(unknown.find("nknown"), std::string::npos) << unknown;
  EXPECT_NE(unknown.find("0x12345678"), std::string::npos) << unknown;
  EXPECT_EQ(GetMemoryInUse(), 0);
  EXPECT_EQ(GetMaxMemoryInUse(), 0);
}

TEST_F(DebugLogTest, ALineKeyedOnceIsWrittenOnceFromManyThreads) {
  // The once keys are process-wide, so they are cleared before and after the test.
  ResetLogOnceKeys();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 50; ++i) WriteLogLineOnce("missing:a.png", "Missing picture a.png");
    });
  }
  for (auto& thread : threads) thread.join();
  // The first write of a key returns true and a repeat returns false.
  EXPECT_TRUE(WriteLogLineOnce("missing:b.png", "Missing picture b.png"));
  EXPECT_FALSE(WriteLogLineOnce("missing:b.png", "Missing picture b.png"));
  const std::string log = ReadLog();
  // find and rfind agree only when "a.png" appears once among the 200 attempts.
  EXPECT_EQ(log.find("a.png"), log.rfind("a.png")) << log;
  EXPECT_NE(log.find("Missing picture b.png"), std::string::npos);
  ResetLogOnceKeys();
  EXPECT_TRUE(WriteLogLineOnce("missing:b.png", "again"));
}

}  // namespace
}  // namespace TL50
