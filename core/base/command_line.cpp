/*
 * Keeps one process-wide copy of the command line behind a mutex. Every read returns a copy taken
 * under the lock, so readers never see a half-written text. IsHostMode is derived from that copy
 * on each call.
 */
#include "core/base/command_line.h"

#include <mutex>

namespace TL50 {

namespace {

struct TCommandLine {
  std::mutex mutex;
  TString text;
};

// Never destroyed, so it outlives every user.
TCommandLine& CommandLine() {
  static TCommandLine* commandLine = new TCommandLine();
  return *commandLine;
}

}  // namespace

void SetProcessCommandLine(const TString& commandLine) {
  TCommandLine& record = CommandLine();
  std::lock_guard<std::mutex> guard(record.mutex);
  record.text = commandLine;
}

TString GetProcessCommandLine() {
  TCommandLine& record = CommandLine();
  std::lock_guard<std::mutex> guard(record.mutex);
  return record.text;
}

// The option counts wherever it appears in the text; its value is not checked.
bool IsHostMode() { return GetProcessCommandLine().Find("-pq=") >= 0; }

}  // namespace TL50
