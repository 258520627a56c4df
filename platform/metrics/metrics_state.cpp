/*
 * Keeps the recorder's values and timers in maps keyed by game-state key. Measures this session's
 * play time on the platform timer and stores the running total in the play-time file under its
 * update lock. A save adds only the span since mSavedAt to what the file holds, and moves mSavedAt
 * only after a successful write. WriteLine formats through metrics_line, and the destructor ends
 * with the machine report lines.
 */
#include "platform/metrics/metrics_state.h"

#include <fcntl.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/base/debug_log.h"
#include "core/file/atomic_file.h"
#include "core/file/engine_files.h"
#include "core/file/file_update_lock.h"
#include "core/file/lock_wait.h"
#include "core/file/xml_file.h"
#include "core/settings/global_settings.h"
#include "core/task/task.h"
#include "platform/metrics/metrics_line.h"

namespace TL50 {

namespace {

const char kElapsedTimePrefix[] = "elapsed-time";
constexpr size_t kElapsedTimePrefixLength = sizeof(kElapsedTimePrefix) - 1;
constexpr size_t kTimeFileBytes = 4;

// The name after "elapsed-time" and one separator character; empty when the
// key ends before it.
const char* ElapsedTimerName(const char* key) {
  // The character after the prefix is skipped whatever it is, so "elapsed-time level" names
  // "level".
  return std::strlen(key) > kElapsedTimePrefixLength ? key + kElapsedTimePrefixLength + 1 : "";
}

uint32_t ReadPlayTime(const unsigned char* bytes) {
  // Little-endian: the bytes 10 27 00 00 in hexadecimal read as 10000.
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

template <class Map>
typename Map::mapped_type& Entry(Map& map, const char* key) {
  // Looks up by C text through the transparent comparator and builds a std::string key only when
  // the entry is missing; a new entry is value-initialized.
  auto found = map.find(key);
  if (found == map.end()) found = map.emplace(key, typename Map::mapped_type()).first;
  return found->second;
}

}  // namespace

// Readings wrap as the platform timer does.
int32_t TMetricsState::Elapsed(const TTimer& timer, uint32_t now) {
  // accumulated holds the reading at the last start, so the reading is that plus the span since;
  // unsigned subtraction keeps the span right across a timer wrap. Example: accumulated 1500,
  // startedAt 10000 and now 12500 give 4000.
  return int32_t(uint32_t(timer.accumulated) + (now - timer.startedAt));
}

TMetricsState::TMetricsState()
    : mStartTime(Now()), mSavedAt(mStartTime), mFileName(TString("/").Concat(kMetricsFileName)) {}

TMetricsState::~TMetricsState() { WriteComputerSpecs(); }

uint32_t TMetricsState::Now() { return GetTaskPlatformTime(); }

void TMetricsState::SetDataDir(const TString& folder) {
  mDataDir = folder;
  mMetricsPath = mDataDir.Concat(mFileName);
  mTimePath = mDataDir.Concat("/").Concat(kPlayTimeFileName);
  SetGlobalSetting("collectspecs", folder);
}

void TMetricsState::SetOutputFile(const TString& name) {
  mFileName = name.CharAt(0) == '/' ? name : TString("/").Concat(name);
  mMetricsPath = mDataDir.Concat(mFileName);
}

void TMetricsState::LoadTotalTime() {
  mEarlierTime = 0;
  if (mDataDir.IsEmpty()) return;
  FILE* file = std::fopen(mTimePath.CStr(), "rb");
  if (file == nullptr) return;
  // One byte more than the format is read, so a longer file shows up as the wrong length instead
  // of being read as its first four bytes.
  unsigned char bytes[kTimeFileBytes + 1];
  const size_t read = std::fread(bytes, 1, sizeof(bytes), file);
  std::fclose(file);
  // Empty: made by another copy's save a moment ago, as good as missing.
  if (read == 0) return;
  if (read != kTimeFileBytes) {
    WriteLogLine(TString::Format("TMetricsState: %s is not 4 bytes long; the earlier play time reads as 0",
                                 mTimePath.CStr()));
    return;
  }
  mEarlierTime = ReadPlayTime(bytes);
}

bool TMetricsState::SaveTotalTime() {
  if (mDataDir.IsEmpty()) return true;
  const uint32_t now = Now();
  // Nothing is written without the lock: past the wait this session's time
  // since its last save stays for the next save.
  TFileUpdateLock lock(mTimePath.CStr());
  if (!lock.Lock(SaveDeadline())) return false;
  RemoveStaleTemporaries(mTimePath.CStr());
  // What is stored now (another copy may have added its time since this
  // one read it), else what this copy knows was stored.
  uint32_t stored = mEarlierTime + (mSavedAt - mStartTime);
  std::string bytes;
  if (lock.Read(&bytes, kTimeFileBytes) && bytes.size() == kTimeFileBytes) {
    stored = ReadPlayTime(reinterpret_cast<const unsigned char*>(bytes.data()));
  }
  // Only the span since the last save is added; with now at 41000, the example stores 100000.
  const uint32_t total = stored + (now - mSavedAt);
  const unsigned char out[kTimeFileBytes] = {uint8_t(total), uint8_t(total >> 8), uint8_t(total >> 16),
                                             uint8_t(total >> 24)};
  if (!WriteFileAtomically(mTimePath.CStr(), out, sizeof(out))) {
    WriteLogLine(TString::Format("TMetricsState: cannot write the play time to %s", mTimePath.CStr()));
    return false;
  }
  mSavedAt = now;
  return true;
}

uint32_t TMetricsState::GetUnsavedTime() const { return Now() - mSavedAt; }

TString TMetricsState::GetValue(const TString& key) const {
  const auto found = mValues.find(key.CStr());
  return found == mValues.end() ? TString("") : TString(found->second.c_str());
}

void TMetricsState::SetValue(const char* key, const char* value) { Entry(mValues, key) = value; }

void TMetricsState::UpdateTimer(const char* key, const char* value, uint32_t now) {
  if (std::strncmp(key, kElapsedTimePrefix, kElapsedTimePrefixLength) == 0) {
    TTimer& timer = Entry(mTimers, ElapsedTimerName(key));
    timer.running = false;
    timer.accumulated = TString(value).ToInt();
    return;
  }
  TTimer& timer = Entry(mTimers, key);
  // "0" freezes a running timer at its reading and leaves a stopped one as it is.
  if (std::strcmp(value, "0") == 0) {
    if (timer.running) {
      timer.accumulated = Elapsed(timer, now);
      timer.running = false;
    }
  } else if (std::strncmp(value, "restart", 7) == 0) {
    timer.running = true;
    timer.accumulated = 0;
    timer.startedAt = now;
  } else if (!timer.running) {
    timer.running = true;
    timer.startedAt = now;
  }
}

int32_t TMetricsState::ReadTimer(const TString& key) const {
  const auto found = mTimers.find(key.CStr());
  if (found == mTimers.end()) return 0;
  const TTimer& timer = found->second;
  return timer.running ? Elapsed(timer, Now()) : timer.accumulated;
}

void TMetricsState::WriteLine(const TString& name, const std::vector<TString>& values) {
  if (mDataDir.IsEmpty()) return;
  const std::string line = FormatMetricsLine(name, MetricsWallClockNow(), GetTotalTime(), values);
  // Opened for appending, written in one piece, closed (without stdio's
  // buffer, which would ask the file's size and place first).
  const int fd = open(mMetricsPath.CStr(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  size_t written = 0;
  // write may take only part of the line, so the loop writes the rest, retries after an
  // interrupted call and gives up on any other error or a zero count.
  while (written < line.size()) {
    const ssize_t count = write(fd, line.data() + written, line.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    written += size_t(count);
  }
  close(fd);
}

void TMetricsState::WriteComputerSpecs() {
  if (mDataDir.IsEmpty()) return;
  // Order matters: "specs" is read only after "getspecs" is written.
  SetGlobalSetting("getspecs", mDataDir);
  const TString specs = GetGlobalSetting("specs", TString(""));
  if (specs.IsEmpty()) return;
  TiXmlDocument document;
  if (!ParseXmlText(document, specs.CStr(), "the machine report")) return;
  const TiXmlElement* root = document.RootElement();
  if (root == nullptr) return;
  std::vector<TString> names;
  std::vector<TString> texts;
  for (const TiXmlElement* element = root->FirstChildElement(); element != nullptr;
       element = element->NextSiblingElement()) {
    names.emplace_back(element->Value());
    // An element without text still gives an empty field, so the two lines keep the same columns.
    texts.emplace_back(element->GetText() != nullptr ? element->GetText() : "");
  }
  WriteLine("ComputerSpecFields", names);
  WriteLine("ComputerSpecs", texts);
}

}  // namespace TL50
