#include "core/base/debug_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "core/base/device_result_codes.h"
#include "core/file/engine_files.h"

namespace TL50 {

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kWrapBanner[] =
    "\r\n\r\n\r\n\r\n ****************** LOG WRAP AROUND ******************\r\n\r\n\r\n\r\n";

struct TLogState {
  std::mutex mutex;          // one entry at a time, and the fields below
  std::string path;          // empty: no logging
  uint32_t endOffset = 0;    // file position after the last entry
  int32_t memoryLimit = 0;
  bool holding = false;      // entries wait in held for the log to start
  std::vector<std::string> held;  // complete entries, line ends included
};

// Never destroyed, so that destructors of other process-wide objects can
// still log while the process exits.
TLogState& State() {
  static TLogState* state = new TLogState();
  return *state;
}

// ctime of now without its newline.
std::string TimeStamp() {
  const time_t now = time(nullptr);
  char buffer[64] = {};
  if (ctime_r(&now, buffer) == nullptr) return std::string();
  std::string stamp(buffer);
  if (!stamp.empty() && stamp.back() == '\n') stamp.pop_back();
  return stamp;
}

// The log stores every line end as CR LF.
void AppendWithLineEnds(std::string& out, const char* text) {
  for (const char* at = text; *at != 0; ++at) {
    if (*at == '\n' && (at == text || at[-1] != '\r')) out += '\r';
    out += *at;
  }
}

// One entry: the time stamp, ": ", the text and CR LF.
std::string MakeEntry(const TString& message) {
  std::string entry = TimeStamp();
  entry += ": ";
  AppendWithLineEnds(entry, message.CStr() != nullptr ? message.CStr() : "");
  entry += kLineEnd;
  return entry;
}

// Writes one entry at the end offset (after a wrap banner when the file has
// grown past the limit); the state's mutex is held.
void WriteEntry(TLogState& state, const std::string& entry) {
  FILE* file = std::fopen(state.path.c_str(), "r+b");
  if (file == nullptr) file = std::fopen(state.path.c_str(), "wb");
  if (file == nullptr) return;
  bool ok;
  if (state.endOffset > kLogWrapLimit) {
    state.endOffset = kLogWrapOffset;
    ok = std::fseek(file, long(kLogWrapOffset), SEEK_SET) == 0 &&
         std::fwrite(kWrapBanner, 1, sizeof(kWrapBanner) - 1, file) == sizeof(kWrapBanner) - 1;
  } else {
    ok = std::fseek(file, long(state.endOffset), SEEK_SET) == 0;
  }
  if (ok && std::fwrite(entry.data(), 1, entry.size(), file) == entry.size()) {
    const long position = std::ftell(file);
    if (position >= 0) state.endOffset = uint32_t(position);
  }
  std::fflush(file);
  std::fclose(file);
}

}  // namespace

void HoldLogLines() {
  TLogState& state = State();
  std::lock_guard<std::mutex> guard(state.mutex);
  state.holding = true;
  state.path.clear();
}

std::vector<std::string> TakeHeldLogLines() {
  TLogState& state = State();
  std::lock_guard<std::mutex> guard(state.mutex);
  state.holding = false;
  std::vector<std::string> lines;
  lines.swap(state.held);
  for (std::string& line : lines) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  }
  return lines;
}

void SetLogDirectory(const char* folder) { SetLogDirectory(folder, kLogFileName); }

void SetLogDirectory(const char* folder, const char* fileName) {
  TLogState& state = State();
  std::lock_guard<std::mutex> guard(state.mutex);
  const size_t prefixLength = std::strlen(kLogMemoryMaxPrefix);
  if (folder != nullptr && std::strncmp(folder, kLogMemoryMaxPrefix, prefixLength) == 0) {
    // The number starts after the prefix and one separator.
    state.memoryLimit = std::strlen(folder) > prefixLength + 1 ? std::atoi(folder + prefixLength + 1) : 0;
    return;
  }
  std::string dir = folder != nullptr ? folder : "";
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  if (dir.empty()) {
    state.path.clear();
    state.holding = false;
    state.held.clear();
    return;
  }
  mkdir(dir.c_str(), 0755);
  state.path = dir + "/" + (fileName != nullptr && fileName[0] != 0 ? fileName : kLogFileName);
  unlink(state.path.c_str());
  state.endOffset = 0;
  // What was held while the log waited comes first.
  state.holding = false;
  for (const std::string& entry : state.held) WriteEntry(state, entry);
  state.held.clear();
}

TString GetLogPath() {
  TLogState& state = State();
  std::lock_guard<std::mutex> guard(state.mutex);
  return TString(state.path.c_str());
}

int32_t GetLogMemoryLimit() {
  TLogState& state = State();
  std::lock_guard<std::mutex> guard(state.mutex);
  return state.memoryLimit;
}

void WriteLogLine(const TString& message) {
  TLogState& state = State();
  std::lock_guard<std::mutex> guard(state.mutex);
  if (state.holding) {
    if (state.held.size() < kHeldLogLines) state.held.push_back(MakeEntry(message));
    return;
  }
  if (state.path.empty()) return;
  WriteEntry(state, MakeEntry(message));
}

const char* GetDxErrorText(uint32_t resultCode) {
  thread_local std::string text;
  const TDeviceResultCode* entry = FindDeviceResultCode(resultCode);
  if (entry != nullptr) {
    text = std::string(entry->name) + ": " + entry->description;
  } else {
    char buffer[80];
    std::snprintf(buffer, sizeof(buffer), "UNKNOWN: unknown result code 0x%08x", resultCode);
    text = buffer;
  }
  return text.c_str();
}

int32_t GetMemoryInUse() { return 0; }
int32_t GetMaxMemoryInUse() { return 0; }

}  // namespace TL50
