/*
 * Exercises TStringTable and ForEachStringRow against spreadsheet XML written into a temporary
 * file tree, both as plain text and wrapped in a zlib container. Each fixture test writes its
 * files under assets/ or user/ and rebuilds the asset map so Load can find them by bare name. It
 * then checks lookups and argument substitution, the "#####" failure text, quiet mode, masking
 * under the stringtest setting, overriding by later files, damaged containers and flash string
 * collection. Logged messages are counted through the file tree's log.
 */
#include "core/text/string_table.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/file/asset_map.h"
#include "core/file/folders.h"
#include "core/settings/global_settings.h"
#include "core/text/string_table_file.h"
#include "tests/core/file/file_test_tree.h"

namespace TL50 {
namespace {

// Builds one worksheet row of two string cells, label then text. Both are pasted in unescaped, so
// callers pass any entities already written as XML.
std::string Row(const std::string& label, const std::string& text) {
  return "<Row ss:AutoFitHeight=\"0\">\n<Cell><Data ss:Type=\"String\">" + label +
         "</Data></Cell>\n<Cell><Data ss:Type=\"String\">" + text + "</Data></Cell>\n</Row>\n";
}

// A worksheet as a spreadsheet program writes it.
std::string TestStrings() {
  // Besides normal rows, ONECELL has a label but no second cell and reads as empty, and the row
  // whose cell has no Data element yields no entry at all.
  return "<?xml version=\"1.0\"?>\n<Workbook><Worksheet ss:Name=\"Strings\"><Table>\n" +
         Row("SCORE", "Score: %1% of %2%") + Row("PERCENT", "100%% sure") + Row("NAME", "Amber") +
         Row("GREETING", "Hello %NAME%, %1%") + Row("BOLD", "&lt;b&gt;Bold&lt;/b&gt; &amp; &#233;&#x20AC; &nbsp;") +
         Row("TWO", "ab cdefg") + "<Row><Cell><Data>ONECELL</Data></Cell></Row>\n" +
         "<Row><Cell>no data cell</Cell></Row>\n" + Row("UNMATCHED", "50% off") +
         "</Table></Worksheet></Workbook>\n";
}

// Wraps plain in the container the loader reads: the four bytes ZXML, then the compressed and
// plain lengths as little-endian 32-bit words, then the zlib stream. A length of 0 means the true
// one, and keep cuts the stream to that many bytes, so damaged headers and truncated streams can
// be built from one text.
std::string Container(const std::string& plain, uint32_t compressedLength, uint32_t plainLength,
                      size_t keep = std::string::npos) {
  // compressBound gives room for the worst case; compress then shrinks size to the bytes it
  // actually wrote, which the header and the append below both use.
  uLongf size = compressBound(plain.size());
  std::vector<Bytef> packed(size);
  EXPECT_EQ(compress(packed.data(), &size, reinterpret_cast<const Bytef*>(plain.data()), plain.size()), Z_OK);
  std::string bytes = "ZXML";
  for (uint32_t v : {compressedLength == 0 ? uint32_t(size) : compressedLength,
                     plainLength == 0 ? uint32_t(plain.size()) : plainLength}) {
    // Low byte first: a value of 0x12345678 is pushed as 78 56 34 12.
    for (int i = 0; i < 4; ++i) bytes.push_back(char(v >> (8 * i)));
  }
  bytes.append(reinterpret_cast<const char*>(packed.data()), std::min<size_t>(size, keep));
  return bytes;
}

class StringTableTest : public ::testing::Test {
 protected:
  // The same worksheet goes in plain and in the container so the first test can run every case
  // against both. The user folder must exist before SetDataFolders points at it, and BuildAssetMap
  // must run after the writes for Load to see them.
  void SetUp() override {
    tree.Write("assets/strings.xml", TestStrings());
    tree.Write("assets/zstrings.xml", Container(TestStrings(), 0, 0));
    tree.MakeFolder("user");
    SetDataFolders(tree.Path("user").c_str(), tree.Path("user").c_str(), tree.Path("desktop").c_str());
    BuildAssetMap();
  }
  // Clears the masking setting so a test that turns it on doesn't mask strings in the tests after
  // it.
  void TearDown() override { SetGlobalSetting("stringtest", ""); }

