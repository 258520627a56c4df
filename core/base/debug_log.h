// The debug log: one time-stamped entry per call in "logfile.txt" of the log
// folder, opened and closed for every entry so it survives a crash.
//
// Each entry is the local time as ctime gives it (24 characters, without its
// newline), ": ", the text, and CR LF. Once the write position has passed
// kLogWrapLimit the next entry goes to kLogWrapOffset after a wrap banner, so
// the start-up messages before that offset are kept and the rest is reused.
// Entries from several threads are written one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/tstring.h"

namespace TL50 {

constexpr uint32_t kLogWrapLimit = 102400;
constexpr uint32_t kLogWrapOffset = 51200;
constexpr const char kLogMemoryMaxPrefix[] = "__MEMORYMAX__";

// Points the log at folder + "/logfile.txt": the folder is made when missing
// (one level), an old log there is deleted and writing starts at byte 0.
// Null, an empty folder or the filesystem root stops logging. A text
// beginning "__MEMORYMAX__" followed by one separator and a number (as in
// "__MEMORYMAX__=4096") only records that number as the memory limit.
void SetLogDirectory(const char* folder);
// The same with a file name of its own in place of "logfile.txt" (null or
// empty: "logfile.txt"), for a second copy of the program.
void SetLogDirectory(const char* folder, const char* fileName);

// From now until the next SetLogDirectory no log file is written: entries
// are kept in memory instead (at most kHeldLogLines; later ones are
// dropped), and SetLogDirectory writes them first. So a log is started,
// and the last run's deleted, only once the program knows it will run.
constexpr size_t kHeldLogLines = 1000;
void HoldLogLines();
// Ends the holding without starting a log (nothing is logged until the next
// SetLogDirectory): the entries held, oldest first (time stamp, ": ", text,
// without line ends).
std::vector<std::string> TakeHeldLogLines();

// The current log file path; empty while nothing is logged.
TString GetLogPath();

// The memory limit last given through SetLogDirectory (0 until then).
int32_t GetLogMemoryLimit();

// Appends one entry (or holds it, see HoldLogLines); does nothing while
// the log path is empty or the file cannot be opened.
void WriteLogLine(const TString& message);

// The name, ": " and description of a device-layer result code. The text
// belongs to the calling thread and stays valid until its next call.
const char* GetDxErrorText(uint32_t resultCode);

// The engine keeps no memory statistics: both are 0.
int32_t GetMemoryInUse();
int32_t GetMaxMemoryInUse();

}  // namespace TL50
