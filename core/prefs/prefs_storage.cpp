/*
 * Keeps one installation's preferences and its numbered users in an SQLite file, reading through
 * prepared statements and holding every change in memory until a commit writes them all in one
 * transaction. The constructor opens the file for writing, setting a damaged file aside and
 * retrying once, or else falls back to a copy in memory. It then reads the install key, compares
 * it with the stored last key, finds the installation row and loads the user ids, all under a long
 * busy wait that it shortens afterwards. Reads look in the pending map before the file, and writes
 * touch only the map. Users made since the last commit carry negative ids that WriteChanges swaps
 * for real row ids inside the transaction.
 */
#include "core/prefs/prefs_storage.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/base/debug_log.h"
#include "core/base/encryption.h"
#include "core/file/engine_files.h"
#include "core/file/file_api.h"
#include "core/settings/global_settings.h"

namespace TL50 {

namespace {

constexpr const char kLastKeyName[] = "lastkey";
// The plain default identity, used when neither the install file nor the setting gives one.
constexpr const char kUnknownInstallKey[] = "unknown";
constexpr const char kInstallFileName[] = "install.txt";
// Another process committing holds the file briefly; wait that long, no more.
constexpr int kBusyTimeoutMs = 500;
// At the start the players must be read: wait longer.
constexpr int kStartBusyWaitMs = 5000;
// Used both when opening finds the file held and when a start-up read fails after opening.
constexpr const char kHeldByAnother[] =
    "TPrefsStorage: \"%s\" is held by another program; this run keeps its changes in memory and leaves the "
    "stored players alone";

// IF NOT EXISTS lets this run over a file that has only some of the tables. The value tables are
// keyed by owner and key, so INSERT OR REPLACE overwrites one value in place.
constexpr const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS install(id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE);"
    "CREATE TABLE IF NOT EXISTS install_value(install_id INTEGER NOT NULL, key BLOB NOT NULL,"
    " value BLOB NOT NULL, PRIMARY KEY(install_id, key)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS users(id INTEGER PRIMARY KEY, install_id INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS users_of_install ON users(install_id, id);"
    "CREATE TABLE IF NOT EXISTS user_value(user_id INTEGER NOT NULL, key BLOB NOT NULL,"
    " value BLOB NOT NULL, PRIMARY KEY(user_id, key)) WITHOUT ROWID;";

// Must equal the number of names in the IN list below.
constexpr int kSchemaTableCount = 5;
constexpr const char kCountSchemaTables[] =
    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND"
    " name IN ('meta', 'install', 'install_value', 'users', 'user_value')";

bool IsDamageCode(int code) {
  // Extended result codes keep the primary code in the low byte, so SQLITE_BUSY_SNAPSHOT masks to
  // SQLITE_BUSY.
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool IsBusyCode(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The database's own consistency check: SQLITE_OK, a damage code when the
// file is not a database or is damaged, or another error code.
int CheckIntegrity(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  int result = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr);
  bool clean = false;
  if (result == SQLITE_OK) {
    result = sqlite3_step(statement);
    if (result == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      // A clean database answers a single "ok" row; any other first row describes a problem and
      // counts as damage. When no row comes back, the step's own code is returned, such as
      // SQLITE_BUSY or SQLITE_NOTADB.
      clean = text != nullptr && std::strcmp(reinterpret_cast<const char*>(text), "ok") == 0;
      result = clean ? SQLITE_OK : SQLITE_CORRUPT;
    }
  }
  sqlite3_finalize(statement);
  return result;
}

// The text of a stored "lastkey" value: its bytes up to the first NUL.
TString TextBeforeNul(const std::vector<uint8_t>& bytes) {
  const char* text = reinterpret_cast<const char*>(bytes.data());
  // strnlen is bounded by the vector's size, so a value without a NUL is not read past its end;
  // the bytes "abc\0" give "abc".
  return bytes.empty() ? TString("") : TString(text, unsigned(strnlen(text, bytes.size())));
}

std::function<bool(int)>& BusyWaitForTests() {
  // Empty by default, which makes WaitWhileBusy sleep for real.
  static std::function<bool(int)> wait;
  return wait;
}

}  // namespace

// An empty function fails the check in WaitWhileBusy, so the real sleep returns.
void SetPrefsBusyWaitForTests(std::function<bool(int attempt)> wait) { BusyWaitForTests() = std::move(wait); }

// Every read during construction waits up to kStartBusyWaitMs for another program's hold.
TPrefsStorage::TPrefsStorage(const TString& path, bool writable, TEncryption* cipher)
    : mWritable(writable), mCipher(cipher), mBusyWaitMs(kStartBusyWaitMs) {
  if (mWritable && path.IsEmpty()) {
    WriteLogLine("TPrefsStorage: no file for the preferences; they live in memory for this run");
    mWritable = false;
  }
  if (mWritable) {
    TOpenResult result = OpenFile(path);
    // Only one retry after the damaged file is moved away; a second failure ends in memory.
    if (result == TOpenResult::kNotADatabase) {
      SetFileAside(path);
      result = OpenFile(path);
    }
    // Any failure falls back to a private copy, so this run still reads the stored values without
    // ever writing the file.
    if (result != TOpenResult::kOk) {
      CloseDatabase();
      WriteLogLine(TString::Format(result == TOpenResult::kBusy
                                       ? kHeldByAnother
                                       : "TPrefsStorage: cannot write \"%s\"; changes live in memory for this run",
                                   path.CStr()));
      mWritable = false;
      OpenPrivateCopy(path);
    }
  } else {
    OpenPrivateCopy(path);
  }

  // These steps go in order: the install key may need mSelectMeta, which exists only once a
  // database is open; FindInstall needs the key; LoadUsers needs the install id.
  mInstallKey = ReadInstallKey();
  CheckLastKey();
  FindInstall();
  LoadUsers();
  if (mReadFailed && mWritable) {
    // What was read may be short of the stored players: nothing of this
    // run may be written over them.
    WriteLogLine(TString::Format(kHeldByAnother, path.CStr()));
    mWritable = false;
  }
  // From here on, reads give up after kBusyTimeoutMs.
  mBusyWaitMs = kBusyTimeoutMs;
  // A new installation's row reaches the file at once.
  if (mInstallId < 0) Commit();
}

// SQLite's busy handler: 0 gives up with SQLITE_BUSY, nonzero retries. With a limit of 500 and
// steps of 10, attempts 0 to 49 sleep and attempt 50 gives up, about half a second in all.
int TPrefsStorage::WaitWhileBusy(void* storage, int attempt) {
  const int32_t limit = storage != nullptr ? static_cast<const TPrefsStorage*>(storage)->mBusyWaitMs : kBusyTimeoutMs;
  if (int64_t(attempt) * kPrefsBusyStepMs >= limit) return 0;
  // The test hook replaces only the sleep; the limit above still applies.
  if (const std::function<bool(int)>& wait = BusyWaitForTests()) return wait(attempt) ? 1 : 0;
  usleep(kPrefsBusyStepMs * 1000);
  return 1;
}

// Any error other than busy counts as not a database, which leads the constructor to set the file
// aside.
TPrefsStorage::TOpenResult TPrefsStorage::FailureOf(sqlite3* db) const {
  return IsBusyCode(sqlite3_errcode(db)) ? TOpenResult::kBusy : TOpenResult::kNotADatabase;
}

TPrefsStorage::~TPrefsStorage() {
  // Uses the short default wait.
  if (!Commit()) WriteLogLine("TPrefsStorage: the changes that could not be written are lost");
  CloseDatabase();
}

// ---------------------------------------------------------------------------
// Opening.

TPrefsStorage::TOpenResult TPrefsStorage::OpenFile(const TString& path) {
  // CREATE makes a missing file into a new, empty database.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  // The handle is usually set even on failure, so it is closed here; it stays null only when
  // memory ran out.
  if (sqlite3_open_v2(path.CStr(), &mDb, flags, nullptr) != SQLITE_OK) {
    WriteLogLine(TString::Format("TPrefsStorage: cannot open \"%s\": %s", path.CStr(),
                                 mDb != nullptr ? sqlite3_errmsg(mDb) : "out of memory"));
    CloseDatabase();
    return TOpenResult::kFailed;
  }
  // The handler goes in before the first read, so the integrity check below already waits out a
  // hold.
  sqlite3_busy_handler(mDb, &WaitWhileBusy, this);
  // A file that could only be opened for reading gives kFailed, and the constructor then uses a
  // private copy.
  if (sqlite3_db_readonly(mDb, "main") != 0) {
    CloseDatabase();
    return TOpenResult::kFailed;
  }
  // This is the first real read, so a file that is not a database shows up here.
  const int check = CheckIntegrity(mDb);
  if (check != SQLITE_OK) {
    CloseDatabase();
    // A file held by another program past the wait is not damaged.
    return IsDamageCode(check) ? TOpenResult::kNotADatabase
                               : IsBusyCode(check) ? TOpenResult::kBusy : TOpenResult::kFailed;
  }
  // A crash may lose the last commits' pages only when the disk lies; every
  // commit is flushed through the rollback journal.
  if (!RunSql(mDb, "PRAGMA journal_mode=DELETE") || !RunSql(mDb, "PRAGMA synchronous=FULL")) {
    // Changing the journal mode takes a lock too, so it can fail because the file is held.
    const TOpenResult result = IsBusyCode(sqlite3_errcode(mDb)) ? TOpenResult::kBusy : TOpenResult::kFailed;
    CloseDatabase();
    return result;
  }
  const TOpenResult result = PrepareSchema();
  if (result != TOpenResult::kOk) CloseDatabase();
  return result;
}

// Returns false only when not even an empty database in memory can be made.
bool TPrefsStorage::OpenPrivateCopy(const TString& path) {
  bool copied = false;
  if (sqlite3_open_v2(":memory:", &mDb, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    CloseDatabase();
    return false;
  }
  sqlite3* source = nullptr;
  // A missing or unreadable file skips the copy and the open.
  if (path.IsNotEmpty() && access(path.CStr(), R_OK) == 0 &&
      sqlite3_open_v2(path.CStr(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_handler(source, &WaitWhileBusy, this);
    sqlite3_backup* backup = sqlite3_backup_init(mDb, "main", source, "main");
    // A step of -1 copies every page in one call.
    copied = backup != nullptr && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    sqlite3_backup_finish(backup);
  }
  // Closing a null handle does nothing, so this also covers an open that was skipped.
  sqlite3_close_v2(source);
  // A copy that fails the check or lacks the expected shape is thrown away like a failed copy.
  if (copied && (CheckIntegrity(mDb) != SQLITE_OK || PrepareSchema() != TOpenResult::kOk)) copied = false;
  if (!copied) {
    // Only an existing file is logged; a missing one starts empty without comment.
    if (path.IsNotEmpty() && access(path.CStr(), F_OK) == 0) {
      WriteLogLine(TString::Format("TPrefsStorage: cannot read \"%s\"; starting empty", path.CStr()));
    }
    CloseDatabase();
    if (sqlite3_open_v2(":memory:", &mDb, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        PrepareSchema() != TOpenResult::kOk) {
      CloseDatabase();
      return false;
    }
  }
  return true;
}

TPrefsStorage::TOpenResult TPrefsStorage::PrepareSchema() {
  TSqlStatement count;
  if (!count.Prepare(mDb, kCountSchemaTables)) return FailureOf(mDb);
  // A query that yields no row counts as 0 tables.
  const int64_t tables = count.Step() ? count.ColumnInt(0) : 0;
  const bool counted = !count.Failed();
  count.Finalize();
  // A count that failed for a reason other than busy leaves tables at 0, so creation is still
  // tried.
  if (!counted && IsBusyCode(sqlite3_errcode(mDb))) return TOpenResult::kBusy;
  if (tables < kSchemaTableCount) {
    // IMMEDIATE takes the write lock at BEGIN, so a hold shows up before any table is made.
    const bool created = RunSql(mDb, "BEGIN IMMEDIATE") && RunSql(mDb, kSchema) && RunSql(mDb, "COMMIT");
    if (!created) {
      const TOpenResult result = IsBusyCode(sqlite3_errcode(mDb)) ? TOpenResult::kBusy : TOpenResult::kFailed;
      // The rollback runs only if a transaction is still open.
      if (!sqlite3_get_autocommit(mDb)) RunSql(mDb, "ROLLBACK");
      return result;
    }
  }

  // A database of another shape fails here and is treated as not ours.
  const bool prepared =
      mSelectMeta.Prepare(mDb, "SELECT value FROM meta WHERE key = ?1") &&
      mUpsertMeta.Prepare(mDb, "INSERT OR REPLACE INTO meta(key, value) VALUES(?1, ?2)") &&
      mSelectInstall.Prepare(mDb, "SELECT id FROM install WHERE key = ?1") &&
      mInsertInstall.Prepare(mDb, "INSERT INTO install(key) VALUES(?1)") &&
      mSelectUsers.Prepare(mDb, "SELECT id FROM users WHERE install_id = ?1 ORDER BY id") &&
      mInsertUser.Prepare(mDb, "INSERT INTO users(install_id) VALUES(?1)") &&
      mDeleteUserValues.Prepare(mDb, "DELETE FROM user_value WHERE user_id = ?1") &&
      mDeleteUser.Prepare(mDb, "DELETE FROM users WHERE id = ?1") &&
      mSelectGlobal.Prepare(mDb, "SELECT value FROM install_value WHERE install_id = ?1 AND key = ?2") &&
      mUpsertGlobal.Prepare(
          mDb, "INSERT OR REPLACE INTO install_value(install_id, key, value) VALUES(?1, ?2, ?3)") &&
      mSelectUserValue.Prepare(mDb, "SELECT value FROM user_value WHERE user_id = ?1 AND key = ?2") &&
      mUpsertUserValue.Prepare(
          mDb, "INSERT OR REPLACE INTO user_value(user_id, key, value) VALUES(?1, ?2, ?3)");
  return prepared ? TOpenResult::kOk : FailureOf(mDb);
}

void TPrefsStorage::SetFileAside(const TString& path) {
  // The connection is closed first so the file can be renamed.
  CloseDatabase();
  const TString aside = path.Concat(kSetAsideSuffix);
  const bool moved = std::rename(path.CStr(), aside.CStr()) == 0;
  // The journal belongs to the damaged file; it must not be replayed into
  // the new one.
  for (const char* sideFile : {kPrefsJournalSuffix, kPrefsWalSuffix}) {
    const TString side = path.Concat(sideFile);
    // Each side file follows the damaged file under the aside name plus its own suffix.
    if (access(side.CStr(), F_OK) == 0) std::rename(side.CStr(), aside.Concat(sideFile).CStr());
  }
  // The shared-memory file is deleted rather than moved.
  unlink(path.Concat(kPrefsSharedMemorySuffix).CStr());
  WriteLogLine(TString::Format(moved ? "TPrefsStorage: \"%s\" is not a readable database; moved to \"%s\", starting a new one"
                                     : "TPrefsStorage: \"%s\" is not a readable database and cannot be moved to \"%s\"",
                               path.CStr(), aside.CStr()));
}

void TPrefsStorage::CloseDatabase() {
  // The statements are finalized before the close; otherwise sqlite3_close_v2 would keep the
  // connection alive until they were.
  for (TSqlStatement* statement :
       {&mSelectMeta, &mUpsertMeta, &mSelectInstall, &mInsertInstall, &mSelectUsers, &mInsertUser,
        &mDeleteUserValues, &mDeleteUser, &mSelectGlobal, &mUpsertGlobal, &mSelectUserValue,
        &mUpsertUserValue}) {
    statement->Finalize();
  }
  // An open transaction that was not committed is rolled back here.
  sqlite3_close_v2(mDb);
  mDb = nullptr;
}

// ---------------------------------------------------------------------------
// The installation.

TString TPrefsStorage::ReadInstallKey() {
  // Precedence: a non-empty install file gives its lowercased text enciphered; an empty one gives
  // the stored "lastkey" as it is, already enciphered; a missing one gives the "installkey"
  // setting or "unknown", enciphered. A file holding "ABC" yields EncryptString("abc").
  TString key = kUnknownInstallKey;
  TFile* file = FileOpen(kInstallFileName, 0);
  if (file != nullptr) {
    const uint32_t size = file->GetSize();
    if (size < 1) {
      // An empty file asks for the identity of the last run.
      mSelectMeta.BindText(1, kLastKeyName);
      if (mSelectMeta.Step()) key = TextBeforeNul(mSelectMeta.ColumnBytes(0));
      // A failed read marks the start as unreliable so nothing gets written over the file.
      mReadFailed = mReadFailed || mSelectMeta.Failed();
      mSelectMeta.Reset();
    } else {
      // The zero-filled buffer is one byte longer, so strnlen never runs past the bytes actually
      // read.
      std::vector<char> text(size_t(size) + 1, '\0');
      const uint32_t read = file->Read(text.data(), size);
      TString identity(text.data(), unsigned(strnlen(text.data(), read)));
      identity.MakeLower();
      key = mCipher->EncryptString(identity);
    }
    FileClose(file);
  } else {
    TString identity = GetGlobalSetting("installkey", "");
    identity.MakeLower();
    if (identity.IsEmpty()) identity = kUnknownInstallKey;
    key = mCipher->EncryptString(identity);
  }
  return key;
}

void TPrefsStorage::CheckLastKey() {
  const char* text = mInstallKey.CStr();
  // The stored form includes the NUL, so a 3-byte key is compared as 4 bytes.
  const int32_t length = mInstallKey.ByteLength() + 1;  // with its NUL
  mSelectMeta.BindText(1, kLastKeyName);
  bool same = false;
  if (mSelectMeta.Step()) {
    const std::vector<uint8_t> stored = mSelectMeta.ColumnBytes(0);
    same = stored.size() == size_t(length) && std::memcmp(stored.data(), text, stored.size()) == 0;
  }
  mReadFailed = mReadFailed || mSelectMeta.Failed();
  mSelectMeta.Reset();
  // Pending when no key is stored or it differs, so the next commit records this run's key.
  mLastKeyPending = !same;
}

void TPrefsStorage::FindInstall() {
  // -1 when no row matches, which makes the constructor commit at once.
  mInstallId = -1;
  mSelectInstall.BindText(1, mInstallKey);
  if (mSelectInstall.Step()) mInstallId = mSelectInstall.ColumnInt(0);
  mReadFailed = mReadFailed || mSelectInstall.Failed();
  mSelectInstall.Reset();
}

void TPrefsStorage::LoadUsers() {
  mUserIds.clear();
  if (mInstallId < 0) return;
  // ORDER BY id fixes the user numbers: the smallest id is user 0.
  mSelectUsers.BindInt(1, mInstallId);
  while (mSelectUsers.Step()) mUserIds.push_back(mSelectUsers.ColumnInt(0));
  mReadFailed = mReadFailed || mSelectUsers.Failed();
}

// ---------------------------------------------------------------------------
// Commits.

int32_t TPrefsStorage::GetPendingCount() const {
  // One each for every pending value, every removal and every new user, plus one for a missing
  // install row and one for an unwritten last key. Two values and one new user without an install
  // row give 4.
  int32_t count = int32_t(mPendingValues.size() + mRemovedUserIds.size());
  for (int64_t id : mUserIds) count += id < 0 ? 1 : 0;
  if (mInstallId < 0) ++count;
  if (mLastKeyPending) ++count;
  return count;
}

bool TPrefsStorage::Commit() { return Commit(kBusyTimeoutMs); }

bool TPrefsStorage::Commit(int32_t busyWaitMs) {
  // Counted before the attempt so the log reports what is still waiting.
  const int32_t pending = GetPendingCount();
  const TCommitResult result = TryCommit(busyWaitMs);
  if (result == TCommitResult::kHeld) {
    WriteLogLine(TString::Format("TPrefsStorage::Commit: another program holds the preferences file; "
                                 "%d changes wait for the next commit",
                                 pending));
  }
  return result == TCommitResult::kWritten;
}

TPrefsStorage::TCommitResult TPrefsStorage::TryCommit(int32_t busyWaitMs) {
  // Nothing to write counts as written, so the destructor logs no loss for a storage kept in
  // memory.
  if (!mWritable || mDb == nullptr) return TCommitResult::kWritten;
  const int32_t pending = GetPendingCount();
  if (pending == 0) return TCommitResult::kWritten;
  // The wait holds for this transaction only; reads keep theirs. Another
  // writer's hold refuses the transaction's start; a reader's lets it begin
  // and refuses its commit.
  const int32_t readWaitMs = mBusyWaitMs;
  // The busy handler reads mBusyWaitMs, so the wait is swapped for the length of the transaction.
  mBusyWaitMs = busyWaitMs;
  int64_t installId = mInstallId;
  std::map<int64_t, int64_t> newIds;
  const bool written =
      TrySql(mDb, "BEGIN IMMEDIATE") && WriteChanges(&installId, &newIds) && TrySql(mDb, "COMMIT");
  mBusyWaitMs = readWaitMs;
  if (!written) {
    // Read before the ROLLBACK, which would replace the connection's error code.
    const bool held = IsBusyCode(sqlite3_errcode(mDb));
    const TString reason = sqlite3_errmsg(mDb);
    if (!sqlite3_get_autocommit(mDb)) RunSql(mDb, "ROLLBACK");
    if (held) return TCommitResult::kHeld;
    WriteLogLine(TString::Format("TPrefsStorage::Commit: the changes could not be written (%s); "
                                 "%d changes wait for the next commit",
                                 reason.CStr(), pending));
    return TCommitResult::kFailed;
  }
  // Memory changes only after COMMIT succeeds, so a failed attempt keeps the placeholders and
  // pending values for the retry.
  mInstallId = installId;
  for (int64_t& id : mUserIds) {
    // newIds maps each placeholder to its new row id, such as -1 to 7.
    if (id < 0) id = newIds[id];
  }
  mPendingValues.clear();
  mRemovedUserIds.clear();
  mLastKeyPending = false;
  return TCommitResult::kWritten;
}

// Inside the commit's transaction: everything kept in memory, in an order
// that gives new rows their ids before values refer to them.
bool TPrefsStorage::WriteChanges(int64_t* installId, std::map<int64_t, int64_t>* newIds) {
  // A row found or made here reaches mInstallId only after COMMIT succeeds.
  if (*installId < 0) {
    // Another run of the same installation may have made the row meanwhile.
    mSelectInstall.BindText(1, mInstallKey);
    if (mSelectInstall.Step()) *installId = mSelectInstall.ColumnInt(0);
    mSelectInstall.Reset();
    if (*installId < 0) {
      mInsertInstall.BindText(1, mInstallKey);
      if (!mInsertInstall.Run()) return false;
      *installId = sqlite3_last_insert_rowid(mDb);
    }
  }
  if (mLastKeyPending) {
    mUpsertMeta.BindText(1, kLastKeyName);
    // Written with its NUL, the form CheckLastKey compares against.
    mUpsertMeta.BindBytes(2, mInstallKey.CStr(), mInstallKey.ByteLength() + 1);
    if (!mUpsertMeta.Run()) return false;
  }
  for (int64_t id : mUserIds) {
    if (id >= 0) continue;
    // New users are inserted in number order.
    mInsertUser.BindInt(1, *installId);
    if (!mInsertUser.Run()) return false;
    (*newIds)[id] = sqlite3_last_insert_rowid(mDb);
  }
  for (int64_t id : mRemovedUserIds) {
    // A user's values are deleted before its row.
    mDeleteUserValues.BindInt(1, id);
    if (!mDeleteUserValues.Run()) return false;
    mDeleteUser.BindInt(1, id);
    if (!mDeleteUser.Run()) return false;
  }
  for (const auto& entry : mPendingValues) {
    const int64_t owner = entry.first.owner;
    const std::vector<uint8_t> stored = Encipher(entry.second.CStr(), entry.second.ByteLength());
    // An empty result means enciphering failed, which aborts the whole transaction.
    if (stored.empty()) return false;
    TSqlStatement& upsert = owner == kGlobalOwner ? mUpsertGlobal : mUpsertUserValue;
    // Global values belong to the install row, placeholder owners take their new row ids, and
    // stored users keep their ids.
    upsert.BindInt(1, owner == kGlobalOwner ? *installId : owner < 0 ? (*newIds)[owner] : owner);
    upsert.BindBytes(2, entry.first.key.data(), int32_t(entry.first.key.size()));
    upsert.BindBytes(3, stored.data(), int32_t(stored.size()));
    if (!upsert.Run()) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Values.

bool TPrefsStorage::Decipher(const std::vector<uint8_t>& cipherBytes, TString& plain) {
  const int32_t length = int32_t(cipherBytes.size());
  // Cipher text must be a positive multiple of 8 bytes; anything else is rejected before
  // decrypting.
  if (length == 0 || length % 8 != 0) return false;
  // The plain text is never longer than the cipher text: one call does.
  std::vector<uint8_t> bytes(size_t(length), 0);
  if (mCipher->Decrypt(cipherBytes.data(), length, bytes.data(), length, false) != 0 ||
      !mCipher->WasLastDecryptValid()) {
    return false;
  }
  // The plain length comes from the cipher's last call, not from the buffer size.
  plain = TString(reinterpret_cast<const char*>(bytes.data()), unsigned(mCipher->GetLastLength()));
  return true;
}

std::vector<uint8_t> TPrefsStorage::Encipher(const void* text, int32_t length) {
  // The first call, with no output buffer, is taken as the size needed; the second fills the
  // buffer, which is then cut to the length actually written. Failure gives an empty vector.
  const int32_t needed = mCipher->Encrypt(text, length, nullptr, 0, false);
  std::vector<uint8_t> bytes(size_t(needed > 0 ? needed : 0));
  if (needed <= 0 || mCipher->Encrypt(text, length, bytes.data(), needed, false) != 0) return {};
  bytes.resize(size_t(mCipher->GetLastLength()));
  return bytes;
}

namespace {

// Raw bytes, so map keys compare byte by byte like the blob keys in the file.
std::string KeyBytes(const TString& key) { return std::string(key.CStr(), size_t(key.ByteLength())); }

}  // namespace

bool TPrefsStorage::FindValue(int64_t owner, const TString& key, TString& value) {
  mLastFindAbsent = false;
  // Pending changes shadow the file, so a value set before a commit reads back at once.
  const auto pending = mPendingValues.find(TValueKey{owner, KeyBytes(key)});
  if (pending != mPendingValues.end()) {
    value = pending->second;
    return true;
  }
  const int64_t id = owner == kGlobalOwner ? mInstallId : owner;
  // A user made since the last commit, or an installation without a row, has nothing in the file.
  if (id < 0) {
    mLastFindAbsent = true;  // not in the file yet
    return false;
  }
  TSqlStatement& select = owner == kGlobalOwner ? mSelectGlobal : mSelectUserValue;
  select.BindInt(1, id);
  select.BindBytes(2, key);
  if (!select.Step()) {
    // Absent only when the query finished cleanly without a row.
    mLastFindAbsent = !select.Failed();
    return false;
  }
  const std::vector<uint8_t> stored = select.ColumnBytes(0);
  // Reset comes after the column is copied, because the column data is valid only until the reset.
  select.Reset();
  if (Decipher(stored, value)) return true;
  WriteLogLine(TString::Format("TPrefsStorage: the stored value of \"%s\" cannot be read; using the default",
                               key.CStr()));
  return false;
}

void TPrefsStorage::StoreValue(int64_t owner, const TString& key, const TString& value) {
  // A null value is kept as an empty string.
  mPendingValues[TValueKey{owner, KeyBytes(key)}] = value.IsNull() ? TString("") : value;
}

bool TPrefsStorage::FindGlobalValue(const TString& key, TString& value) {
  return FindValue(kGlobalOwner, key, value);
}

bool TPrefsStorage::FindUserValue(int32_t user, const TString& key, TString& value) {
  if (user < 0 || user >= GetUserCount()) {
    // An out-of-range user is neither absent nor stored.
    mLastFindAbsent = false;
    return false;
  }
  return FindValue(mUserIds[size_t(user)], key, value);
}

TString TPrefsStorage::GetGlobalValue(const TString& key, const TString& defaultValue) {
  TString value;
  return FindGlobalValue(key, value) ? value : defaultValue;
}

TString TPrefsStorage::GetUserValue(int32_t user, const TString& key, const TString& defaultValue) {
  TString value;
  return FindUserValue(user, key, value) ? value : defaultValue;
}

void TPrefsStorage::SetGlobalValue(const TString& key, const TString& value) {
  StoreValue(kGlobalOwner, key, value);
}

bool TPrefsStorage::SetUserValue(int32_t user, const TString& key, const TString& value) {
  if (user < 0) {
    WriteLogLine(TString::Format("TPrefsStorage::SetUserValue: no user %d; \"%s\" not stored", user,
                                 key.CStr()));
    return false;
  }
  while (user >= GetUserCount()) mUserIds.push_back(mNextNewUserId--);
  StoreValue(mUserIds[size_t(user)], key, value);
  return true;
}

void TPrefsStorage::RemoveUser(int32_t user) {
  if (user < 0 || user >= GetUserCount()) return;
  const int64_t id = mUserIds[size_t(user)];
  mUserIds.erase(mUserIds.begin() + user);
  // The map is ordered by owner first, so an empty key finds the owner's first entry and the loop
  // runs to its last.
  auto first = mPendingValues.lower_bound(TValueKey{id, std::string()});
  auto last = first;
  while (last != mPendingValues.end() && last->first.owner == id) ++last;
  mPendingValues.erase(first, last);
  // Only a row in the file needs a delete; a placeholder just disappears with its pending values.
  if (id > 0) mRemovedUserIds.push_back(id);
  // The removal is written at once.
  Commit();
}

}  // namespace TL50
