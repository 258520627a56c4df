/*
 * Tests the platform file helpers: conversion between UTF-8 and UTF-16, making paths absolute, and
 * the user's app data and desktop folders. It also tests the directory enumerator. The folder
 * tests point HOME and the two XDG variables at the test tree and restore them afterwards, so no
 * real user folder is touched. The expected full paths assume the current directory is the tree's
 * root.
 */
#include "core/file/platform_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include "core/file/dir_enumerator.h"
#include "core/file/path_access.h"
#include "core/file/wide_string.h"
#include "core/settings/global_settings.h"
#include "tests/core/file/file_test_tree.h"

namespace TL50 {
namespace {

// units counts UTF-16 code units. "café" is 4 units. "a", the surrogate pair and "z" are 1 + 2 + 1
// = 4 units.
TEST(WideStringTest, ConvertsBothWaysWithoutLoss) {
  struct Case {
    const char* utf8;
    size_t units;
  } cases[] = {
      {"", 0},
      {"assets/settings.xml", 19},
      {"caf\xC3\xA9", 4},                     // U+00E9
      {"\xE6\x97\xA5\xE6\x9C\xAC", 2},        // two BMP characters
      {"a\xF0\x9F\x8E\xB2z", 4},              // U+1F3B2 takes a surrogate pair
  };
  for (const Case& c : cases) {
    TWideString wide{TString(c.utf8)};
    EXPECT_EQ(wide.Length(), c.units) << c.utf8;
    // The wide string is terminated right after its last unit.
    EXPECT_EQ(wide.CStr()[wide.Length()], u'\0');
    EXPECT_STREQ(Utf16ToStr(wide.CStr()).CStr(), c.utf8);
  }
  // A high surrogate with no partner does not stop the conversion. It comes out as the three-byte
  // replacement character between "a" and "b".
  const char16_t lonelySurrogate[] = {u'a', 0xD800, u'b', 0};
  EXPECT_STREQ(Utf16ToStr(lonelySurrogate).CStr(), "a\xEF\xBF\xBD" "b");
}

TEST(FullPathTest, MakesPathsAbsoluteAndFoldsDots) {
  TFileTestTree tree;
  EXPECT_EQ(std::string(GetFullPathUtf8(".").CStr()), tree.Root());
  EXPECT_EQ(std::string(GetFullPathUtf8("sub/").CStr()), tree.Root() + "/sub/");
  // Backslashes count as separators, and ".." removes the folder before it. A trailing slash is
  // kept, as "sub/" shows. ".." at the root stays at "/", and an empty path stays empty.
  EXPECT_EQ(std::string(GetFullPathUtf8("assets\\packs/../data.hvp").CStr()), tree.Root() + "/assets/data.hvp");
  EXPECT_STREQ(GetFullPathUtf8("/a/./b//c/../d").CStr(), "/a/b/d");
  EXPECT_STREQ(GetFullPathUtf8("/..").CStr(), "/");
  EXPECT_STREQ(GetFullPathUtf8("").CStr(), "");
}

// Points the user's folders at the test tree for the length of a test.
class UserFoldersTest : public ::testing::Test {
 protected:
  // Records whether each variable was set, and its value, so TearDown can restore it exactly or
  // unset it. Only "home" is created here, so the data folders must be made by the calls under
  // test.
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* value = getenv(name);
      saved.push_back({name, value != nullptr, value != nullptr ? value : ""});
    }
    setenv("HOME", tree.Path("home").c_str(), 1);
    setenv("XDG_DATA_HOME", tree.Path("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", tree.Path("config").c_str(), 1);
    tree.MakeFolder("home");
  }
  void TearDown() override {
    for (const Saved& s : saved) {
      if (s.had) {
        setenv(s.name, s.value.c_str(), 1);
      } else {
        unsetenv(s.name);
      }
    }
    // Drops settings such as "publisher" that a test set, so they do not reach the next test.
    ClearGlobalSettings();
  }

