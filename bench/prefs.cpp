// Preferences database: a cached read of the current user, a batch of
// writes with one commit, and the frame loop's commit beside another
// program reading the file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/file/asset_map.h"
#include "core/file/folders.h"
#include "core/prefs/prefs_db.h"
#include "core/settings/global_settings.h"

namespace {

using namespace TL50;

// One user folder in /tmp for the whole run.
class BenchFolder {
 public:
  BenchFolder() {
    char pattern[] = "/tmp/trellis_prefs_bench_XXXXXX";
    if (mkdtemp(pattern) != nullptr) mPath = pattern;
    SetDataFolders(mPath.c_str(), "", "");
    SetGlobalSetting("encryptionkey", "QmVuY2hLZXk=");
    SetGlobalSetting("installkey", "/opt/games/bench");
  }
  ~BenchFolder() {
    ClearAssetMap();
    std::filesystem::remove_all(mPath);
  }

  std::string DatabasePath() const { return (mPath / "prefsdb.dat").string(); }

 private:
  std::filesystem::path mPath;
};

BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

void BM_GetCachedCurrentUserValue(benchmark::State& state) {
  Folder();
  TPrefsDB db(true);
  db.SetValue("name", "Player One", 0, false);
  db.SetCurrentUser(0);
  const TString key("name");
  const TString fallback("");
  db.GetValue(key, fallback, TPrefsDB::kCurrentUser);  // fills the cache
  for (auto _ : state) {
    benchmark::DoNotOptimize(db.GetValue(key, fallback, TPrefsDB::kCurrentUser));
  }
}
BENCHMARK(BM_GetCachedCurrentUserValue);

void BM_ThousandSetValuesAndOneCommit(benchmark::State& state) {
  Folder();
  TPrefsDB db(true);
  db.SetCurrentUser(0);
  std::vector<TString> keys;
  for (int i = 0; i < 1000; ++i) keys.push_back(TString::Format("location%d.object%d.state", i / 20, i % 20));
  int round = 0;
  for (auto _ : state) {
    const TString value = TString::Format("%d", ++round);
    for (const TString& key : keys) db.SetValue(key, value, TPrefsDB::kCurrentUser, false);
    db.Commit();
  }
}
BENCHMARK(BM_ThousandSetValuesAndOneCommit)->Unit(benchmark::kMillisecond);

// Another program reading the preferences file while the game plays: none
// (0), one holding a read transaction throughout, as a backup tool or a
// database browser does (1), or a thread of short read transactions back to
// back on one connection that waits up to 5 s for the file (2). Frames 16 ms
// apart for 8 s, each changing a value without a commit and running the
// frame loop's deferred commit on the real clock; the figures are the
// longest of those calls, and the longest of those that wrote nothing (the
// file's change counter stayed): a write's own flushes to the disk apart.
void BM_FrameLoopCommitBesideAReader(benchmark::State& state) {
  const std::string path = Folder().DatabasePath();
  const int64_t reader = state.range(0);
  constexpr auto kFrame = std::chrono::milliseconds(16);
  constexpr auto kRun = std::chrono::seconds(8);
  for (auto _ : state) {
    std::filesystem::remove(path);
    TPrefsDB db(true);
    db.SetValue("name", "Player One", 0, true);
    db.SetCurrentUser(0);
    db.Commit();

    sqlite3* holder = nullptr;
    std::atomic<bool> stop{false};
    std::thread readerThread;
    if (reader == 1) {
      sqlite3_open(path.c_str(), &holder);
      sqlite3_exec(holder, "BEGIN; SELECT count(*) FROM user_value", nullptr, nullptr, nullptr);
    } else if (reader == 2) {
      readerThread = std::thread([&stop, &path] {
        sqlite3* connection = nullptr;
        sqlite3_open(path.c_str(), &connection);
        sqlite3_busy_timeout(connection, 5000);
        while (!stop) {
          if (sqlite3_exec(connection, "BEGIN; SELECT count(*) FROM user_value; COMMIT", nullptr, nullptr,
                           nullptr) != SQLITE_OK) {
            sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
          }
        }
        sqlite3_close(connection);
      });
    }

    // The database header's change counter: bytes 24-27 of the file.
    std::ifstream file(path, std::ios::binary);
    const auto changeCounter = [&file] {
      char bytes[4] = {};
      file.seekg(24);
      file.read(bytes, 4);
      file.clear();
      return std::string(bytes, 4);
    };

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::duration longest{};
    Clock::duration longestWithoutWrite{};
    int frames = 0;
    int writes = 0;
    for (Clock::time_point frame = start; frame - start < kRun; frame += kFrame, ++frames) {
      std::this_thread::sleep_until(frame);
      const std::string counter = changeCounter();
      const Clock::time_point before = Clock::now();
      db.SetInt("frame", frames, TPrefsDB::kCurrentUser, false);
      db.CommitWhenDue(uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(before - start).count()));
      const Clock::duration length = Clock::now() - before;
      longest = std::max(longest, length);
      if (changeCounter() == counter) {
        longestWithoutWrite = std::max(longestWithoutWrite, length);
      } else {
        ++writes;
      }
    }
    stop = true;
    if (readerThread.joinable()) readerThread.join();
    sqlite3_close(holder);  // ends its transaction
    const auto ms = [](Clock::duration length) { return std::chrono::duration<double, std::milli>(length).count(); };
    state.counters["longest_ms"] = ms(longest);
    state.counters["longest_no_write_ms"] = ms(longestWithoutWrite);
    state.counters["writes"] = writes;
  }
}
BENCHMARK(BM_FrameLoopCommitBesideAReader)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
