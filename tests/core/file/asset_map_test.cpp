/*
 * Tests how asset names resolve to disk files, pack entries and data-folder files once
 * BuildAssetMap has scanned the tree that the fixture lays out. Lookups ignore case and an
 * optional assets/ prefix. A loose file beats a pack entry of the same name, and names listed in
 * final.txt are hidden. Names with a data-folder prefix such as user: go to the folders given to
 * SetDataFolders. ResolvePath returns an empty string for a name it cannot find and a string
 * starting with @ for a pack entry. TFileTestTree resets the process-wide file state around each
 * test, and TearDown resets the activex setting.
 */
#include "core/file/asset_map.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/file/file_api.h"
#include "core/file/folders.h"
#include "core/file/pack_writer.h"
#include "core/settings/global_settings.h"
#include "tests/core/file/file_test_tree.h"

namespace TL50 {
namespace {

// The asset tree of a small game: mixed-case names, a pack whose entry
// "override.txt" a loose file replaces, a manifest hiding a folder and a
// file, and files that must not be mounted or entered.
class AssetMapTest : public ::testing::Test {
 protected:
  // final.txt lists hidden and Secret.txt with mixed line ends, which hides the folder and the
  // lower-case loose file. data.hvp.bak is a valid pack as well, but its entry bak/only.txt must
  // not resolve.
  void SetUp() override {
    tree.Write("final.txt", "hidden\r\nSecret.txt\n");
    tree.Write("assets/Settings.XML", "<settings/>");
    tree.Write("assets/Scripts/MainLoop.lua", "-- main loop");
    tree.Write("assets/Scripts/Sub/Deep.lua", "-- deep");
    tree.Write("assets/scriptsextra/other.lua", "-- sibling folder");
    tree.Write("assets/hidden/a.txt", "hidden");
    tree.Write("assets/secret.txt", "secret");
    tree.Write("assets/override.txt", "loose");
    tree.Write("assets/odd:name.txt", "would shadow a prefix");
    tree.Write("packsrc/Pack/Only.TXT", "bytes from the pack\r\nsecond line");
    tree.Write("packsrc/override.txt", "packed");
    WritePack("assets/data.hvp", "packsrc");
    tree.Write("baksrc/bak/only.txt", "old");
    WritePack("assets/data.hvp.bak", "baksrc");
    tree.Write("user/Save.dat", "saved");
    SetDataFolders(tree.Path("user").c_str(), tree.Path("user").c_str(), tree.Path("desktop").c_str());
  }

  // activex is a global setting that outlives the fixture, and
  // EmbeddedGameStillResolvesUserNamesWithoutScanningThem sets it.
  void TearDown() override { SetGlobalSetting("activex", ""); }

  void WritePack(const std::string& packPath, const std::string& sourceFolder) {
    std::vector<TPackSource> sources;
    std::string error;
    ASSERT_TRUE(CollectPackSources(tree.Path(sourceFolder), &sources, &error)) << error;
    ASSERT_TRUE(WritePackFile(tree.Path(packPath), sources, &error)) << error;
  }

