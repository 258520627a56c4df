// The preferences file itself: what it holds, damage, and crashes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/encryption.h"
#include "tests/core/prefs/prefs_fixture.h"

namespace TL50 {
namespace {

constexpr int kGlobal = TPrefsDB::kGlobalUser;

// Opens the file directly, as a damaged disk or another program might.
class RawDatabase {
 public:
  explicit RawDatabase(const std::string& path) { sqlite3_open(path.c_str(), &mDb); }
  ~RawDatabase() { sqlite3_close(mDb); }

  void SetStoredGlobal(const char* key, const std::vector<uint8_t>& bytes) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(mDb, "UPDATE install_value SET value = ?1 WHERE key = ?2", -1, &statement, nullptr);
    sqlite3_bind_blob(statement, 1, bytes.empty() ? "" : static_cast<const void*>(bytes.data()),
                      int(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(statement, 2, key, int(strlen(key)), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    EXPECT_EQ(sqlite3_changes(mDb), 1) << key;
    sqlite3_finalize(statement);
  }

  int StoredLength(const char* key) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(mDb, "SELECT length(value) FROM install_value WHERE key = ?1", -1, &statement, nullptr);
    sqlite3_bind_blob(statement, 1, key, int(strlen(key)), SQLITE_TRANSIENT);
    const int length = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return length;
  }

 private:
  sqlite3* mDb = nullptr;
};

std::vector<uint8_t> Encipher(const char* keyText, const std::string& plain) {
  TEncryption cipher(keyText);
  std::vector<uint8_t> out(size_t(cipher.Encrypt(plain.data(), int32_t(plain.size()), nullptr, 0, false)));
  cipher.Encrypt(plain.data(), int32_t(plain.size()), out.data(), int32_t(out.size()), false);
  return out;
}

TEST_F(PrefsTest, TheFileHoldsNoPlainValue) {
  Db().SetValue("visiblekey", "PlaintextNeedle-42", kGlobal, false);
  Db().SetValue("visiblekey", "PlaintextNeedle-43", 0, false);
  Db().SetCurrentUser(0);
  mDb.reset();

  const std::string bytes = ReadFile(DbPath());
  EXPECT_NE(bytes.find("visiblekey"), std::string::npos);  // keys are plain
  EXPECT_EQ(bytes.find("PlaintextNeedle"), std::string::npos);
  EXPECT_EQ(bytes.find("/opt/games/ambervale"), std::string::npos);  // the install key is enciphered
}

TEST_F(PrefsTest, ValuesArePaddedToWholeBlocks) {
  const struct {
    const char* key;
    const char* value;
    int storedLength;
  } cases[] = {{"empty", "", 8}, {"seven", "1234567", 8}, {"eight", "12345678", 16}, {"nine", "123456789", 16}};
  for (const auto& c : cases) Db().SetValue(c.key, c.value, kGlobal, false);
  mDb.reset();
  RawDatabase raw(DbPath());
  for (const auto& c : cases) {
    EXPECT_EQ(raw.StoredLength(c.key), c.storedLength) << c.key;
    EXPECT_EQ(Get(c.key, kGlobal), c.value) << c.key;
  }
}

TEST_F(PrefsTest, DamagedStoredValuesReadAsTheDefault) {
  const std::vector<uint8_t> firstBlockOnly = [] {
    std::vector<uint8_t> bytes = Encipher(kKey, std::string("abcdefg\x09", 8));
    bytes.resize(8);  // its last byte deciphers to 9: no valid padding
    return bytes;
  }();
  const struct {
    const char* key;
    std::vector<uint8_t> stored;
  } cases[] = {
      {"empty", {}},
      {"short", {1, 2, 3, 4, 5, 6, 7}},
      {"twelve", std::vector<uint8_t>(12, 0x41)},
      {"noise", {0x13, 0x57, 0x9b, 0xdf, 0x24, 0x68, 0xac, 0xe0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}},
      {"otherkey", Encipher("T3RoZXJLZXk=", "hello there")},
      {"badpad", firstBlockOnly},
  };
  for (const auto& c : cases) Db().SetValue(c.key, "good", 0, false);
  for (const auto& c : cases) Db().SetValue(c.key, "good", kGlobal, false);
  mDb.reset();
  {
    RawDatabase raw(DbPath());
    for (const auto& c : cases) raw.SetStoredGlobal(c.key, c.stored);
  }
  for (const auto& c : cases) {
    EXPECT_EQ(Get(c.key, kGlobal, "fallback"), "fallback") << c.key;
    EXPECT_EQ(Get(c.key, 0), "good") << c.key;
  }
}

TEST_F(PrefsTest, AFileThatIsNoDatabaseIsSetAsideAndANewOneStarts) {
  // One file that is not a database at all, one that lost its second half.
  std::string truncated;
  {
    for (int i = 0; i < 400; ++i) Db().SetValue(TString::Format("key%d", i), "some value of moderate size", 0, false);
    mDb.reset();
    truncated = ReadFile(DbPath());
    truncated.resize(truncated.size() / 2);
  }
  const std::string damaged[] = {std::string(4000, 'x').replace(0, 30, "This is not a database file.\n"),
                                 truncated};
  for (const std::string& contents : damaged) {
    std::filesystem::remove(DbPath() + ".bad");
    std::ofstream(DbPath(), std::ios::binary | std::ios::trunc) << contents;

    Db().SetValue("name", "Ann", 0, false);
    EXPECT_EQ(Db().GetUserCount(), 1);
    Reopen();
    EXPECT_EQ(Get("name", 0), "Ann");
    EXPECT_EQ(Get("key1", 0), "<none>");
    EXPECT_EQ(ReadFile(DbPath() + ".bad"), contents);
    mDb.reset();
  }
}

TEST_F(PrefsTest, CommittedValuesSurviveAKilledProcess) {
  int reports[2];
  ASSERT_EQ(pipe(reports), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(reports[0]);
    TPrefsDB db(true);
    for (int i = 0;; ++i) {
      db.SetInt(TString::Format("k%d", i), i, kGlobal, false);
      db.SetValue("pending", "uncommitted", 0, false);
      db.SetInt("last", i, 0, true);
      if (write(reports[1], &i, sizeof i) != sizeof i) _exit(1);
      db.SetValue("between", "commits", kGlobal, false);  // open again when the kill comes
    }
  }
  close(reports[1]);
  int lastCommitted = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (lastCommitted < 60 && std::chrono::steady_clock::now() < deadline) {
    int value = 0;
    if (read(reports[0], &value, sizeof value) != sizeof value) break;
    lastCommitted = value;
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  for (int value = 0; read(reports[0], &value, sizeof value) == sizeof value;) lastCommitted = value;
  close(reports[0]);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GE(lastCommitted, 10);

  EXPECT_GE(Db().GetInt("last", -1, 0), lastCommitted);
  const int last = Db().GetInt("last", -1, 0);
  for (int i = 0; i <= last; ++i) ASSERT_EQ(Db().GetInt(TString::Format("k%d", i), -1, kGlobal), i) << i;
  EXPECT_EQ(Db().GetUserCount(), 1);
  EXPECT_FALSE(std::filesystem::exists(DbPath() + ".bad"));
}

}  // namespace
}  // namespace TL50