  struct Saved {
    const char* name;
    bool had;
    std::string value;
  };
  std::vector<Saved> saved;
  TFileTestTree tree;
};

TEST_F(UserFoldersTest, AppDataFolderHasPublisherAndGameLevels) {
  char buffer[512];
  // With no publisher setting, a default publisher folder sits between the data folder and the
  // game. The returned folder exists once the call returns.
  ClearGlobalSettings();
  ASSERT_EQ(GetAppDataFolder(false, "Ambervale", buffer, sizeof buffer), 0);
  EXPECT_EQ(std::string(buffer), tree.Path("data/Halvorn/Ambervale/"));
  EXPECT_TRUE(IsFolder(buffer));

  // An empty publisher removes that level entirely.
  SetGlobalSetting("publisher", "");
  ASSERT_EQ(GetAppDataFolder(false, "Ambervale", buffer, sizeof buffer), 0);
  EXPECT_EQ(std::string(buffer), tree.Path("data/Ambervale/"));

  SetGlobalSetting("publisher", "Studio");
  std::string expected = tree.Path("data/Studio/Ambervale/");
  int32_t needed = static_cast<int32_t>(expected.size());
  // When the buffer has room for the path but not its terminator, the call returns the length
  // rather than 0. The buffer holds only the data folder, and no publisher folder is created. One
  // byte more is enough for success.
  EXPECT_EQ(GetAppDataFolder(false, "Ambervale", buffer, needed), needed);  // no room for the terminator
  EXPECT_EQ(std::string(buffer), tree.Path("data/"));
  EXPECT_FALSE(IsFolder(tree.Path("data/Studio").c_str()));
  EXPECT_EQ(GetAppDataFolder(false, "Ambervale", buffer, needed + 1), 0);
  EXPECT_EQ(std::string(buffer), expected);

  // Passing true, or a null game name, fails with -1 here.
  EXPECT_EQ(GetAppDataFolder(true, "Ambervale", buffer, sizeof buffer), -1);
  EXPECT_EQ(GetAppDataFolder(false, nullptr, buffer, sizeof buffer), -1);
}

TEST_F(UserFoldersTest, DesktopFolderComesFromUserDirs) {
  char buffer[512];
  // Without a user-dirs.dirs file, the desktop is Desktop under HOME.
  ASSERT_EQ(GetDesktopFolder(buffer, sizeof buffer), 0);
  EXPECT_EQ(std::string(buffer), tree.Path("home/Desktop/"));

  // With the file, comment lines are skipped and XDG_DESKTOP_DIR is read with $HOME expanded. The
  // resulting folder is created.
  tree.Write("config/user-dirs.dirs", "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  ASSERT_EQ(GetDesktopFolder(buffer, sizeof buffer), 0);
  EXPECT_EQ(std::string(buffer), tree.Path("home/Schreibtisch/"));
  EXPECT_TRUE(IsFolder(buffer));

  int32_t length = static_cast<int32_t>(strlen(buffer));
  // A buffer exactly as long as the path returns the length, as with the app data folder. A null
  // buffer fails with -1.
  EXPECT_EQ(GetDesktopFolder(buffer, length), length);
  EXPECT_EQ(GetDesktopFolder(nullptr, 0), -1);
}

// Links to folders are left out of the listing, while a link to a file is listed as a file.
TEST(DirEnumeratorTest, ListsFilesAndFoldersButNoFolderLinks) {
  TFileTestTree tree;
  tree.Write("dir/file.txt", "x");
  tree.MakeFolder("dir/sub");
  tree.MakeFolder("elsewhere");
  tree.Write("target.txt", "y");
  ASSERT_EQ(symlink(tree.Path("elsewhere").c_str(), tree.Path("dir/folderlink").c_str()), 0);
  ASSERT_EQ(symlink(tree.Path("target.txt").c_str(), tree.Path("dir/filelink.txt").c_str()), 0);

  auto list = [](const char* folder, bool withFolders) {
    std::set<std::string> names;
    TDirEnumerator entries(folder);
    TString name;
    bool isFolder = false;
    // Passing a null flag leaves folders out altogether, as the first expectation shows. With a
    // flag, folder names get "/" appended here so they can be told apart.
    while (entries.Next(&name, withFolders ? &isFolder : nullptr)) {
      names.insert(std::string(name.CStr()) + (withFolders && isFolder ? "/" : ""));
    }
    return names;
  };
  EXPECT_EQ(list("dir", false), std::set<std::string>({"file.txt", "filelink.txt"}));
  // A trailing slash on the folder name is accepted. A missing folder lists nothing.
  EXPECT_EQ(list("dir/", true), std::set<std::string>({"file.txt", "filelink.txt", "sub/"}));
  EXPECT_TRUE(list("missing", true).empty());
}

}  // namespace
}  // namespace TL50
