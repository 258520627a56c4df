#include "core/prefs/prefs_db.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file/asset_map.h"
#include "core/prefs/prefs_storage.h"
#include "tests/core/prefs/prefs_fixture.h"

namespace TL50 {
namespace {

// Passed as the user argument, kGlobal addresses the values shared by all users and kCurrent
// addresses whichever user is current.
constexpr int kGlobal = TPrefsDB::kGlobalUser;
constexpr int kCurrent = TPrefsDB::kCurrentUser;

TEST_F(PrefsTest, ValuesOfGlobalsAndUsersSurviveAReopen) {
  // Writing to a user number creates that user, so these two writes leave a count of 2.
  Db().SetValue("name", "Ann", 0, false);
  Db().SetValue("name", "Bob", 1, false);
  Db().SetInt("fullscreen", 0, kGlobal, false);
  Db().SetValue("empty", "", 1, false);
  // Eight characters fill a whole cipher block, so padding adds a second block; the round trip
  // must still give back exactly eight.
  Db().SetValue("eight", "12345678", 0, false);

  Reopen();
  EXPECT_EQ(Db().GetUserCount(), 2);
  EXPECT_EQ(Get("name", 0), "Ann");
  EXPECT_EQ(Get("name", 1), "Bob");
  // GetInt takes the default before the user, so the stored 0 wins over the default 1.
  EXPECT_EQ(Db().GetInt("fullscreen", 1, kGlobal), 0);
  EXPECT_EQ(Get("empty", 1), "");
  EXPECT_EQ(Get("eight", 0), "12345678");
  EXPECT_EQ(Get("name", kGlobal), "<none>");  // globals and users are apart
  // User 2 is past the count and -3 is no valid number; both read as the default instead of
  // failing.
  EXPECT_EQ(Get("name", 2), "<none>");
  EXPECT_EQ(Get("name", -3), "<none>");
  EXPECT_EQ(Db().GetInt("missing", 42, 0), 42);
  Db().SetValue("word", "abc", 0, false);
  // A stored value that is not a number reads as 0, not as the default.
  EXPECT_EQ(Db().GetInt("word", 42, 0), 0);
}

// Trace: ABCD; deleting 1 shifts C and D down to ACD; 7 is out of range and is ignored; deleting 2
// drops D; writing user 4 creates unset users 2 and 3; deleting 0 shifts everything down; deleting
// 3 drops N but keeps the unset users, so three users survive the reopen.
TEST_F(PrefsTest, UsersAreNumberedInRowOrderAndRenumberedOnDelete) {
  for (int user = 0; user < 4; ++user) Db().SetValue("name", std::string(1, char('A' + user)).c_str(), user, false);

  const struct {
    int deleteUser;      // -1: write "name" = "N" for user 4 instead
    const char* names;   // "name" of every user in order, "-" when unset
  } steps[] = {
      {1, "ACD"},  {7, "ACD"}, {2, "AC"}, {-1, "AC--N"}, {0, "C--N"}, {3, "C--"},
  };
  for (const auto& step : steps) {
    if (step.deleteUser >= 0) {
      Db().DeleteUser(uint32_t(step.deleteUser));
    } else {
      Db().SetValue("name", "N", 4, false);  // creates the users in between
    }
    std::string names;
    // The "-" default marks users that exist but have no name.
    for (int user = 0; user < Db().GetUserCount(); ++user) names += Get("name", user, "-");
    EXPECT_EQ(names, step.names) << "after step " << step.deleteUser;
  }
  Reopen();
  EXPECT_EQ(Db().GetUserCount(), 3);
  EXPECT_EQ(Get("name", 0), "C");
}

TEST_F(PrefsTest, CurrentUserReadsAndWritesGoToItsValues) {
  Db().SetValue("name", "Ann", 0, false);
  Db().SetValue("name", "Bob", 1, false);
  // With no current user set, GetCurrentUser reports -1.
  EXPECT_EQ(Db().GetCurrentUser(), -1);
  Db().SetValue("name", "global", kCurrent, false);  // no current user: the globals
  EXPECT_EQ(Get("name", kGlobal), "global");

  Db().SetCurrentUser(1);
  EXPECT_EQ(Db().GetCurrentUser(), 1);
  // The current user's number is kept in the global "curuser", which is what makes it survive a
  // reopen.
  EXPECT_EQ(Db().GetInt("curuser", -1, kGlobal), 1);
  EXPECT_EQ(Get("name", kCurrent), "Bob");
  Db().SetValue("level", "3", kCurrent, false);
  EXPECT_EQ(Get("level", 1), "3");

  // A default is the caller's own: it is not remembered for the next read.
  EXPECT_EQ(Db().GetInt("unset", 75, kCurrent), 75);
  EXPECT_EQ(Db().GetInt("unset", 80, kCurrent), 80);

  Db().SetCurrentUser(kCurrent);  // -2 means none
  // Clearing the current user stores -1 rather than deleting the key, so the default 9 is not
  // returned.
  EXPECT_EQ(Db().GetInt("curuser", 9, kGlobal), -1);
  EXPECT_EQ(Db().GetCurrentUser(), -1);
  EXPECT_EQ(Get("name", kCurrent), "global");

  Reopen();
  EXPECT_EQ(Db().GetCurrentUser(), -1);
  Db().SetCurrentUser(0);
  Reopen();
  EXPECT_EQ(Db().GetCurrentUser(), 0);
  EXPECT_EQ(Get("name", kCurrent), "Ann");
}

// A key the current user has no value of is known to be absent (rooms ask
// for some every frame) until any write of it, or a change of user.
TEST_F(PrefsTest, AKeyTheCurrentUserLacksReadsAsTheDefaultUntilItIsWritten) {
  Db().SetValue("name", "Ann", 0, false);
  Db().SetValue("name", "Bob", 1, true);
  Db().SetCurrentUser(0);
  EXPECT_EQ(Get("flag", kCurrent), "<none>");
  EXPECT_EQ(Get("flag", kCurrent, "x"), "x");
  // A write by number also clears the cached absence for the current user, not only a write
  // through kCurrent.
  Db().SetValue("flag", "1", 0, false);  // by the user's number
  EXPECT_EQ(Get("flag", kCurrent), "1");
  EXPECT_EQ(Get("level", kCurrent), "<none>");
  Db().SetValue("level", "5", 1, false);
  Db().SetCurrentUser(1);
  EXPECT_EQ(Get("level", kCurrent), "5");
  EXPECT_EQ(Get("flag", kCurrent), "<none>");
  // The current number stays 1 while only one user is left, so it names no stored user until a new
  // one is made.
  Db().DeleteUser(0);  // Bob becomes user 0, still the current number 1
  Db().SetValue("flag", "2", 0, false);
  Db().SetCurrentUser(0);
  EXPECT_EQ(Get("flag", kCurrent), "2");
}

// Any stored number outside 0 to count-1 means no user, including 2, which equals the count, and
// the negative values.
TEST_F(PrefsTest, StoredCurrentUserOutOfRangeMeansNoUser) {
  Db().SetValue("name", "Ann", 0, false);
  Db().SetValue("name", "Bob", 1, false);
  for (int stored : {2, 5, -2, -7}) {
    Db().SetInt("curuser", stored, kGlobal, false);  // a global write: re-read on use
    EXPECT_EQ(Db().GetCurrentUser(), -1) << stored;
    EXPECT_EQ(Get("name", kCurrent), "<none>") << stored;
  }
}

TEST_F(PrefsTest, DeletingTheUserBeforeTheCurrentOneKeepsTheCurrentNumber) {
  Db().SetValue("name", "Ann", 0, false);
  Db().SetValue("name", "Bob", 1, false);
  Db().SetCurrentUser(1);
  EXPECT_EQ(Get("name", kCurrent), "Bob");

  Db().DeleteUser(0);
  EXPECT_EQ(Db().GetUserCount(), 1);
  EXPECT_EQ(Db().GetInt("curuser", -1, kGlobal), 1);
  // The name comes from the cache even though user 1 no longer exists in the rows.
  EXPECT_EQ(Get("name", kCurrent), "Bob");    // still cached
  EXPECT_EQ(Get("other", kCurrent), "<none>");
  Db().SetValue("level", "1", kCurrent, false);  // makes a new user 1
  EXPECT_EQ(Db().GetUserCount(), 2);
  EXPECT_EQ(Get("level", 1), "1");
  Reopen();
  EXPECT_EQ(Get("name", 0), "Bob");
  // The new user 1 only ever got "level", so after the reopen it has no name.
  EXPECT_EQ(Get("name", 1), "<none>");
}

TEST_F(PrefsTest, GlobalWriteMakesTheCurrentUserBeReadAgain) {
  Db().SetValue("name", "Ann", 0, false);
  Db().SetValue("name", "Bob", 1, false);
  Db().SetCurrentUser(0);
  EXPECT_EQ(Get("name", kCurrent), "Ann");
  // Writing "curuser" directly drops the cached user, so the next read by kCurrent follows the new
  // number.
  Db().SetInt("curuser", 1, kGlobal, false);
  EXPECT_EQ(Db().GetCurrentUser(), 1);
  EXPECT_EQ(Get("name", kCurrent), "Bob");
}

TEST_F(PrefsTest, RefusedUserNumbers) {
  // A negative user number other than the constants is refused and creates no user.
  Db().SetValue("name", "x", -3, false);
  EXPECT_EQ(Db().GetUserCount(), 0);
  Db().DeleteUser(0);
  // DeleteUser takes an unsigned number, so this is the largest value; it and 0 on an empty
  // database are both ignored.
  Db().DeleteUser(0xffffffffu);
  EXPECT_EQ(Db().GetUserCount(), 0);
}

TEST_F(PrefsTest, KeysAndValuesWithAnyBytesRoundTrip) {
  const std::vector<std::string> texts = {
      "it's",        "\"quoted\"",    "100%",        "%s%n%d",  "tab\there\nnew line\r",
      "\x01\x02\x7f", "'); DROP TABLE users; --", "\xC3\xBCmlaut \xE2\x82\xAC", "", "a b"};
  for (size_t i = 0; i < texts.size(); ++i) {
    // Each key gets the next text as its global value and itself as its user 0 value, so a key and
    // value mix-up or an escaping slip shows as a mismatch. The list includes an empty key and
    // quote, format, SQL and control characters.
    Db().SetValue(texts[i].c_str(), texts[(i + 1) % texts.size()].c_str(), kGlobal, false);
    Db().SetValue(texts[i].c_str(), texts[i].c_str(), 0, false);
  }
  Reopen();
  EXPECT_EQ(Db().GetUserCount(), 1);
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(Get(texts[i].c_str(), kGlobal), texts[(i + 1) % texts.size()]) << i;
    EXPECT_EQ(Get(texts[i].c_str(), 0), texts[i]) << i;
  }
}

TEST_F(PrefsTest, TwoInstallationsShareTheFileButNotTheirValues) {
  Db().SetValue("name", "first", 0, false);
  Db().SetValue("volume", "1", kGlobal, false);

  // A different install key selects another set of users and globals in the same file.
  SetGlobalSetting("installkey", "/opt/games/ambervale-demo");
  Reopen();
  EXPECT_EQ(Db().GetUserCount(), 0);
  EXPECT_EQ(Get("volume", kGlobal), "<none>");
  Db().SetValue("name", "second", 0, false);
  Db().SetValue("name", "third", 1, false);

  // The key is compared in lower case, so this reaches the rows of the SetUp installation again.
  SetGlobalSetting("installkey", "/OPT/Games/Ambervale");  // lower-cased: the first one
  Reopen();
  EXPECT_EQ(Db().GetUserCount(), 1);
  EXPECT_EQ(Get("name", 0), "first");
  EXPECT_EQ(Get("volume", kGlobal), "1");
}

TEST_F(PrefsTest, InstallFileNamesTheInstallation) {
  const std::string identity = "Shared-Identity";
  RegisterMemoryFile("install.txt", identity.data(), uint32_t(identity.size()));
  Db().SetValue("volume", "5", kGlobal, false);

  // While install.txt has content, that content and not installkey identifies the installation.
  SetGlobalSetting("installkey", "/somewhere/else");  // not used while install.txt names one
  Reopen();
  EXPECT_EQ(Get("volume", kGlobal), "5");

  // An empty install.txt takes the identity of the last run.
  RegisterMemoryFile("install.txt", "", 0);
  Reopen();
  EXPECT_EQ(Get("volume", kGlobal), "5");
  // Unregisters the memory file so later opens no longer see an install.txt.
  RegisterMemoryFile("install.txt", nullptr, 0);
}

TEST_F(PrefsTest, EmptyInstallFileOnAFirstRunUsesUnknown) {
  RegisterMemoryFile("install.txt", "", 0);
  Db().SetValue("volume", "5", kGlobal, false);
  RegisterMemoryFile("install.txt", nullptr, 0);
  // The row the first run wrote is not the one this open selects, so the global reads as the
  // default.
  SetGlobalSetting("installkey", "");  // enciphered "unknown": another row
  Reopen();
  EXPECT_EQ(Get("volume", kGlobal), "<none>");
}

TEST_F(PrefsTest, ReadOnlyDatabaseNeverWritesTheFile) {
  Db().SetValue("name", "Ann", 0, true);
  // Closing first makes the file hold everything before its bytes are taken as the reference.
  mDb.reset();
  const std::string before = ReadFile(DbPath());

  TPrefsDB& readOnly = Reopen(false);
  EXPECT_EQ(Get("name", 0), "Ann");
  readOnly.SetValue("name", "Changed", 0, true);
  readOnly.SetValue("name", "New", 1, false);
  readOnly.Commit();
  // Changes to a read-only instance are kept in memory and read back, but neither Commit nor
  // closing writes them.
  EXPECT_EQ(Get("name", 0), "Changed");  // in memory for this instance
  mDb.reset();
  EXPECT_EQ(ReadFile(DbPath()), before);

  SetGlobalSetting("installkey", "/a/new/installation");  // its row is not added
  Reopen(false);
  mDb.reset();
  EXPECT_EQ(ReadFile(DbPath()), before);
}

// Without a key the database still works, in memory: nothing is saved.
TEST_F(PrefsTest, MissingEncryptionKeyStillOpensInMemory) {
  // This also removes the encryption key, so the database keeps its values only in memory and the
  // reopen finds none.
  ClearGlobalSettings();
  Db().SetValue("name", "Ann", 0, false);
  EXPECT_EQ(Get("name", 0), "Ann");
  Reopen();
  EXPECT_EQ(Get("name", 0), "<none>");
}

}  // namespace
}  // namespace TL50
