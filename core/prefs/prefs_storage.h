// The storage under the preferences database: one SQLite file that can serve
// several installations of the game.
//
// Tables:
//   meta(key, value)                     "lastkey": the install key of the last run
//   install(id, key)                     one row per installation (its install key)
//   install_value(install_id, key, value) the installation's global values
//   users(id, install_id)                the installation's users; a user's number
//                                        is its place among them in id order
//   user_value(user_id, key, value)      each user's values
// Every value is the cipher's byte form of the value text.
//
// Changes (values, new and removed users, this installation's row and the
// last run's key) are kept in memory and read from there until Commit
// writes them in one transaction. When another program holds the file's
// lock, or the write fails, they stay in memory for the next commit
// (logged); nothing is lost while the program runs. A storage that is not
// writable works on a private copy in memory and never touches the file.
//
// At the start another program's hold on the file (another copy
// committing) is waited out for a while. A file still held after that is
// never taken for an empty one: the run keeps to memory (logged) and leaves
// the stored players alone.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/base/tstring.h"
#include "core/prefs/sql_statement.h"

struct sqlite3;

namespace TL50 {

class TEncryption;

// A wait for another program's hold on the file goes in steps of this many
// milliseconds.
constexpr int32_t kPrefsBusyStepMs = 10;

// Tests: called in place of each step of a wait for another program's hold
// on the file, within the wait's length, with the number of the attempt;
// answers whether to try again. Null puts the real wait back.
void SetPrefsBusyWaitForTests(std::function<bool(int attempt)> wait);

class TPrefsStorage {
 public:
  TPrefsStorage(const TString& path, bool writable, TEncryption* cipher);
  ~TPrefsStorage();  // commits when writable
  TPrefsStorage(const TPrefsStorage&) = delete;
  TPrefsStorage& operator=(const TPrefsStorage&) = delete;

  TString GetGlobalValue(const TString& key, const TString& defaultValue);
  void SetGlobalValue(const TString& key, const TString& value);

  // The default when the user number is negative or not below the user count.
  TString GetUserValue(int32_t user, const TString& key, const TString& defaultValue);
  // Users up to the number are created first when missing; false when
  // nothing was stored.
  bool SetUserValue(int32_t user, const TString& key, const TString& value);

  // The stored value; false when the key has no readable value. After a
  // false, WasLastFindAbsent tells a key that is not stored from one that
  // could not be read (a busy or failed query, a value that does not
  // decipher).
  bool FindGlobalValue(const TString& key, TString& value);
  bool FindUserValue(int32_t user, const TString& key, TString& value);
  bool WasLastFindAbsent() const { return mLastFindAbsent; }

  // Removes the user and its values; later users move down by one.
  void RemoveUser(int32_t user);
  int32_t GetUserCount() const { return int32_t(mUserIds.size()); }

  // Writes the changes kept in memory (a writable storage only), waiting a
  // while (or busyWaitMs) for another program's hold on the file; false
  // when they could not be written (logged) and wait for the next commit.
  bool Commit();
  bool Commit(int32_t busyWaitMs);

  enum class TCommitResult { kWritten, kHeld, kFailed };
  // Commit with a wait of its own for another program's hold on the file
  // (0: none). kHeld: the hold outlasted the wait, which is the caller's to
  // log; kFailed: the write failed (logged). Both leave the changes waiting
  // for the next commit.
  TCommitResult TryCommit(int32_t busyWaitMs);
  // The number of changes waiting for a commit.
  int32_t GetPendingCount() const;

  // This installation's key: the Base64 cipher text of "install.txt" or of
  // the "installkey" setting, or the last run's key for an empty
  // "install.txt".
  TString ReadInstallKey();

 private:
  // kBusy: another program held the file past the wait.
  enum class TOpenResult { kOk, kNotADatabase, kBusy, kFailed };

  // The busy handler of the connections: waits up to mBusyWaitMs.
  static int WaitWhileBusy(void* storage, int attempt);
  TOpenResult FailureOf(sqlite3* db) const;

  TOpenResult OpenFile(const TString& path);
  bool OpenPrivateCopy(const TString& path);
  TOpenResult PrepareSchema();
  void SetFileAside(const TString& path);
  void CloseDatabase();

  // A value's place: this installation's globals (owner 0) or a user's
  // values (owner: the user's id).
  struct TValueKey {
    int64_t owner;
    std::string key;
    bool operator<(const TValueKey& other) const {
      return owner != other.owner ? owner < other.owner : key < other.key;
    }
  };
  static constexpr int64_t kGlobalOwner = 0;

  void CheckLastKey();
  void FindInstall();
  void LoadUsers();
  bool WriteChanges(int64_t* installId, std::map<int64_t, int64_t>* newIds);

  bool FindValue(int64_t owner, const TString& key, TString& value);
  void StoreValue(int64_t owner, const TString& key, const TString& value);
  bool Decipher(const std::vector<uint8_t>& cipherBytes, TString& plain);
  std::vector<uint8_t> Encipher(const void* bytes, int32_t length);

  bool mWritable;
  TEncryption* mCipher;
  // How long another program's hold on the file is waited out: long while
  // the storage starts, so a run that starts while another copy commits
  // reads the stored players; briefly afterwards; and what TryCommit is
  // given for its transaction.
  int32_t mBusyWaitMs;
  bool mReadFailed = false;  // a start-up read failed (the file held past the wait)
  sqlite3* mDb = nullptr;
  TString mInstallKey;
  int64_t mInstallId = -1;        // -1 while this installation has no row in the file
  // Users in number order: ids of rows in the file, or (negative) of users
  // made since the last commit.
  std::vector<int64_t> mUserIds;
  int64_t mNextNewUserId = -1;
  bool mLastFindAbsent = false;

  // Waiting for the next commit.
  std::map<TValueKey, TString> mPendingValues;
  std::vector<int64_t> mRemovedUserIds;
  bool mLastKeyPending = false;

  TSqlStatement mSelectMeta;
  TSqlStatement mUpsertMeta;
  TSqlStatement mSelectInstall;
  TSqlStatement mInsertInstall;
  TSqlStatement mSelectUsers;
  TSqlStatement mInsertUser;
  TSqlStatement mDeleteUserValues;
  TSqlStatement mDeleteUser;
  TSqlStatement mSelectGlobal;
  TSqlStatement mUpsertGlobal;
  TSqlStatement mSelectUserValue;
  TSqlStatement mUpsertUserValue;
};

}  // namespace TL50
