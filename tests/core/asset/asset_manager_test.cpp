/*
 * Checks the process's asset manager and an asset map using fake assets from the shared fixture.
 * It covers lookups under shortened names, the cache's weak hold, release and restore reaching a
 * live entry, and re-registering a dead name. The map part loads one-byte memory files through
 * per-extension creators and checks slash handling, the quiet flag and the sound-kind filter.
 */
#include <gtest/gtest.h>

#include "core/asset/asset_set.h"
#include "tests/core/asset/asset_test_support.h"

namespace TL50 {
namespace {

class TCountingAsset : public TFakeAsset {
 public:
  void Release() override { ++released; }
  void Restore() override { ++restored; }
  int released = 0;
  int restored = 0;
};

using AssetManagerTest = AssetTest;

TEST_F(AssetManagerTest, ShortNamesAndTheWeakCache) {
  // Each case lists lookups that must answer the added asset and lookups that must not: a name
  // with options is also found without them and without its extension, but a bare trailing "?" is
  // not.
  struct Case {
    const char* name;
    std::vector<const char*> filled;
    std::vector<const char*> notFilled;
  } cases[] = {
      {"fonts/big.mvec?x", {"fonts/big.mvec?x", "fonts/big.mvec", "fonts/big"}, {"fonts/big.mvec?"}},
      {"anim[2]?x", {"anim[2]?x", "anim[2]"}, {"anim[2"}},
      {"plain", {"plain"}, {""}},
  };
  for (const Case& c : cases) {
    auto asset = std::make_shared<TFakeAsset>();
    mManager.AddAsset(c.name, asset, true);
    for (const char* name : c.filled) EXPECT_EQ(mManager.FindAsset(name), asset) << c.name << " -> " << name;
    for (const char* name : c.notFilled) EXPECT_EQ(mManager.FindAsset(name), nullptr) << c.name << " -> " << name;
    // The cache keeps nothing alive: after the last handle every name is empty.
    TAssetWeakHandle weak = asset;
    // Drops the only strong handle, so expiry here proves the manager kept just a weak reference.
    asset.reset();
    EXPECT_TRUE(weak.expired()) << c.name;
    for (const char* name : c.filled) EXPECT_EQ(mManager.FindAsset(name), nullptr) << c.name << " -> " << name;
  }
}

TEST_F(AssetManagerTest, ReleaseAndRestoreReachLiveAssets) {
  auto live = std::make_shared<TCountingAsset>();
  mManager.AddAsset("live", live);
  // This asset has no other owner, so it is gone before RestoreAll; only the live asset's counters
  // are checked.
  mManager.AddAsset("gone", std::make_shared<TCountingAsset>());
  mManager.RestoreAll();
  mManager.ReleaseAll();
  EXPECT_EQ(live->restored, 1);
  EXPECT_EQ(live->released, 1);
  // A name whose asset went (its entry pruned) takes a new registration.
  auto again = std::make_shared<TCountingAsset>();
  mManager.AddAsset("gone", again);
  EXPECT_EQ(mManager.FindAsset("gone"), again);
  // Holding nothing starts no loader thread.
  mManager.HoldAsset(nullptr);
  EXPECT_EQ(mManager.GetLoader(), nullptr);
}

// An asset map entry of a sound kind, and of another kind.
class TFakeSound : public TFakeAsset {
 public:
  // Each class's id is the address of its own static function; IsKindOf falls back to the base, so
  // a sound also counts as a fake asset.
  static const void* GetClassId() { return reinterpret_cast<const void*>(&TFakeSound::GetClassId); }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TFakeAsset::IsKindOf(classId);
  }
};

TEST_F(AssetManagerTest, AssetMapStoresWithForwardSlashesAndFindsSounds) {
  static const char kBytes[] = "x";
  RegisterMemoryFile("sfx/click.ogg", kBytes, 1);
  RegisterMemoryFile("images/a.png", kBytes, 1);
  Register("ogg", [](const TString&) -> TAssetHandle { return std::make_shared<TFakeSound>(); });
  Register("png", [](const TString&) -> TAssetHandle { return std::make_shared<TFakeAsset>(); });

  TAssetMap map;
  const char* const names[] = {"sfx\\click.ogg", "images/a.png", nullptr};
  map.AddAssetList(names);
  // With the third argument true a failed load logs nothing; the next call, with false, logs
  // exactly one line naming it.
  map.AddAsset("missing", nullptr, true);
  EXPECT_EQ(LogLines("TAssetMap::AddAsset: Error loading"), 0);
  map.AddAsset("missing", nullptr, false);
  EXPECT_EQ(LogLines("TAssetMap::AddAsset: Error loading missing"), 1);

  EXPECT_NE(map.GetSound<TFakeSound>("sfx/click.ogg"), nullptr);
  EXPECT_NE(map.GetSound<TFakeSound>("sfx\\click.ogg"), nullptr);
  // The png entry exists but is not of the sound kind: GetSound answers null and, unlike an
  // unknown name, logs nothing.
  EXPECT_EQ(map.GetSound<TFakeSound>("images/a.png"), nullptr);
  EXPECT_EQ(LogLines("Sound asset not found"), 0);
  EXPECT_EQ(map.GetSound<TFakeSound>("sfx/other.ogg"), nullptr);
  EXPECT_EQ(LogLines("Sound asset not found: sfx/other.ogg"), 1);
}

}  // namespace
}  // namespace TL50
