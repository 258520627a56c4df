// A preferences database in a fresh user folder, with the settings it needs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/base/debug_log.h"
#include "core/file/asset_map.h"
#include "core/file/folders.h"
#include "core/prefs/prefs_db.h"
#include "core/settings/global_settings.h"

namespace TL50 {

// Gives each test a new temporary folder, used as both the data and the log folder, with
// encryption and install keys set. The database is opened lazily by Db, and TearDown undoes every
// global setting.
class PrefsTest : public ::testing::Test {
 protected:
  static constexpr const char* kKey = "UHJlZnNLZXk=";

  void SetUp() override {
    // mkdtemp fills in the X characters in place, so the array must be writable.
    char pattern[] = "/tmp/trellis_prefs_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    mFolder = pattern;
    SetLogDirectory(mFolder.c_str());
    SetDataFolders(mFolder.c_str(), "", "");
    SetGlobalSetting("encryptionkey", kKey);
    SetGlobalSetting("installkey", "/opt/games/ambervale");
  }

  void TearDown() override {
    // The database is closed first, so it commits while its folder and settings still exist.
    mDb.reset();
    SetLogDirectory(nullptr);
    ClearAssetMap();
    SetDataFolders("", "", "");
    ClearGlobalSettings();
    std::filesystem::remove_all(mFolder);
  }

  // Closes the database (committing) and opens it again.
  TPrefsDB& Reopen(bool writable = true) {
    // The old instance is closed before the new one opens the same file, so the new one sees
    // everything committed on close.
    mDb.reset();
    mDb = std::make_unique<TPrefsDB>(writable);
    return *mDb;
  }

  TPrefsDB& Db() {
    if (!mDb) Reopen();
    return *mDb;
  }

  std::string DbPath() const { return (mFolder / "prefsdb.dat").string(); }

  std::string ReadFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Counts the lines of logfile.txt that contain the text, so tests can require that a message is
  // logged exactly once.
  int CountLogLines(const std::string& text) const {
    std::ifstream log(mFolder / "logfile.txt");
    int count = 0;
    for (std::string line; std::getline(log, line);) count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
  }

  std::string Get(const char* key, int user, const char* defaultValue = "<none>") {
    return Db().GetValue(key, defaultValue, user).CStr();
  }

  std::filesystem::path mFolder;
  std::unique_ptr<TPrefsDB> mDb;
};

}  // namespace TL50