  TFileTestTree tree;
};

TEST_F(AssetMapTest, ResolvesEveryNameForm) {
  BuildAssetMap();
  const std::string user = tree.Path("user");
  struct Case {
    const char* name;
    std::string expected;  // "@" alone: any pack entry
  } cases[] = {
      {"scripts/mainloop.lua", "assets/Scripts/MainLoop.lua"},
      {"SCRIPTS/MainLoop.LUA", "assets/Scripts/MainLoop.lua"},
      {"assets/scripts/mainloop.lua", "assets/Scripts/MainLoop.lua"},
      {"Assets\\Scripts/mainloop.lua", "assets/Scripts/MainLoop.lua"},
      {"scripts\\mainloop.lua", ""},
      {"assets/scripts\\mainloop.lua", ""},
      {"scripts/sub/deep.lua", "assets/Scripts/Sub/Deep.lua"},
      {"settings.xml", "assets/Settings.XML"},
      {"override.txt", "assets/override.txt"},
      {"pack/only.txt", "@"},
      {"PACK/ONLY.TXT", "@"},
      {"hidden/a.txt", ""},
      {"secret.txt", ""},
      {"bak/only.txt", ""},
      {"odd:name.txt", ""},
      {"user:save.dat", user + "/Save.dat"},
      {"User:SAVE.DAT", user + "/Save.dat"},
      {"user:missing.dat", ""},
      {"::assets/Settings.XML", "assets/Settings.XML"},
      {"::assets/settings.xml", ""},
      {"::missing.txt", ""},
      {"nothing.txt", ""},
  };
  for (const Case& c : cases) {
    std::string got = ResolvePath(c.name, true).CStr();
    // The rest of a pack entry's @ name is not checked here, so only its first character is
    // compared.
    if (c.expected == "@") {
      EXPECT_EQ(got.substr(0, 1), "@") << c.name;
    } else {
      EXPECT_EQ(got, c.expected) << c.name;
    }
  }
}

// Entries whose names hold a ":" would stand in for prefixed names (the
// preferences, saves); an entry with a backslash is found by that name; a
// pack in a subfolder is a file like any other.
TEST_F(AssetMapTest, PackEntriesKeepToTheirOwnNames) {
  // Entries that hold a colon are refused and logged, so user:prefsdb.dat and user:save.txt still
  // reach the user folder for both reading and writing. The backslash entry is found only when
  // spelled with the backslash. A pack inside Scripts is not mounted: its entries do not resolve,
  // the loose override.txt still wins, and the pack itself resolves as an ordinary loose file.
  std::vector<TPackSource> sources = {{"user:prefsdb.dat", "", "not the preferences"},
                                      {"user:save.txt", "", "old save"},
                                      {"Folder\\Back.txt", "", "behind a backslash"}};
  std::string error;
  ASSERT_TRUE(WritePackFile(tree.Path("assets/names.hvp"), sources, &error)) << error;
  std::vector<TPackSource> nested = {{"onlyinsubpack.txt", "", "nested"}, {"override.txt", "", "nested"}};
  ASSERT_TRUE(WritePackFile(tree.Path("assets/Scripts/extra.hvp"), nested, &error)) << error;
  BuildAssetMap();

  EXPECT_EQ(tree.CountLogLines("names must not contain"), 3);  // two entries and the loose odd:name.txt
  EXPECT_EQ(ResolvePath("user:prefsdb.dat", false), TString(tree.Path("user/prefsdb.dat").c_str()));
  TFile* save = FileOpen("user:save.txt", kFileModeWrite);
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->WriteString("new save"), 8u);
  FileClose(save);
  EXPECT_EQ(ReadWholeFile(tree.Path("user/save.txt")), "new save");

  EXPECT_EQ(ResolvePath("folder\\back.txt", true).CharAt(0), uint32_t('@'));
  EXPECT_EQ(ResolvePath("folder/back.txt", true), TString(""));

  EXPECT_EQ(ResolvePath("onlyinsubpack.txt", true), TString(""));
  EXPECT_EQ(ResolvePath("override.txt", true), TString("assets/override.txt"));
  EXPECT_EQ(ResolvePath("scripts/extra.hvp", true), TString("assets/Scripts/extra.hvp"));
}

// The bytes come back unchanged, "\r\n" included. GetSize gives the entry's full length, so a
// single FileRead returns the whole source file.
TEST_F(AssetMapTest, PackEntryReadsTheSourceBytes) {
  BuildAssetMap();
  TFile* file = FileOpen("Pack/Only.txt", kFileModeRead);
  ASSERT_NE(file, nullptr);
  std::string expected = ReadWholeFile(tree.Path("packsrc/Pack/Only.TXT"));
  std::string got(file->GetSize(), '\0');
  EXPECT_EQ(FileRead(file, &got[0], static_cast<uint32_t>(got.size())), expected.size());
  EXPECT_EQ(got, expected);
  FileClose(file);
}

// Names come back lower-cased and without the assets prefix. The walk of scripts without recursion
// keeps only the file directly inside it, dropping both the deeper file and the sibling folder's
// file.
TEST_F(AssetMapTest, WalksFolderKeysInOrder) {
  BuildAssetMap();
  auto walk = [](const char* folder, bool recursive) {
    std::vector<std::string> names;
    TString name;
    while (GetNextAssetName(folder, &name, recursive)) names.push_back(name.CStr());
    return names;
  };
  EXPECT_EQ(walk("scripts", false), std::vector<std::string>({"scripts/mainloop.lua"}));
  // The folder is a plain prefix: a recursive walk also meets the sibling
  // folder whose name begins with it.
  EXPECT_EQ(walk("Scripts", true), std::vector<std::string>({"scripts/mainloop.lua", "scripts/sub/deep.lua",
                                                             "scriptsextra/other.lua"}));
  EXPECT_EQ(walk("user:", false), std::vector<std::string>({"user:save.dat"}));
}

TEST_F(AssetMapTest, WritingCreatesFoldersInTheUserFolder) {
  BuildAssetMap();
  // Opening for writing below user: creates the missing Saves/Slot1 folders, and the new file is
  // then found under any case.
  TFile* file = FileOpen("user:Saves/Slot1/Game.dat", kFileModeWrite);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->WriteString("progress"), 8u);
  FileClose(file);
  EXPECT_EQ(ReadWholeFile(tree.Path("user/Saves/Slot1/Game.dat")), "progress");
  EXPECT_TRUE(FileExists("USER:saves/slot1/game.dat"));

