#include "core/file/engine_files.h"

#include <cstring>

namespace TL50 {

namespace {

// The files whose name, and every form made from it, is the engine's.
constexpr const char* kOwnFiles[] = {kHiscoreFileName,      kPrefsFileName,      kPlayTimeFileName, kLogFileName,
                                     kPostSettingsFileName, kDiagReportFileName, kMiniGameFileName};

// The text after prefix in name; null when name does not begin with it.
const char* After(const char* name, const char* prefix) {
  const size_t length = std::strlen(prefix);
  return std::strncmp(name, prefix, length) == 0 ? name + length : nullptr;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The text after a run of at least `least` characters that pass `test`
// (at most `most` of them); null when the run is shorter.
const char* AfterRun(const char* text, bool (*test)(char), size_t least, size_t most) {
  size_t count = 0;
  while (count < most && test(text[count])) ++count;
  return count >= least ? text + count : nullptr;
}

bool IsNumberedLog(const char* name) {
  const char* number = After(name, kNumberedLogPrefix);
  const char* rest = number != nullptr ? AfterRun(number, &IsDigit, 1, 20) : nullptr;
  return rest != nullptr && std::strcmp(rest, kNumberedLogSuffix) == 0;
}

bool IsInstanceLock(const char* name) {
  const char* hash = After(name, kInstanceLockPrefix);
  const char* rest = hash != nullptr ? AfterRun(hash, &IsHexDigit, 16, 16) : nullptr;
  if (rest == nullptr) return false;
  if (rest[0] == '-') rest = AfterRun(rest + 1, &IsDigit, 1, 20);
  return rest != nullptr && std::strcmp(rest, kLockFileSuffix) == 0;
}

}  // namespace

bool IsEngineFileName(const char* name) {
  if (name == nullptr) return false;
  for (const char* own : kOwnFiles) {
    const char* rest = After(name, own);
    if (rest != nullptr && (rest[0] == 0 || rest[0] == '.' || rest[0] == '-')) return true;
  }
  return IsNumberedLog(name) || IsInstanceLock(name);
}

}  // namespace TL50
