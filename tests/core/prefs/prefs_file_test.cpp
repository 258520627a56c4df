// The preferences file itself: what it holds, damage, and crashes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/base/encryption.h"
#include "core/file/asset_map.h"
#include "core/prefs/prefs_storage.h"
#include "tests/core/prefs/prefs_fixture.h"

namespace TL50 {
namespace {

constexpr int kGlobalUser = TPrefsDB::kGlobalUser;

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

  bool Run(const char* sql) { return sqlite3_exec(mDb, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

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

// The value of user 0 as the file holds it now.
std::string StoredValue(const char* key) {
  TPrefsDB file(false);
  return file.GetValue(key, "<none>", 0).CStr();
}

std::vector<uint8_t> Encipher(const char* keyText, const std::string& plain) {
  TEncryption cipher(keyText);
  std::vector<uint8_t> out(size_t(cipher.Encrypt(plain.data(), int32_t(plain.size()), nullptr, 0, false)));
  cipher.Encrypt(plain.data(), int32_t(plain.size()), out.data(), int32_t(out.size()), false);
  return out;
}

TEST_F(PrefsTest, TheFileHoldsNoPlainValue) {
  Db().SetValue("visiblekey", "PlaintextNeedle-42", kGlobalUser, false);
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
  for (const auto& c : cases) Db().SetValue(c.key, c.value, kGlobalUser, false);
  mDb.reset();
  RawDatabase raw(DbPath());
  for (const auto& c : cases) {
    EXPECT_EQ(raw.StoredLength(c.key), c.storedLength) << c.key;
    EXPECT_EQ(Get(c.key, kGlobalUser), c.value) << c.key;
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
  for (const auto& c : cases) Db().SetValue(c.key, "good", kGlobalUser, false);
  mDb.reset();
  {
    RawDatabase raw(DbPath());
    for (const auto& c : cases) raw.SetStoredGlobal(c.key, c.stored);
  }
  for (const auto& c : cases) {
    EXPECT_EQ(Get(c.key, kGlobalUser, "fallback"), "fallback") << c.key;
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

// A memory block or pack entry registered under the database's name is no
// place for it: the preferences live in memory and nothing appears in the
// working folder.
TEST_F(PrefsTest, ANameThatIsNoDiskFileKeepsThePreferencesInMemory) {
  static const char kBlock[] = "not a database";
  RegisterMemoryFile("user:prefsdb.dat", kBlock, sizeof kBlock);
  Db().SetValue("key", "value", kGlobalUser, true);
  EXPECT_EQ(Get("key", kGlobalUser), "value");
  mDb.reset();
  RegisterMemoryFile("user:prefsdb.dat", nullptr, 0);
  EXPECT_EQ(CountLogLines("no file on disk"), 1);
  EXPECT_FALSE(std::filesystem::exists(DbPath()));
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_NE(name[0], '&') << name;
  }
}

// Without a key the saved players stay as they are: the file is neither read
// nor written under another key, and the run keeps its values in memory.
TEST_F(PrefsTest, WithoutAKeyTheFileIsLeftAlone) {
  Db().SetValue("name", "Ann", 0, true);
  mDb.reset();
  const std::string saved = ReadFile(DbPath());
  ASSERT_FALSE(saved.empty());

  SetGlobalSetting("encryptionkey", "");
  EXPECT_EQ(Db().GetUserCount(), 0);
  Db().SetValue("name", "Bob", 0, true);
  EXPECT_EQ(Get("name", 0), "Bob");
  mDb.reset();
  EXPECT_EQ(ReadFile(DbPath()), saved);
  EXPECT_EQ(CountLogLines("preferences live in memory"), 1);

  SetGlobalSetting("encryptionkey", kKey);
  EXPECT_EQ(Get("name", 0), "Ann");
}

// Another program (a second copy of the game) holds the file's write lock
// while this one writes: the changes stay readable and reach the file at
// the next commit.
TEST_F(PrefsTest, ChangesMadeWhileTheFileIsLockedWaitForTheNextCommit) {
  Db().SetValue("before", "1", kGlobalUser, true);
  {
    RawDatabase other(DbPath());
    ASSERT_TRUE(other.Run("BEGIN IMMEDIATE"));
    Db().SetValue("global", "kept", kGlobalUser, false);
    Db().SetValue("third", "Cy", 2, false);  // makes users 0 to 2
    Db().DeleteUser(0);                       // commits: the lock is still held
    EXPECT_EQ(Db().GetUserCount(), 2);
    EXPECT_EQ(Get("global", kGlobalUser), "kept");
    EXPECT_EQ(Get("third", 1), "Cy");
    EXPECT_EQ(CountLogLines("another program holds the preferences file"), 1);
    ASSERT_TRUE(other.Run("ROLLBACK"));
  }
  Reopen();
  EXPECT_EQ(Get("before", kGlobalUser), "1");
  EXPECT_EQ(Get("global", kGlobalUser), "kept");
  EXPECT_EQ(Db().GetUserCount(), 2);
  EXPECT_EQ(Get("third", 1), "Cy");
}

// The frame loop's deferred commit: changes made without a commit reach the
// file a second after the frame that first found them waiting (so a crash
// loses no more); a commit another program's lock refused is tried again a
// second later, not at every frame, and a refusal this short is not logged.
// The clock wraps on the way.
TEST_F(PrefsTest, TheDeferredCommitWritesChangesASecondAfterTheyWereFound) {
  SetPrefsBusyWaitForTests([](int) { return false; });
  uint32_t now = 0xFFFFF000u;
  Db().SetValue("name", "Ann", 0, true);
  Db().CommitWhenDue(now);  // nothing waits: no wait starts
  Db().SetValue("book_Found", "1", 0, false);
  Db().CommitWhenDue(now += 16);
  Db().SetValue("cup_Found", "1", 0, false);
  Db().CommitWhenDue(now += 999);
  EXPECT_EQ(StoredValue("book_Found"), "<none>");
  Db().CommitWhenDue(now += 1);
  EXPECT_EQ(StoredValue("book_Found"), "1");
  EXPECT_EQ(StoredValue("cup_Found"), "1");

  {
    RawDatabase other(DbPath());
    ASSERT_TRUE(other.Run("BEGIN IMMEDIATE"));
    Db().SetValue("pen_Found", "1", 0, false);
    Db().CommitWhenDue(now += 16);
    Db().CommitWhenDue(now += 1000);  // refused
    for (int frame = 0; frame < 60; ++frame) Db().CommitWhenDue(now += 16);
    ASSERT_TRUE(other.Run("ROLLBACK"));
  }
  Db().CommitWhenDue(now += 16);
  EXPECT_EQ(StoredValue("pen_Found"), "<none>");
  EXPECT_EQ(CountLogLines("the preferences file"), 0);
  Db().CommitWhenDue(now += 1000);
  EXPECT_EQ(StoredValue("pen_Found"), "1");
  SetPrefsBusyWaitForTests(nullptr);
}

// Another program reading the file (a backup tool, a database browser) holds
// it for seconds. The frame loop's commit does not wait for it: it tries
// again each second, and after three seconds of refusals one try waits for
// it briefly, with one log line. Once the reader is gone the change is
// written.
TEST_F(PrefsTest, TheFrameLoopsCommitDoesNotWaitForAReaderHoldingTheFile) {
  uint32_t now = 5000;
  std::map<uint32_t, int> waits;  // steps of waiting, by the frame's time
  SetPrefsBusyWaitForTests([&](int) {
    ++waits[now];
    return true;
  });
  Db().SetValue("name", "Ann", 0, true);
  RawDatabase reader(DbPath());
  ASSERT_TRUE(reader.Run("BEGIN; SELECT count(*) FROM user_value"));
  Db().SetValue("book_Found", "1", 0, false);
  const uint32_t changed = now;
  for (; now - changed < 10000; now += 16) Db().CommitWhenDue(now);
  const std::string whileRead = StoredValue("book_Found");
  ASSERT_TRUE(reader.Run("COMMIT"));
  for (const uint32_t end = now + 1000; now <= end; now += 16) Db().CommitWhenDue(now);
  SetPrefsBusyWaitForTests(nullptr);

  // Ten tries, a second apart: those at about 4 and 7 s waited, briefly.
  std::vector<uint32_t> waited;
  for (const auto& frame : waits) {
    waited.push_back(frame.first - changed);
    EXPECT_LE(frame.second * kPrefsBusyStepMs, 100) << "a wait at " << waited.back() << " ms";
  }
  ASSERT_EQ(waited.size(), 2u) << ::testing::PrintToString(waited);
  EXPECT_GE(waited[0], 4000u);
  EXPECT_GE(waited[1] - waited[0], 3000u);
  EXPECT_EQ(CountLogLines("has held the preferences file"), 1);
  EXPECT_EQ(whileRead, "<none>");
  EXPECT_EQ(StoredValue("book_Found"), "1");
}

// A reader whose short transactions follow one another, each begun before
// the last ends (a program reading from two threads), never leaves the file
// free: only a commit that waits, keeping new transactions out while those
// under way end, gets it. The frame loop's tries that after three seconds
// of refusals; no try waited before.
TEST_F(PrefsTest, TheFrameLoopsCommitGetsPastAReaderOfBackToBackTransactions) {
  Db().SetValue("name", "Ann", 0, true);
  std::atomic<bool> stop{false};
  std::atomic<int> begun{0};  // transactions that got the file
  std::atomic<int> ended{0};  // ended, or refused at their start
  std::thread reader([&] {
    RawDatabase first(DbPath());
    RawDatabase second(DbPath());
    RawDatabase* connections[2] = {&first, &second};
    bool open[2] = {false, false};
    for (int next = 0; !stop; next = 1 - next) {
      open[next] = connections[next]->Run("BEGIN; SELECT count(*) FROM user_value");
      if (open[next]) {
        ++begun;
      } else {
        connections[next]->Run("ROLLBACK");
      }
      if (open[1 - next]) connections[1 - next]->Run("COMMIT");
      open[1 - next] = false;
      ++ended;
    }
    for (int i = 0; i < 2; ++i) {
      if (open[i]) connections[i]->Run("COMMIT");
    }
  });

  uint32_t now = 5000;
  std::map<uint32_t, int> waits;  // steps of waiting, by the frame's time
  SetPrefsBusyWaitForTests([&](int) {
    ++waits[now];
    // In place of a step of the wait: the reader goes on meanwhile.
    for (const int seen = ended; ended == seen;) std::this_thread::yield();
    return true;
  });
  // Between two frames the reader, whose new transactions a try kept out,
  // is back on the file.
  const auto frame = [&] {
    for (const int seen = begun; begun == seen;) std::this_thread::yield();
    Db().CommitWhenDue(now);
    now += 16;
  };
  Db().SetValue("book_Found", "1", 0, false);
  const uint32_t changed = now;
  while (now - changed < 3900) frame();
  const std::string beforeTheWait = StoredValue("book_Found");
  while (now - changed < 5000) frame();
  const std::string afterIt = StoredValue("book_Found");
  stop = true;
  reader.join();
  SetPrefsBusyWaitForTests(nullptr);

  EXPECT_EQ(beforeTheWait, "<none>");
  EXPECT_EQ(afterIt, "1");
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_GE(waits.begin()->first - changed, 4000u);
  EXPECT_LE(waits.begin()->second * kPrefsBusyStepMs, 100);
}

// A read the file's lock refused is not taken for a key the player lacks:
// once the lock goes, the stored value reads.
TEST_F(PrefsTest, AReadRefusedByALockIsAskedAgain) {
  Db().SetValue("name", "Ann", 0, false);
  Db().SetValue("flag", "1", 0, false);
  Db().SetCurrentUser(0);
  Reopen();
  ASSERT_EQ(Db().GetCurrentUser(), 0);
  {
    RawDatabase other(DbPath());
    ASSERT_TRUE(other.Run("BEGIN EXCLUSIVE"));
    EXPECT_EQ(Get("flag", TPrefsDB::kCurrentUser), "<none>");
    ASSERT_TRUE(other.Run("ROLLBACK"));
  }
  EXPECT_EQ(Get("flag", TPrefsDB::kCurrentUser), "1");
}

// Another copy committing holds the file for a moment: the start waits for
// it and reads the stored players. A file held past the wait is never taken
// for an empty one: this run keeps to memory and leaves the players stored.
TEST_F(PrefsTest, AFileHeldAtTheStartIsWaitedForAndNeverReadAsEmpty) {
  Db().SetValue("name", "Ann", 0, true);
  Db().SetValue("name", "Bob", 1, true);
  mDb.reset();
  RawDatabase other(DbPath());
  ASSERT_TRUE(other.Run("BEGIN EXCLUSIVE"));
  int waits = 0;
  SetPrefsBusyWaitForTests([&](int) {
    if (++waits == 3) EXPECT_TRUE(other.Run("COMMIT"));
    return true;
  });
  EXPECT_EQ(Reopen().GetUserCount(), 2);
  EXPECT_GE(waits, 3);
  EXPECT_EQ(Get("name", 1), "Bob");

  mDb.reset();
  ASSERT_TRUE(other.Run("BEGIN EXCLUSIVE"));
  SetPrefsBusyWaitForTests([](int) { return false; });
  Reopen();
  Db().SetValue("name", "Cy", 0, true);  // a new player of this run
  Db().SetCurrentUser(0);
  mDb.reset();
  SetPrefsBusyWaitForTests(nullptr);
  ASSERT_TRUE(other.Run("ROLLBACK"));
  EXPECT_EQ(Reopen().GetUserCount(), 2);
  EXPECT_EQ(Get("name", 0), "Ann");
  EXPECT_EQ(Get("name", 1), "Bob");
  EXPECT_GE(CountLogLines("held by another program"), 1);
  EXPECT_FALSE(std::filesystem::exists(DbPath() + ".bad"));
}

// Kills at varied moments, some in the middle of a large commit: every
// value a commit reported is there afterwards, and the file stays a
// readable database.
TEST_F(PrefsTest, CommittedValuesSurviveKillsAtAnyMoment) {
  constexpr int kTrials = 9;
  constexpr int kLargeCommit = 3000;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE(trial);
    const bool large = trial % 3 == 2;
    mDb.reset();
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(reports[0]);
      TPrefsDB db(true);
      for (int round = 0;; ++round) {
        const int count = large ? kLargeCommit : 1;
        for (int k = 0; k < count; ++k) db.SetInt(TString::Format("t%d.%d.%d", trial, round, k), round, kGlobalUser, false);
        db.SetInt(TString::Format("t%d", trial), round, 0, true);
        if (write(reports[1], &round, sizeof round) != sizeof round) _exit(1);
      }
    }
    close(reports[1]);
    // The first commit, then a delay that lands anywhere in what follows.
    int lastCommitted = -1;
    ASSERT_EQ(read(reports[0], &lastCommitted, sizeof lastCommitted), ssize_t(sizeof lastCommitted));
    usleep(useconds_t(1000 * (trial * 7 % 25)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    for (int value = 0; read(reports[0], &value, sizeof value) == sizeof value;) lastCommitted = value;
    close(reports[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    const int last = Db().GetInt(TString::Format("t%d", trial), -1, 0);
    EXPECT_GE(last, lastCommitted);
    const int count = large ? kLargeCommit : 1;
    for (int k = 0; k < count; ++k) {
      ASSERT_EQ(Db().GetInt(TString::Format("t%d.%d.%d", trial, last, k), -1, kGlobalUser), last) << k;
    }
    EXPECT_FALSE(std::filesystem::exists(DbPath() + ".bad"));
  }
  EXPECT_EQ(Db().GetUserCount(), 1);
}

}  // namespace
}  // namespace TL50
