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
// Every value is the cipher's byte form of the value text. A transaction
// opens at the first write and ends at Commit; a storage that is not
// writable works on a private copy in memory and never touches the file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/tstring.h"
#include "core/prefs/sql_statement.h"

struct sqlite3;

namespace TL50 {

class TEncryption;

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

  // The stored value; false when the key has no readable value.
  bool FindGlobalValue(const TString& key, TString& value);
  bool FindUserValue(int32_t user, const TString& key, TString& value);

  // Removes the user and its values; later users move down by one.
  void RemoveUser(int32_t user);
  int32_t GetUserCount() const { return int32_t(mUserIds.size()); }

  // Ends the open transaction (a writable storage only).
  void Commit();

  // This installation's key: the Base64 cipher text of "install.txt" or of
  // the "installkey" setting, or the last run's key for an empty
  // "install.txt".
  TString ReadInstallKey();

 private:
  enum class TOpenResult { kOk, kNotADatabase, kFailed };

  TOpenResult OpenFile(const TString& path);
  bool OpenPrivateCopy(const TString& path);
  TOpenResult PrepareSchema();
  void SetFileAside(const TString& path);
  void CloseDatabase();

  void Prepare();
  bool BeginWrite();
  void WriteLastKey();
  bool FindOrAddInstall();
  void LoadUsers();
  bool AddUser();

  bool FindValue(TSqlStatement& select, int64_t owner, const TString& key, TString& value);
  bool StoreValue(TSqlStatement& upsert, int64_t owner, const TString& key, const TString& value);
  bool Decipher(const std::vector<uint8_t>& cipherBytes, TString& plain);
  std::vector<uint8_t> Encipher(const void* bytes, int32_t length);

  bool mWritable;
  TEncryption* mCipher;
  sqlite3* mDb = nullptr;
  TString mInstallKey;
  int64_t mInstallId = -1;
  std::vector<int64_t> mUserIds;  // in user-number order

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
