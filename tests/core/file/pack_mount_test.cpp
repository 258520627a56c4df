/*
 * Tests mounting of packs into an asset name map and reading their entry bodies. Hand-built packs,
 * many of them damaged, are mounted from a single file and must yield only entries whose bytes lie
 * inside that file. A folder mount takes only files ending exactly in ".hvp", in name order, and a
 * later pack replaces an earlier one's entry. The writer refuses two names that differ only in
 * case. An entry body is bounded and read-only. File map handlers copied from one another share a
 * single mapping.
 */
#include "core/file/pack_mount.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/file/file_map.h"
#include "core/file/flat_file_map.h"
#include "core/file/pack_writer.h"
#include "tests/core/file/file_test_tree.h"

namespace TL50 {
namespace {

// Builds pack bytes by hand so that they can be damaged.
struct TRawPack {
  // The pack begins with the four magic bytes and a four-byte count, which stays zero until Count
  // sets it. Each entry that follows is a length byte, the name, then the offset and the size.
  std::string bytes = std::string("HVPK") + std::string(4, '\0');

  // Little-endian, low byte first: 1 becomes 01 00 00 00. A negative value keeps its
  // two's-complement bits, so -1 becomes four 0xFF bytes.
  static std::string Int32(int32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF));
    return out;
  }
  TRawPack& Count(int32_t count) {
    // Overwrites bytes 4 to 7 in place, so the count can be set before the entries and need not
    // match how many follow.
    bytes.replace(4, 4, Int32(count));
    return *this;
  }
  TRawPack& Entry(const std::string& name, int32_t offset, int32_t size) {
    // The length byte is the name's size cast to char, so a name must stay below 256 bytes for the
    // directory to read back as written.
    bytes += static_cast<char>(name.size()) + name + Int32(offset) + Int32(size);
    return *this;
  }
  // Appends bytes without any structure: trailing junk, or the start of an entry cut short.
  TRawPack& Raw(const std::string& more) {
    bytes += more;
    return *this;
  }
};

// Every entry that a mount enters must open and read within the file, and
// read back exactly the bytes at its offset.
void ExpectEntriesReadWithinFile(const TAssetNameMap& map, const std::string& fileBytes) {
  // A locator reads "@", the mounted pack, then ':' with the offset and ',' with the size. The
  // offset and size are parsed here so the bounds can be checked apart from the mount's own check.
  for (const auto& item : map) {
    const char* locator = item.second.CStr();
    ASSERT_EQ(locator[0], '@') << item.first.CStr();
    long offset = atol(strchr(locator, ':') + 1);
    long size = atol(strchr(locator, ',') + 1);
    ASSERT_GE(offset, 0);
    ASSERT_GE(size, 0);
    ASSERT_LE(static_cast<size_t>(offset + size), fileBytes.size()) << item.first.CStr();
    TFlatFileMap body;
    ASSERT_TRUE(body.Open(item.second, 0)) << locator;
    // The buffer is 8 bytes longer than the entry, so a read that ran past the entry's end would
    // return more than size.
    std::string got(static_cast<size_t>(size) + 8, '\0');
    ASSERT_EQ(body.Read(&got[0], static_cast<uint32_t>(got.size())), static_cast<uint32_t>(size));
    EXPECT_EQ(got.substr(0, size), fileBytes.substr(offset, size)) << item.first.CStr();
  }
}

TEST(PackMountTest, DamagedPacksEnterOnlyEntriesWithinTheFile) {
  TFileTestTree tree;
  // Entries point into the pack's own bytes; "edge" packs are 21 bytes long.
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> keys;
  } cases[] = {
      {"count 0", TRawPack().Count(0).Raw("ignored").bytes, {}},
      {"negative count", TRawPack().Count(-5).Entry("a", 0, 4).bytes, {}},
      {"good entry", TRawPack().Count(1).Entry("Good.TXT", 0, 4).bytes, {"good.txt"}},
      {"truncated directory", TRawPack().Count(3).Entry("first", 0, 4).Raw("\x05sec").bytes, {"first"}},
      {"count far above the entries", TRawPack().Count(0x7FFFFFFF).Entry("only", 4, 4).bytes, {"only"}},
      {"entry past the end", TRawPack().Count(2).Entry("past", 10, 1000).Entry("ok", 0, 8).bytes, {"ok"}},
      {"entry ending one past the end", TRawPack().Count(1).Entry("edge", 0, 22).bytes, {}},
      {"entry ending at the end", TRawPack().Count(1).Entry("edge", 0, 21).bytes, {"edge"}},
      {"negative size", TRawPack().Count(1).Entry("neg", 4, -1).bytes, {}},
      {"negative offset", TRawPack().Count(1).Entry("neg", -4, 4).bytes, {}},
      {"offset and size overflow", TRawPack().Count(1).Entry("wrap", 0x7FFFFFF0, 0x7FFFFFF0).bytes, {}},
      {"name longer than the file", TRawPack().Count(1).Raw("\xFFshort").bytes, {}},
      {"no magic", std::string("HVPX") + TRawPack::Int32(1) + "\x01" "a" + TRawPack::Int32(0) + TRawPack::Int32(4), {}},
      {"shorter than the magic", std::string("HV"), {}},
  };
  // Each case overwrites the same file and mounts it into a fresh map. Keys come back in map order
  // and lower-cased, as with "Good.TXT" and "good.txt". For "edge", the pack is 8 header bytes
  // plus 1 + 4 for the name plus 8 for the offset and size, which makes 21. A size of 21 therefore
  // ends exactly at the end, and 22 goes one byte past.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tree.Write("damaged.hvp", c.bytes);
    TAssetNameMap map;
    // The "::" prefix makes the engine file name of a plain path.
    MountFlatFile(map, TString("::").Concat(tree.Path("damaged.hvp").c_str()));
    std::vector<std::string> keys;
    for (const auto& item : map) keys.push_back(item.first.CStr());
    EXPECT_EQ(keys, c.keys);
    ExpectEntriesReadWithinFile(map, c.bytes);
  }
}