  TFileTestTree tree;
};

TEST_F(StringTableTest, LookupsOfPlainAndCompressedFiles) {
  for (const char* file : {"strings.xml", "zstrings.xml"}) {
    SCOPED_TRACE(file);
    TStringTable table;
    ASSERT_TRUE(table.Load(file));
    // Arguments that are themselves %LABEL% or %% are expanded too, so %NAME% gives Amber and %% a
    // single percent, and an empty argument adds nothing. A bad reference, a lone percent or a
    // missing label gives #####. BOLD shows entity references decoded, numeric ones into UTF-8
    // bytes, while &nbsp; stays as typed.
    const struct {
      const char* label;
      std::vector<TString> arguments;
      const char* expected;
    } cases[] = {
        {"SCORE", {"3", "10"}, "Score: 3 of 10"},
        {"PERCENT", {}, "100% sure"},
        {"GREETING", {"%NAME%"}, "Hello Amber, Amber"},
        {"GREETING", {"%%"}, "Hello Amber, %"},
        {"GREETING", {""}, "Hello Amber, "},
        {"BOLD", {}, "<b>Bold</b> & \xC3\xA9\xE2\x82\xAC &nbsp;"},
        {"ONECELL", {}, ""},
        {"SCORE", {"%x", "1"}, "#####"},
        {"GREETING", {"%MISSING%"}, "#####"},
        {"GREETING", {"%"}, "#####"},
        {"NOSUCH", {}, "#####"},
    };
    for (const auto& c : cases) {
      std::vector<TString> arguments = c.arguments;
      // Pads to five so every case can fill all five argument slots; the extra empty ones are
      // never referenced.
      arguments.resize(5);
      EXPECT_STREQ(table.GetString(c.label, arguments[0], arguments[1], arguments[2], arguments[3],
                                   arguments[4]).CStr(),
                   c.expected)
          << c.label;
    }
    // Only as many arguments as the caller gives: %2% of one fails.
    const TString one[] = {"7"};
    EXPECT_STREQ(table.Lookup("SCORE", 1, one).CStr(), "#####");
    // A row with no Data element adds nothing, so its cell text is no label.
    EXPECT_EQ(table.Find("no data cell"), nullptr);
  }
  // NOSUCH is looked up once with each of the two tables, and each failed lookup logs one line.
  EXPECT_EQ(tree.CountLogLines(" ##### : Missing string for label 'NOSUCH'"), 2);
}

TEST_F(StringTableTest, ArgumentNumbersOutsideOneToFiveFailAndLogUnlessQuiet) {
  tree.Write("assets/numbers.xml", Row("ZERO", "a%0%") + Row("SIX", "a%6%") + Row("FIVE", "a%5%"));
  BuildAssetMap();
  TStringTable table;
  ASSERT_TRUE(table.Load("numbers.xml"));
  // ZERO and SIX fail because their references fall outside one to five; FIVE takes the fifth
  // argument and gives a5.
  EXPECT_STREQ(table.GetString("ZERO", "x").CStr(), "#####");
  EXPECT_STREQ(table.GetString("SIX", "1", "2", "3", "4", "5").CStr(), "#####");
  EXPECT_STREQ(table.GetString("FIVE", "1", "2", "3", "4", "5").CStr(), "a5");
  EXPECT_EQ(tree.CountLogLines("Missing string for label 'ZERO'"), 1);
  EXPECT_EQ(tree.CountLogLines("Missing string for label 'SIX'"), 1);

  // SetQuiet returns the setting it replaces, false here and then true. While quiet, failures
  // still return ##### but log nothing, so the ZERO count stays at 1 and GONE never appears.
  EXPECT_FALSE(table.SetQuiet(true));
  EXPECT_STREQ(table.GetString("ZERO").CStr(), "#####");
  EXPECT_STREQ(table.GetString("GONE").CStr(), "#####");
  EXPECT_TRUE(table.SetQuiet(false));
  EXPECT_EQ(tree.CountLogLines("Missing string for label 'ZERO'"), 1);
  EXPECT_EQ(tree.CountLogLines("GONE"), 0);
}

TEST_F(StringTableTest, AnUnmatchedPercentLogsAndNamesTheRestOfTheText) {
  tree.Write("assets/odd.xml", Row("OFF", "50% off") + Row("TAIL", "see %NAME") + Row("NAME", "Amber"));
  BuildAssetMap();
  TStringTable table;
  ASSERT_TRUE(table.Load("odd.xml"));
  // A percent with no closing partner fails the whole string. In TAIL the unclosed %NAME at the
  // end still resolves to Amber, but the lookup logs the stored text together with its label.
  EXPECT_STREQ(table.GetString("OFF").CStr(), "#####");
  EXPECT_STREQ(table.GetString("TAIL").CStr(), "see Amber");
  EXPECT_EQ(tree.CountLogLines("Non-matched percent (%) escape found in string see %NAME, 'TAIL'"), 1);
}

TEST_F(StringTableTest, StringTestMasksEverythingButSpaces) {
  SetGlobalSetting("stringtest", "1");
  TStringTable table;
  ASSERT_TRUE(table.Load("strings.xml"));
  // Every character but a space becomes x, so "ab cdefg" becomes "xx xxxxx". The decoded BOLD text
  // has 11, 1, 2 and 6 characters between its spaces; the two numeric references are two
  // characters though five UTF-8 bytes. Masking never invents a missing label.
  EXPECT_STREQ(table.GetString("TWO").CStr(), "xx xxxxx");
  // One "x" per character, not per byte.
  EXPECT_STREQ(table.GetString("BOLD").CStr(), "xxxxxxxxxxx x xx xxxxxx");
  EXPECT_STREQ(table.GetString("NOSUCH").CStr(), "#####");
}

TEST_F(StringTableTest, LaterFilesOverrideAndLoadStartsAfresh) {
  // Written after SetUp built the asset map and read through the user: prefix without rebuilding
  // it.
  tree.Write("user/strings_extra.xml", Row("NAME", "Hazel") + Row("EXTRA", "more"));
  TStringTable table;
  ASSERT_TRUE(table.Load("strings.xml"));
  ASSERT_TRUE(table.LoadFile("user:strings_extra.xml"));
  // The later file's NAME replaces Amber inside GREETING's expansion, while labels it lacks, such
  // as SCORE, keep the first file's text.
  EXPECT_STREQ(table.GetString("GREETING", "hi").CStr(), "Hello Hazel, hi");
  EXPECT_STREQ(table.GetString("SCORE", "1", "2").CStr(), "Score: 1 of 2");

  // A failed LoadFile leaves existing entries in place, but a failed Load empties the table, so
  // Load always starts from nothing.
  EXPECT_FALSE(table.LoadFile("user:missing.xml"));
  EXPECT_STREQ(table.GetString("EXTRA").CStr(), "more");
  EXPECT_FALSE(table.Load("missing.xml"));
  EXPECT_EQ(table.GetEntryCount(), 0u);
}

TEST_F(StringTableTest, BrokenContainersLogALineAndAddWhatTheyHold) {
  const std::string plain = Row("A", "first") + Row("B", "second");
  const std::string whole = Container(plain, 0, 0);
  // The container header is 12 bytes, four of magic and two 32-bit lengths, so the rest is the
  // compressed stream.
  const uint32_t packedSize = uint32_t(whole.size() - 12);
  // Load returns true for every damaged container and logs a line. A short header, or a plain
  // length above kMaxStringFileText, adds nothing. A compressed length past the file's end still
  // decodes what is there, and a plain length of 20 is too small to hold the rows.
  const struct {
    const char* name;
    std::string bytes;
    const char* log;
    int expectA;  // 1 found, 0 not, -1 either (a row cut short)
  } cases[] = {
      {"short", std::string("ZXML\x10\0\0\0", 8), "has no header", 0},
      {"too long", Container(plain, 0, kMaxStringFileText + 1), "more than", 0},
      {"all ones", Container(plain, 0xFFFFFFFFu, 0xFFFFFFFFu), "more than", 0},
      {"compressed length past the end", Container(plain, packedSize + 1000, 0), "compressed bytes but holds", 1},
      {"truncated stream", Container(plain, 0, 0, packedSize / 2), "is broken", -1},
      {"plain length too small", Container(plain, 0, 20), "is broken", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own file, numbered by its index in cases, so no case reads an earlier
    // case's bytes under the same name.
    const std::string file = std::string("assets/broken_") + std::to_string(&c - cases) + ".xml";
    tree.Write(file, c.bytes);
    BuildAssetMap();
    TStringTable table;
    // Load takes the name without the leading assets/, as in the other tests.
    EXPECT_TRUE(table.Load(file.substr(7).c_str()));
    if (c.expectA >= 0) {
      EXPECT_EQ(table.Find("A") != nullptr, c.expectA == 1);
      EXPECT_EQ(table.Find("B") != nullptr, c.expectA == 1);
    }
    EXPECT_EQ(tree.CountLogLines(c.log) > 0, true) << c.log;
  }
}

TEST(StringRowsTest, RowsCellsAndEntities) {
  // Each Row gives its first Data as the label and its second, if it lies inside the row, as the
  // value, else empty. Numeric references to zero, a surrogate or one past the last Unicode code
  // point stay as written, while &#x41; and &#66; decode to A and B.
  const struct {
    const char* text;
    std::vector<std::pair<std::string, std::string>> rows;
  } cases[] = {
      {"", {}},
      {"<Row><Data>A</Data><Data>1</Data></Row><Row><Data>B</Data></Row>", {{"A", "1"}, {"B", ""}}},
      // The second cell must lie inside the row.
      {"<Row><Data>A</Data></Row><Row><Cell/></Row><Row><Data>x</Data>", {{"A", ""}, {"x", ""}}},
      // A cell running to the end of the text, and a tag never closed.
      {"<Row><Data>A</Data><Data>tail", {{"A", "tail"}}},
      {"<Row><Data", {}},
      {"<Row><Data>&#0;&#xD800;&#1114112;&#x41;&#66;&amp</Data>", {{"&#0;&#xD800;&#1114112;AB&amp", ""}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::string, std::string>> rows;
    ForEachStringRow(c.text, [&rows](const TString& label, const TString& value) {
      rows.emplace_back(label.CStr(), value.CStr());
    });
    EXPECT_EQ(rows, c.rows) << c.text;
  }
}

// CollectFlashStrings takes labels with the FLASH_ prefix when any exist; otherwise it takes names
// shaped like flash01_02, which flashy and OTHER are not.
TEST_F(StringTableTest, FlashStringsByPrefixElseByNumberedName) {
  tree.Write("assets/flash.xml", Row("flash01_02", "numbered") + Row("flashy", "not") + Row("OTHER", "x"));
  tree.Write("user/minigame.xml",
             "<Row>\n<Cell><Data>FLASH_level</Data></Cell>\n<Cell><Data>3</Data></Cell>\n</Row>\n");
  BuildAssetMap();
  TStringTable table;
  ASSERT_TRUE(table.Load("flash.xml"));
  std::map<TString, TString> numbered;
  table.CollectFlashStrings(numbered);
  EXPECT_EQ(numbered, (std::map<TString, TString>{{"flash01_02", "numbered"}}));

  ASSERT_TRUE(table.LoadFile("user:minigame.xml"));
  std::map<TString, TString> prefixed;
  // Once FLASH_level is loaded, flash01_02 is left out although it is still in the table.
  table.CollectFlashStrings(prefixed);
  EXPECT_EQ(prefixed, (std::map<TString, TString>{{"FLASH_level", "3"}}));
}

}  // namespace
}  // namespace TL50
