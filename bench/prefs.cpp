// Preferences database: a cached read of the current user, and a batch of
// writes with one commit.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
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

}  // namespace
