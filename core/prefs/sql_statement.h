// A prepared SQLite statement kept for reuse. Every value reaches the SQL
// through a bound parameter, never through the statement text.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/tstring.h"

struct sqlite3;
struct sqlite3_stmt;

namespace TL50 {

class TSqlStatement {
 public:
  TSqlStatement() = default;
  ~TSqlStatement();
  TSqlStatement(const TSqlStatement&) = delete;
  TSqlStatement& operator=(const TSqlStatement&) = delete;

  // Compiles the text once for repeated use; false (with a log line) on error.
  bool Prepare(sqlite3* db, const char* sql);
  void Finalize();
  bool IsPrepared() const { return mStatement != nullptr; }

  // Parameters count from 1. Texts are bound with their byte length, so any
  // bytes (quotes, "%", control characters) pass through unchanged.
  void BindInt(int index, int64_t value);
  void BindText(int index, const TString& text);
  void BindBytes(int index, const TString& bytes);
  void BindBytes(int index, const void* bytes, int32_t length);

  // Runs one step: true while a row is ready. At the end or on an error the
  // statement is reset for its next use; Failed tells the two apart.
  bool Step();
  bool Failed() const { return mFailed; }

  // Runs a statement that returns no rows; true on success.
  bool Run();

  int64_t ColumnInt(int column) const;
  std::vector<uint8_t> ColumnBytes(int column) const;

  // Ends a query early and clears its parameters.
  void Reset();

 private:
  sqlite3_stmt* mStatement = nullptr;
  bool mFailed = false;
};

// Runs a statement text that takes no parameters; true on success.
bool RunSql(sqlite3* db, const char* sql);
// The same without the log line on failure: the caller reads the error.
bool TrySql(sqlite3* db, const char* sql);

}  // namespace TL50
