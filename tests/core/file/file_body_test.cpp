/*
 * Runs one script of line reads, byte reads, ungets, seeks and position checks on the same content
 * opened four ways: as a disk file, a memory file, a pack entry and a write buffer. All four must
 * give the same results. Each TBodyCase pairs content with TStep entries built by the small helper
 * functions. The loop checks each step's outcome, using diskTell for disk bodies, whose position
 * after a seek outside the data differs. Further tests cover ungets on disk, read errors and
 * folders.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/file/asset_map.h"
#include "core/file/file_api.h"
#include "core/file/pack_writer.h"
#include "tests/core/file/file_test_tree.h"

namespace TL50 {
namespace {

enum class TBodyKind { kDisk, kMemory, kPack, kBuffer };

// The meaning of each field depends on op. a is the line capacity, the byte count, the seek offset
// or the expected position, and b is the seek origin.
struct TStep {
  enum { kLine, kRead, kUnget, kSeek, kTell } op;
  int a;
  int b;
  const char* text;  // kLine: the line, null when the call must return null; kRead: the bytes
  int diskTell;      // kTell on a disk body, where seeking outside the data differs
};

TStep Line(int capacity, const char* text) { return {TStep::kLine, capacity, 0, text, 0}; }
TStep LineEnd(int capacity) { return {TStep::kLine, capacity, 0, nullptr, 0}; }
TStep Read(int count, const char* text) { return {TStep::kRead, count, 0, text, 0}; }
TStep Unget() { return {TStep::kUnget, 0, 0, nullptr, 0}; }
TStep Seek(int offset, int origin) { return {TStep::kSeek, offset, origin, nullptr, 0}; }
// Without onDisk, the disk body is expected at the same position as the other bodies.
TStep Tell(int position, int onDisk = -1) { return {TStep::kTell, position, 0, nullptr, onDisk < 0 ? position : onDisk}; }

struct TBodyCase {
  const char* what;
  std::string content;
  std::vector<TStep> steps;
};

// The cases use seek origins 0 from the current position, 1 from the start and 2 from the end.
// Seek(5, 1) gives 5, Seek(2, 0) then 7, and Seek(-3, 2) on 10 bytes gives 7 again. Only CR LF
// becomes LF; a lone CR stays in the line and counts toward the position, which is 4 after a\rb\n.
// A capacity of n keeps at most n - 1 bytes, so capacity 1 returns null and consumes nothing.
// Seeks outside the data clamp to 0 or to the size, except on disk, which stays at 4 before the
// start and reports 10 past the end.
const TBodyCase kCases[] = {
    {"CR LF becomes LF", "ab\r\ncd\n", {Line(10, "ab\n"), Line(10, "cd\n"), LineEnd(10)}},
    {"last line without a line end", "one\ntwo", {Line(10, "one\n"), Line(10, "two"), LineEnd(10)}},
    {"lone CR stays in the line", "a\rb\nc", {Line(10, "a\rb\n"), Tell(4), Line(10, "c"), LineEnd(10)}},
    {"CR as the last byte", "ab\r", {Line(10, "ab\r"), LineEnd(10)}},
    {"capacity cuts lines", "abcdef\n", {Line(4, "abc"), Line(4, "def"), Line(4, "\n"), LineEnd(4)}},
    {"capacity 1 stores nothing", "ab", {LineEnd(1), Read(2, "ab")}},
    {"empty body", "", {LineEnd(10), Read(4, "")}},
    {"unget gives the last byte again", "abcd", {Read(3, "abc"), Unget(), Tell(2), Read(1, "c"), Line(10, "d")}},
    {"unget at the start stays there", "ab", {Unget(), Tell(0), Read(2, "ab")}},
    {"seek origins",
     "0123456789",
     {Seek(5, 1), Tell(5), Seek(2, 0), Tell(7), Read(1, "7"), Seek(-3, 2), Tell(7), Seek(0, 2), Tell(10),
      Seek(0, 1), Read(2, "01")}},
    {"seeking before the start",
     "0123456789",
     {Seek(4, 1), Seek(-10, 0), Tell(0, 4), Seek(-1, 1), Tell(0, 4), Seek(-20, 2), Tell(0, 4)}},
    {"seeking past the end", "0123", {Seek(10, 1), Tell(4, 10), Read(2, ""), LineEnd(10)}},
};

const char* KindName(TBodyKind kind) {
  switch (kind) {
    case TBodyKind::kDisk: return "disk";
    case TBodyKind::kMemory: return "memory";
    case TBodyKind::kPack: return "pack";
    case TBodyKind::kBuffer: return "buffer";
  }
  return "";
}

// Each kind rewrites the same name for every case, so no body carries over from an earlier case.
// The disk body is opened with :: from the tree's working folder. The pack entry Body.TXT is
// opened as body.txt after mounting. The buffer is written and then sought back to its start so
// that reads see the content.
TFile* OpenBody(const TFileTestTree& tree, TBodyKind kind, const std::string& content) {
  switch (kind) {
    case TBodyKind::kDisk:
      tree.Write("body.txt", content);
      return FileOpen("::body.txt", kFileModeRead);
    case TBodyKind::kMemory:
      RegisterMemoryFile("body.mem", content.data(), static_cast<uint32_t>(content.size()));
      return FileOpen("body.mem", kFileModeRead);
    case TBodyKind::kPack: {
      std::string error;
      tree.MakeFolder("assets");
      if (!WritePackFile(tree.Path("assets/body.hvp"), {TPackSource{"Body.TXT", "", content}}, &error)) {
        ADD_FAILURE() << error;
        return nullptr;
      }
      ScanAssetFolder("assets", "");
      return FileOpen("body.txt", kFileModeRead);
    }
    case TBodyKind::kBuffer: {
      TFile* file = FileOpen("buffer:", kFileModeWrite);
      FileWrite(file, content.data(), static_cast<uint32_t>(content.size()));
      FileSeek(file, 0, kSeekFromStart);
      return file;
    }
  }
  return nullptr;
}

TEST(FileBodyTest, LinesUngetAndSeekBehaveAlikeOnEveryBody) {
  TFileTestTree tree;
  for (TBodyKind kind : {TBodyKind::kDisk, TBodyKind::kMemory, TBodyKind::kPack, TBodyKind::kBuffer}) {
    for (const TBodyCase& c : kCases) {
      SCOPED_TRACE(std::string(KindName(kind)) + ": " + c.what);
      TFile* file = OpenBody(tree, kind, c.content);
      ASSERT_NE(file, nullptr);
      for (size_t i = 0; i < c.steps.size(); ++i) {
        const TStep& step = c.steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        char buffer[64];
        // The # fill shows whether FileGetLine wrote its terminator, because the text is compared
        // up to the first zero byte.
        memset(buffer, '#', sizeof buffer);
        switch (step.op) {
          case TStep::kLine: {
            char* end = FileGetLine(file, buffer, step.a);
            if (step.text == nullptr) {
              EXPECT_EQ(end, nullptr);
            } else {
              ASSERT_NE(end, nullptr);
              EXPECT_EQ(std::string(buffer), step.text);
              // The returned pointer must sit on the terminator, just past the stored text.
              EXPECT_EQ(end, buffer + strlen(step.text));
            }
            break;
          }
          case TStep::kRead:
            EXPECT_EQ(std::string(buffer, FileRead(file, buffer, static_cast<uint32_t>(step.a))), step.text);
            break;
          case TStep::kUnget:
            FileUnget(file);
            break;
          case TStep::kSeek:
            FileSeek(file, step.a, step.b);
            break;
          case TStep::kTell:
            EXPECT_EQ(FileTell(file), kind == TBodyKind::kDisk ? step.diskTell : step.a);
            break;
        }
      }
      FileClose(file);
    }
  }
  // Removes the memory file that the memory cases registered.
  RegisterMemoryFile("body.mem", nullptr, 0);
}

TEST(FileBodyTest, DiskUngetPushesBackOnlyOnce) {
  TFileTestTree tree;
  tree.Write("abc.txt", "abc");
  TFile* file = FileOpen("::abc.txt", kFileModeRead);
  ASSERT_NE(file, nullptr);
  char bytes[4] = {};
  EXPECT_EQ(FileRead(file, bytes, 3), 3u);
  // The second unget has no further effect. After c is read again, the next read returns -1 and
  // the end flag is set.
  FileUnget(file);
  FileUnget(file);
  EXPECT_EQ(FileGetChar(file), 'c');
  EXPECT_EQ(FileGetChar(file), -1);
  EXPECT_EQ(FileEof(file), 1);
  FileClose(file);
}

// A stream that fails before its end (here: reading the unmapped start of
// the process's memory) gives no line, so a reading loop ends.
TEST(FileBodyTest, ReadErrorEndsTheLines) {
  TFileTestTree tree;
  TFile* file = FileOpen("::/proc/self/mem", kFileModeRead);
  if (file == nullptr) GTEST_SKIP() << "no readable /proc/self/mem here";
  char buffer[16];
  EXPECT_EQ(FileGetLine(file, buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "");
  // The end flag stays 0, so the null result comes from the failure and not from the end of data;
  // the buffer is left empty.
  EXPECT_EQ(FileEof(file), 0);
  FileClose(file);
}

TEST(FileBodyTest, FolderIsNoFile) {
  TFileTestTree tree;
  tree.MakeFolder("saves");
  EXPECT_TRUE(FileExists("::saves"));  // the access test passes for folders
  // Opening a folder fails in every mode, including the raw value 7.
  for (int32_t mode : {int32_t{kFileModeRead}, int32_t{kFileModeReadWrite}, int32_t{7}}) {
    EXPECT_EQ(FileOpen("::saves", mode), nullptr) << mode;
  }
}

}  // namespace
}  // namespace TL50