  // Without the existence test a data-folder name is entered as it resolves.
  EXPECT_FALSE(FileExists("user:later.dat"));
  // Resolving without the existence test enters the name into the map, so FileExists then answers
  // true although no file was written.
  EXPECT_EQ(ResolvePath("user:later.dat", false), TString(tree.Path("user/later.dat").c_str()));
  EXPECT_TRUE(FileExists("user:later.dat"));
}

// With every data folder empty, each prefixed name must fail rather than land under /. FileOpen,
// FileExists and ResolvePath each log one line per name. The final check catches a folder made at
// the root and removes it.
TEST_F(AssetMapTest, UnknownDataFolderNeverMeansTheRoot) {
  SetDataFolders("", "", "");
  BuildAssetMap();
  const char* names[] = {"user:trellis_probe/b.txt", "common:trellis_probe/b.txt", "desktop:trellis_probe/b.txt"};
  for (const char* name : names) {
    EXPECT_EQ(FileOpen(name, kFileModeWrite), nullptr) << name;
    EXPECT_FALSE(FileExists(name)) << name;
    EXPECT_EQ(ResolvePath(name, false), TString("")) << name;
    EXPECT_EQ(tree.CountLogLines(name), 3) << name;  // one line per attempt
  }
  if (access("/trellis_probe", F_OK) == 0) {
    ADD_FAILURE() << "a folder was made at the filesystem root";
    unlink("/trellis_probe/b.txt");
    rmdir("/trellis_probe");
  }
}

TEST_F(AssetMapTest, EmbeddedGameStillResolvesUserNamesWithoutScanningThem) {
  // With activex set, the user folder is left out of the scan, so the walk finds nothing, yet an
  // existence check still reaches the file on disk.
  SetGlobalSetting("activex", "1");
  BuildAssetMap();
  TString name;
  EXPECT_FALSE(GetNextAssetName("user:", &name, true));
  EXPECT_TRUE(FileExists("user:Save.dat"));
}

TEST_F(AssetMapTest, ManifestWithResetHidesNothing) {
  // The trailing -* clears the names listed before it, so nothing is hidden.
  tree.Write("final.txt", "hidden secret.txt -*");
  BuildAssetMap();
  EXPECT_TRUE(FileExists("hidden/a.txt"));
  EXPECT_TRUE(FileExists("secret.txt"));
}

// A loose asset file takes precedence over a memory file of the same name in any case. A memory
// file reads its bytes back but cannot be opened for writing. Registering null with size 0 removes
// it, again matching any case.
TEST_F(AssetMapTest, MemoryFilesAreReplacedByAssetFiles) {
  static const char kBuiltIn[] = "built-in";
  RegisterMemoryFile("__SystemCursor__.png", kBuiltIn, sizeof kBuiltIn - 1);
  RegisterMemoryFile("builtin.bin", kBuiltIn, sizeof kBuiltIn - 1);
  tree.Write("assets/__systemcursor__.png", "from disk");
  BuildAssetMap();
  EXPECT_EQ(ResolvePath("__systemcursor__.png", true), TString("assets/__systemcursor__.png"));

  TFile* file = FileOpen("builtin.bin", kFileModeRead);
  ASSERT_NE(file, nullptr);
  char bytes[16] = {};
  EXPECT_EQ(FileRead(file, bytes, sizeof bytes), 8u);
  EXPECT_STREQ(bytes, "built-in");
  FileClose(file);
  EXPECT_EQ(FileOpen("builtin.bin", kFileModeWrite), nullptr);

  RegisterMemoryFile("BUILTIN.BIN", nullptr, 0);
  EXPECT_FALSE(FileExists("builtin.bin"));
}

TEST_F(AssetMapTest, BufferNameOpensAnInMemoryBuffer) {
  // buffer: opens a memory buffer whose written bytes GetBuffer exposes. The name is matched by
  // exact case, so Buffer: opens nothing.
  TFile* file = FileOpen("buffer:", kFileModeWrite);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->WriteString("<doc/>"), 6u);
  ASSERT_NE(file->GetBuffer(), nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->GetBuffer()), file->GetSize()), "<doc/>");
  FileClose(file);
  EXPECT_EQ(FileOpen("Buffer:", kFileModeWrite), nullptr);
}

}  // namespace
}  // namespace TL50
