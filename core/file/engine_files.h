// The files the engine and the game keep in the user folder, named here
// once: the code that writes each of them takes its name from here, and
// IsEngineFileName tells them apart from a name a script gives (the
// metrics file may be renamed, but never onto one of these).
//
// A file replaced whole leaves temporaries beside it (name + ".XXXXXX",
// atomic_file.h); one that failed its checks is kept as name + ".bad"; a
// shared one is locked through name + ".lock" (file_update_lock.h); the
// preferences database has SQLite's side files (name + "-journal" and the
// like).
//
// Any thread.
#pragma once

#include <cstddef>

namespace TL50 {

// The high scores, medals and accounts.
inline constexpr char kHiscoreFileName[] = "hiscore.dat";
// The preferences database.
inline constexpr char kPrefsFileName[] = "prefsdb.dat";
// The total play time of every session.
inline constexpr char kPlayTimeFileName[] = "time.dat";
// The log; a further copy of the program writes kNumberedLogPrefix, its
// number and kNumberedLogSuffix ("logfile-2.txt") instead.
inline constexpr char kLogFileName[] = "logfile.txt";
inline constexpr char kNumberedLogPrefix[] = "logfile-";
inline constexpr char kNumberedLogSuffix[] = ".txt";
// The settings reply of the game server.
inline constexpr char kPostSettingsFileName[] = "postsettings.xml";
// The diagnostic report of the machine.
inline constexpr char kDiagReportFileName[] = "dxdiag.xml";
// The mini-game settings the game writes for a movie.
inline constexpr char kMiniGameFileName[] = "minigame.xml";
// The single-instance lock files: kInstanceLockPrefix, 16 hexadecimal
// digits, "-" and the slot from slot 2 on, kLockFileSuffix.
inline constexpr char kInstanceLockPrefix[] = "instance-";

// The forms made from a file's name.
inline constexpr char kSetAsideSuffix[] = ".bad";
inline constexpr char kLockFileSuffix[] = ".lock";
inline constexpr char kPrefsJournalSuffix[] = "-journal";
inline constexpr char kPrefsWalSuffix[] = "-wal";
inline constexpr char kPrefsSharedMemorySuffix[] = "-shm";

// The metrics file: the default name, and the one the exit posting reads.
// It is not among the engine's own files: scripts may name it.
inline constexpr char kMetricsFileName[] = "metrics.txt";

// Whether a bare file name is one of the files above (the metrics file
// aside) or a form made from one: the name itself, or the name followed by
// "." or "-" and anything (".bad", ".lock", a temporary, a side file); a
// numbered log; an instance lock.
bool IsEngineFileName(const char* name);

// A file of the user folder as the file layer names it ("user:" and the
// name), made from the bare name at compile time.
template <size_t N>
class TUserFileName {
 public:
  constexpr explicit TUserFileName(const char (&name)[N]) : mText() {
    constexpr char kPrefix[] = "user:";
    for (size_t i = 0; i + 1 < sizeof(kPrefix); ++i) mText[i] = kPrefix[i];
    for (size_t i = 0; i < N; ++i) mText[sizeof(kPrefix) - 1 + i] = name[i];
  }
  constexpr const char* CStr() const { return mText; }

 private:
  char mText[N + 5];
};

inline constexpr TUserFileName kHiscoreUserFile(kHiscoreFileName);
inline constexpr TUserFileName kPrefsUserFile(kPrefsFileName);
inline constexpr TUserFileName kPostSettingsUserFile(kPostSettingsFileName);
inline constexpr TUserFileName kDiagReportUserFile(kDiagReportFileName);
inline constexpr TUserFileName kMiniGameUserFile(kMiniGameFileName);
inline constexpr TUserFileName kMetricsUserFile(kMetricsFileName);

}  // namespace TL50