TEST(PackMountTest, FolderMountsPacksByNameLaterPacksWinning) {
  TFileTestTree tree;
  tree.MakeFolder("packs");
  auto pack = [&](const std::string& file, const std::string& entry, const std::string& bytes) {
    std::string error;
    ASSERT_TRUE(WritePackFile(tree.Path("packs/" + file), {TPackSource{entry, "", bytes}}, &error)) << error;
  };
  // b is written before a, so the outcome shows that name order decides the winner, not the order
  // of writing.
  pack("b.hvp", "same.txt", "from b");
  pack("a.hvp", "same.txt", "from a");
  pack("c.hvp.bak", "backup.txt", "old");
  pack("D.HVP", "upper.txt", "upper");
  tree.Write("packs/notes.hvp.txt", "HVPK is not at the start of this text");

  TAssetNameMap map;
  MountFlatFileFolder(tree.Path("packs").c_str(), map);
  // Only one key is left. c.hvp.bak and notes.hvp.txt lack the exact suffix, and the test shows
  // that D.HVP's entry is not mounted either.
  ASSERT_EQ(map.size(), 1u);
  TFlatFileMap body;
  ASSERT_TRUE(body.Open(map["same.txt"], 0));
  char bytes[16] = {};
  EXPECT_EQ(body.Read(bytes, sizeof bytes), 6u);
  // b.hvp mounts after a.hvp, and its same.txt replaces a's.
  EXPECT_STREQ(bytes, "from b");
}

TEST(PackMountTest, WriterRefusesNamesThatDifferOnlyInCase) {
  TFileTestTree tree;
  std::string error;
  EXPECT_FALSE(WritePackFile(tree.Path("twins.hvp"),
                             {TPackSource{"Art/Logo.png", "", "a"}, TPackSource{"x.txt", "", "x"},
                              TPackSource{"art/logo.PNG", "", "b"}},
                             &error));
  // The message names both spellings. No pack file is left behind.
  EXPECT_NE(error.find("Art/Logo.png and art/logo.PNG differ only in case"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(tree.Path("twins.hvp")));
}

TEST(PackMountTest, PackEntryBodyIsReadOnlyAndKnowsItsEnd) {
  TFileTestTree tree;
  std::string error;
  ASSERT_TRUE(WritePackFile(tree.Path("one.hvp"), {TPackSource{"e.txt", "", "abcd"}}, &error)) << error;
  TAssetNameMap map;
  MountFlatFile(map, TString("::").Concat(tree.Path("one.hvp").c_str()));
  TFlatFileMap body;
  // Opening for writing succeeds, but Write stores nothing.
  ASSERT_TRUE(body.Open(map["e.txt"], kFileModeWrite));
  EXPECT_EQ(body.Write("xy", 2), 0u);
  char bytes[8];
  EXPECT_EQ(body.Read(bytes, 4), 4u);
  EXPECT_FALSE(body.IsEof());
  // After the entry's four bytes, IsEof stays false until a read at the end returns 0. Seeking
  // back to the start clears it.
  EXPECT_EQ(body.Read(bytes, 1), 0u);
  EXPECT_TRUE(body.IsEof());
  body.Seek(0, kSeekFromStart);
  EXPECT_FALSE(body.IsEof());

  // Locators that name no mounted pack, or lack their separators.
  EXPECT_FALSE(body.Open("@99999:0,1", 0));
  // A negative pack number also fails. Below, a locator cut off before ',' has no size and fails.
  EXPECT_FALSE(body.Open("@-1:0,1", 0));
  TString locator = map["e.txt"];
  EXPECT_FALSE(body.Open(locator.Substring(0, locator.FindChar(',')), 0));
}

TEST(FileMapTest, EmptyFileCannotBeMappedAndCopiesShareOneMapping) {
  TFileTestTree tree;
  tree.Write("empty.bin", "");
  tree.Write("full.bin", "data");
  TFileMapHandler empty;
  // A zero-length file cannot be mapped, and its handler gives no data.
  EXPECT_FALSE(empty.Open("::empty.bin"));
  EXPECT_EQ(empty.GetData(), nullptr);

  TFileMapHandler first;
  ASSERT_TRUE(first.Open("::full.bin"));
  // The copy shares the mapping. Closing the first handler ends it for the copy too, so the copy's
  // data becomes null.
  TFileMapHandler copy = first;
  ASSERT_NE(copy.GetData(), nullptr);
  EXPECT_EQ(copy.GetSize(), 4u);
  first.Close();
  EXPECT_EQ(copy.GetData(), nullptr);
}

}  // namespace
}  // namespace TL50
