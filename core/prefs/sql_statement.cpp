/*
 * Wraps one prepared SQLite statement with binding, stepping, reading and resetting, and adds two
 * helpers that run SQL text directly. Step records whether it ended in an error and resets the
 * statement whenever no row comes back, so a finished query can be bound again right away; a
 * caller that stops on a row must call Reset itself. RunSql logs its failures, while TrySql stays
 * silent and leaves the error code on the connection for the caller.
 */
#include "core/prefs/sql_statement.h"

#include <sqlite3.h>

#include "core/base/debug_log.h"

namespace TL50 {

TSqlStatement::~TSqlStatement() { Finalize(); }

bool TSqlStatement::Prepare(sqlite3* db, const char* sql) {
  Finalize();
  // PERSISTENT marks the statement as one that will be reused many times.
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &mStatement, nullptr) != SQLITE_OK) {
    WriteLogLine(TString::Format("TSqlStatement: cannot prepare \"%s\": %s", sql, sqlite3_errmsg(db)));
    sqlite3_finalize(mStatement);
    mStatement = nullptr;
    return false;
  }
  return true;
}

void TSqlStatement::Finalize() {
  sqlite3_finalize(mStatement);
  mStatement = nullptr;
}

void TSqlStatement::BindInt(int index, int64_t value) { sqlite3_bind_int64(mStatement, index, value); }

void TSqlStatement::BindText(int index, const TString& text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may go away after the call.
  sqlite3_bind_text(mStatement, index, text.CStr() != nullptr ? text.CStr() : "", text.ByteLength(),
                    SQLITE_TRANSIENT);
}

void TSqlStatement::BindBytes(int index, const TString& bytes) {
  BindBytes(index, bytes.CStr() != nullptr ? bytes.CStr() : "", bytes.ByteLength());
}

void TSqlStatement::BindBytes(int index, const void* bytes, int32_t length) {
  // A zero-length blob must still be a blob, not NULL.
  sqlite3_bind_blob(mStatement, index, length > 0 ? bytes : "", length, SQLITE_TRANSIENT);
}

bool TSqlStatement::Step() {
  mFailed = false;
  if (mStatement == nullptr) {
    mFailed = true;
    return false;
  }
  const int result = sqlite3_step(mStatement);
  if (result == SQLITE_ROW) return true;
  if (result != SQLITE_DONE) {
    mFailed = true;
    sqlite3* db = sqlite3_db_handle(mStatement);
    WriteLogLine(TString::Format("TSqlStatement: \"%s\" failed: %s", sqlite3_sql(mStatement),
                                 sqlite3_errmsg(db)));
  }
  // A finished or failed step also clears the bindings through Reset.
  Reset();
  return false;
}

bool TSqlStatement::Run() {
  // Steps past every row; false only when a step failed.
  while (Step()) {
  }
  return !mFailed;
}

int64_t TSqlStatement::ColumnInt(int column) const { return sqlite3_column_int64(mStatement, column); }

std::vector<uint8_t> TSqlStatement::ColumnBytes(int column) const {
  const uint8_t* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(mStatement, column));
  const int length = sqlite3_column_bytes(mStatement, column);
  // SQLite gives a null pointer for a NULL or empty value; both become an empty vector.
  return bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + length) : std::vector<uint8_t>();
}

void TSqlStatement::Reset() {
  if (mStatement == nullptr) return;
  sqlite3_reset(mStatement);
  // Clearing the bindings keeps values from one use out of the next.
  sqlite3_clear_bindings(mStatement);
}

bool RunSql(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  WriteLogLine(TString::Format("RunSql: \"%s\" failed: %s", sql, message != nullptr ? message : "?"));
  sqlite3_free(message);
  return false;
}

bool TrySql(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace TL50
