// Sounds as assets: names with options, the cache, loading and failures.
#include "core/sound/sound.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/asset/asset_kinds.h"
#include "core/asset/asset_set.h"
#include "core/file/asset_map.h"
#include "core/settings/global_settings.h"
#include "core/sound/mem_data_source.h"
#include "core/sound/sound_volume.h"
#include "tests/core/asset/asset_test_support.h"
#include "tests/core/sound/sound_test_support.h"

namespace TL50 {
namespace {

// The fixture writes three sound fixtures and one text file into the asset tree, then builds the
// asset map. This happens after RegisterSoundAssetKinds, and the map is built only once every file
// exists.
class SoundAssetTest : public AssetTest {
 protected:
  void SetUp() override {
    AssetTest::SetUp();
    RegisterSoundAssetKinds();
    mTree.Write("assets/sfx/tone.ogg", SoundFixtureBytes("sine_mono.ogg"));
    mTree.Write("assets/sfx/chord.ogg", SoundFixtureBytes("chord_stereo.ogg"));
    mTree.Write("assets/sfx/voice.spx", SoundFixtureBytes("tone16_mono.spx"));
    // This is text rather than audio, so no data source can open it;
    // AFileNoSourceCanOpenFailsItsLoad uses it.
    mTree.Write("assets/sfx/broken.ogg", "not a sound");
    BuildAssetMap();
  }
  void TearDown() override {
    // Empty creators replace the "ogg" and "spx" ones from RegisterSoundAssetKinds before the base
    // teardown, so they do not reach later tests.
    RegisterAssetCreator("ogg", TAssetCreator());
    RegisterAssetCreator("spx", TAssetCreator());
    AssetTest::TearDown();
  }

  // From construction to destruction, this registers the Ogg and Speex data-source builders, then
  // sets both back to null.
  TSoundBuildersInstalled builders;
};

TEST_F(SoundAssetTest, NamesCarryGroupAndMemoryOptionsAndCacheByTheFullName) {
  struct {
    const char* name;
    const char* file;  // null: no sound
    int32_t group;
    bool inMemory;
  } cases[] = {
      {"sfx/tone", "sfx/tone.ogg", 0, false},
      {"sfx/tone?group=2", "sfx/tone.ogg", 2, false},
      {"sfx/tone?group=2,inmemory", "sfx/tone.ogg", 2, true},
      {"sfx/tone?inmemory", "sfx/tone.ogg", 0, true},
      {"sfx/tone.ogg?x,group=-3", "sfx/tone.ogg", -3, false},
      {"sfx/voice?group=1", "sfx/voice.spx", 1, false},
      // Without a "?" the words are part of the file name.
      {"sfx/toneinmemory", nullptr, 0, false},
      {"sfx/tone group=2", nullptr, 0, false},
      {"sfx/missing?group=1", nullptr, 0, false},
      {"", nullptr, 0, false},
  };
  // Each name is cached as its own asset, options included, so "sfx/tone" and "sfx/tone?group=2"
  // give two TSound objects over one file.
  std::set<TSound*> distinct;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // True loads at once, so the state is checked straight away; the lookup below passes false and
    // must still return the cached asset.
    TSoundHandle sound = LoadSound(c.name, true);
    ASSERT_EQ(sound != nullptr, c.file != nullptr);
    if (!sound) continue;
    EXPECT_EQ(sound->GetFileName(), TString(c.file));
    EXPECT_EQ(sound->GetGroup(), c.group);
    EXPECT_EQ(sound->IsInMemory(), c.inMemory);
    EXPECT_EQ(sound->GetLoadState(), kAssetLoaded);
    // The same name again is the same asset.
    EXPECT_EQ(LoadSound(c.name, false), sound);
    distinct.insert(sound.get());
  }
  // Six rows name a file and all of their names differ, so there are six assets.
  EXPECT_EQ(distinct.size(), 6u);
  // With inmemory, the short tone is read into a memory source, while without it the tone streams
  // from an Ogg source.
  EXPECT_TRUE(dynamic_cast<TMemDataSource*>(LoadSound("sfx/tone?inmemory", true)->GetDataSource().get()));
  EXPECT_TRUE(dynamic_cast<TOggDataSource*>(LoadSound("sfx/tone", true)->GetDataSource().get()));
  // Ten seconds stay compressed in memory.
  EXPECT_TRUE(dynamic_cast<TOggDataSource*>(LoadSound("sfx/chord?inmemory", true)->GetDataSource().get()));
}

TEST_F(SoundAssetTest, TheAssetManagerLoadsSoundsByExtension) {
  // The name has no extension; it is found as voice.spx, so the Speex-backed sound creator builds
  // it.
  TAssetHandle asset = GetAssetManager()->LoadAsset("sfx/voice?group=4", true, false);
  TSoundHandle sound = CastToSound(asset);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->GetGroup(), 4);
  // 1.5 s is the length of the tone16_mono.spx fixture.
  EXPECT_NEAR(sound->GetLength(), 1.5f, 0.01f);
  EXPECT_STREQ(sound->GetClassName(), "TSound");
  EXPECT_TRUE(sound->IsKindOf(TAsset::GetClassId()));
}

TEST_F(SoundAssetTest, AFileNoSourceCanOpenFailsItsLoad) {
  // The asset is still created but is marked failed, reports length 0 and will not play.
  TSoundHandle sound = LoadSound("sfx/broken", true);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->GetLoadState(), kAssetLoadFailed);
  EXPECT_EQ(sound->GetLength(), 0.0f);
  EXPECT_EQ(sound->Play(), nullptr);
  // Each message is written exactly once: one from the loader and one from the Ogg source.
  EXPECT_EQ(LogLines("TSound Loader: No valid sound file found: sfx/broken.ogg"), 1);
  EXPECT_EQ(LogLines("OGG file could not be opened"), 1);
}

TEST_F(SoundAssetTest, QueuedLoadsFinishOnTheLoaderThread) {
  // False queues the load; PollMainThread waits until the state leaves kAssetNotLoaded, and the
  // test then checks that the load succeeded.
  TSoundHandle sound = LoadSound("sfx/chord?group=1", false);
  ASSERT_TRUE(sound);
  ASSERT_TRUE(PollMainThread([&] { return sound->GetLoadState() != kAssetNotLoaded; }));
  EXPECT_EQ(sound->GetLoadState(), kAssetLoaded);
  EXPECT_NEAR(sound->GetLength(), 10.0f, 0.01f);
}

TEST(SoundVolumeTest, GainsMapLinearlyToAttenuation) {
  // Above zero, attenuation is (gain − 1) × 5000: 0.5 gives -2500, 0.25 gives -3750, 1.5 gives
  // 2500 and 0.0001 gives -4999, while exactly 0 maps to -10000.
  const std::pair<float, int32_t> cases[] = {
      {0.0f, -10000}, {0.5f, -2500}, {1.0f, 0}, {0.0001f, -4999}, {0.25f, -3750}, {1.5f, 2500},
  };
  for (const auto& c : cases) EXPECT_EQ(GainToAttenuation(c.first), c.second) << c.first;
}

}  // namespace
}  // namespace TL50
