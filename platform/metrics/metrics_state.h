// The recorder of the play metrics: the last value of every game-state key,
// a timer per key, the play time of this and earlier sessions, and the
// metrics file its lines go to.
//
// Every game-state key doubles as a timer: "0" stops it, a value beginning
// with "restart" starts it again from zero, any other value starts a
// stopped one; "elapsed-time <name>" sets the named timer's milliseconds.
// Times come from the platform timer (GetTaskPlatformTime).
//
// The play time of earlier sessions lives in "time.dat" of the data folder:
// 4 bytes, the milliseconds as an unsigned little-endian integer, replaced
// whole (a temporary file renamed over it). Several copies of the game may
// play on one folder: a save takes the file's lock (file_update_lock.h),
// reads what is stored then and adds this session's time since its own
// last save. Nothing is written without the lock: when another copy keeps
// it past the wait (lock_wait.h) the time stays for the next save.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/base/tstring.h"

namespace TL50 {

class TMetricsState {
 public:
  // Takes the start time.
  TMetricsState();
  // Writes the machine report lines ("ComputerSpecFields" and
  // "ComputerSpecs") when a data folder is known.
  ~TMetricsState();
  TMetricsState(const TMetricsState&) = delete;
  TMetricsState& operator=(const TMetricsState&) = delete;

  // The data folder: the metrics file and "time.dat" live there; the
  // platform is asked to collect the machine report there
  // ("collectspecs").
  void SetDataDir(const TString& folder);
  // The metrics file's name in the data folder ("/metrics.txt" until
  // changed; a "/" is put in front when missing).
  void SetOutputFile(const TString& name);
  const TString& GetDataDir() const { return mDataDir; }
  const TString& GetMetricsPath() const { return mMetricsPath; }
  const TString& GetTimeFilePath() const { return mTimePath; }

  // Reads the earlier sessions' play time; 0 when the file is missing,
  // empty or (logged) not exactly 4 bytes long.
  void LoadTotalTime();
  // Adds this session's play time since the last save to what is stored,
  // and clears the temporaries of saves killed mid-write. False, the time
  // kept for the next save, when the lock was not won or the file could
  // not be written.
  bool SaveTotalTime();
  // Milliseconds of this session not saved yet.
  uint32_t GetUnsavedTime() const;
  // Milliseconds: earlier sessions plus this one so far.
  uint32_t GetTotalTime() const { return GetTotalTimeAt(Now()); }
  uint32_t GetTotalTimeAt(uint32_t now) const { return mEarlierTime + (now - mStartTime); }
  uint32_t GetEarlierTime() const { return mEarlierTime; }

  // The key's last value; empty when none came.
  TString GetValue(const TString& key) const;
  void SetValue(const char* key, const char* value);

  // The platform time of now, for the calls below.
  static uint32_t Now();
  void UpdateTimer(const char* key, const char* value, uint32_t now);
  void UpdateTimer(const char* key, const char* value) { UpdateTimer(key, value, Now()); }
  // The timer's reading in milliseconds now (a running one read at the
  // current platform time); 0 when it does not exist.
  int32_t ReadTimer(const TString& key) const;
  bool HasTimer(const TString& key) const { return mTimers.find(key.CStr()) != mTimers.end(); }

  // Appends one line to the metrics file (opened for appending, written in
  // one piece, closed); a file that cannot be opened loses the line.
  // Nothing without a data folder.
  void WriteLine(const TString& name, const std::vector<TString>& values);

  // Sets "getspecs" (the platform then stores the report in "specs") and
  // writes the names and texts of the report's elements as two lines.
  void WriteComputerSpecs();

 private:
  struct TTimer {
    bool running = false;
    int32_t accumulated = 0;  // ms while stopped; at the last start while running
    uint32_t startedAt = 0;   // platform time of the last start
  };

  static int32_t Elapsed(const TTimer& timer, uint32_t now);

  // Looked up by C text without making a key.
  std::map<std::string, std::string, std::less<>> mValues;
  std::map<std::string, TTimer, std::less<>> mTimers;
  uint32_t mStartTime = 0;
  uint32_t mEarlierTime = 0;
  uint32_t mSavedAt = 0;  // platform time up to which this session's play is in the file
  TString mDataDir;
  TString mFileName;
  TString mMetricsPath;
  TString mTimePath;
};

}  // namespace TL50
