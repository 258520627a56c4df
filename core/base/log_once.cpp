/*
 * Keeps a process-wide set of keys under a mutex: the first call for a key records it and writes
 * the message, later ones return false until ResetLogOnceKeys clears the set.
 */
#include "core/base/log_once.h"

#include <mutex>
#include <string>
#include <unordered_set>

#include "core/base/debug_log.h"

namespace TL50 {

namespace {

struct TSeenKeys {
  std::mutex mutex;
  std::unordered_set<std::string> keys;
};

TSeenKeys& SeenKeys() {
  static TSeenKeys* seen = new TSeenKeys;  // never destroyed: logging may run during exit
  return *seen;
}

}  // namespace

bool WriteLogLineOnce(const TString& key, const TString& message) {
  TSeenKeys& seen = SeenKeys();
  {
    std::lock_guard<std::mutex> lock(seen.mutex);
    // The lock ends before WriteLogLine, so logging never runs while other callers wait on the
    // set.
    if (!seen.keys.emplace(key.CStr(), size_t(key.ByteLength())).second) return false;
  }
  WriteLogLine(message);
  return true;
}

void ResetLogOnceKeys() {
  TSeenKeys& seen = SeenKeys();
  std::lock_guard<std::mutex> lock(seen.mutex);
  seen.keys.clear();
}

}  // namespace TL50
