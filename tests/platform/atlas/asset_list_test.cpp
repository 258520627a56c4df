// Asset lists: the sets a list collects (masks, exclusions, flags, nested
// atlas groups), requests and atlases at the start, progress by file bytes,
// and lists that fail.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/asset/asset_kinds.h"
#include "core/assetlist/asset_loader.h"
#include "tests/platform/atlas/atlas_test_support.h"

namespace TL50 {
namespace {

// An asset whose load state only the test changes.
class TGateAsset : public TAsset {};

// The fixture maps the "bin" extension to TGateAsset, so .bin files listed by a script become
// assets whose load state the test sets by hand. TearDown clears that creator before the base
// TearDown runs, reversing SetUp's order.
class AssetListTest : public AtlasTestBed {
 protected:
  void SetUp() override {
    AtlasTestBed::SetUp();
    // The creator ignores the name it is given and returns a new TGateAsset on each call.
    RegisterAssetCreator("bin", [](const TString&) -> TAssetHandle { return std::make_shared<TGateAsset>(); });
  }
  void TearDown() override {
    RegisterAssetCreator("bin", nullptr);
    AtlasTestBed::TearDown();
  }

  // Converting to std::string lets EXPECT_EQ compare against braced literal sets and print
  // readable values when a check fails.
  static std::set<std::string> Strings(const std::set<TString>& names) {
    std::set<std::string> out;
    for (const TString& name : names) out.insert(name.CStr());
    return out;
  }
};

TEST_F(AssetListTest, AListCollectsExactSetsAndBuildsOneAtlasPerOuterGroup) {
  WriteImage("images/other.png", 8, 8, 1);
  WriteImage("images/big/x.png", 8, 8, 2);
  WriteImage("images/big/y.png", 8, 8, 3);
  WriteImage("images/ui/a.png", 12, 10, 4);
  WriteImage("images/ui/b.png", 10, 12, 5);
  WriteImage("fx/fire_01.png", 4, 4, 6);
  WriteImage("fx/spark.png", 6, 6, 7);
  mTree.Write("assets/fx/fire.xml", "<animation/>");
  mTree.Write("assets/lists/screen.lua", R"lua(
    SetFlags("images/ui/", "norotate")
    SetFlags("IMAGES/", "never")          -- names are lower case: never matches
    Add("images/other.png")
    Screen = {
      "images/*",
      "-images/big*",
      AsAtlas { name = "ui", "fx/*", AsAtlas { name = "inner", "images/ui/a*" } },
      AsAtlas { "images/ui/b.png" },
    }
  )lua");
  // The asset map is built after every file is written, so the script's masks can see all of them.
  BuildAssetMap();

  TAssetLoader loader;
  // "Screen" is the table the script leaves behind, and the loader collects its entries.
  ASSERT_TRUE(loader.SetupLoaderScript("lists/screen.lua", "Screen"));
  // Exclusions compare plain names: entries stored with options stay.
  loader.AddFiles("images/ui/a.png", true, false);
  loader.AddFiles("images/other.png", false, false);  // added twice, kept once

  const TAssetLoaderData& data = loader.GetData();
  // Pending names carry the options set by SetFlags("images/ui/"). The upper-case "IMAGES/" prefix
  // matches nothing, so no "never" flag appears anywhere.
  EXPECT_EQ(Strings(data.pending),
            (std::set<std::string>{"images/other.png", "images/ui/a.png?norotate", "images/ui/b.png?norotate"}));
  // The inner AsAtlas adds no atlas of its own, so there is one atlas for each outer group. The
  // named "ui" group comes first.
  ASSERT_EQ(data.atlases.size(), 2u);
  EXPECT_EQ(mAssets->FindAsset("ui"), data.atlases[0]);
  // The depth is back to zero once every AsAtlas block in the script has closed.
  EXPECT_EQ(data.atlasDepth, 0);

  // Start turns the pending names into requests, which leaves the pending set empty.
  loader.Start();
  EXPECT_TRUE(data.pending.empty());
  for (const TTextureAtlasHandle& atlas : data.atlases) WaitForBuild(atlas);
  // The nested group went into the outer atlas; the animation's frame was
  // dropped, the animation itself is no image.
  std::set<std::string> packed;
  for (const TProxyTextureHandle& proxy : data.atlases[0]->GetProxies()) packed.insert(proxy->GetFileName().CStr());
  EXPECT_EQ(packed, (std::set<std::string>{"fx/spark.png?proxyload,slow",
                                           "images/ui/a.png?norotate,proxyload,slow"}));
  ASSERT_EQ(data.atlases[1]->GetProxies().size(), 1u);
  EXPECT_EQ(data.atlases[1]->GetProxies()[0]->GetFileName(), TString("images/ui/b.png?norotate,proxyload,slow"));
  // PollUntil runs the main-thread uploads between checks, and progress only reaches 1 after they
  // have run.
  EXPECT_TRUE(PollUntil([&] { return loader.LoadProgress() == 1.0f; }, [&] { mAssets->RunMainThreadUploads(); }));
}

// The total is 7000 + 3 × 1000 = 10000 bytes. Loading large.bin alone gives 7000/10000 = 0.7, and
// the failed s1.bin adds 1000 to reach 0.8.
TEST_F(AssetListTest, ProgressIsWeightedByFileBytes) {
  mTree.Write("assets/data/large.bin", std::string(7000, 'L'));
  for (const char* small : {"assets/data/s1.bin", "assets/data/s2.bin", "assets/data/s3.bin"}) {
    mTree.Write(small, std::string(1000, 's'));
  }
  mTree.Write("assets/lists/data.lua", "Data = { \"data/*\" }");
  BuildAssetMap();
  TAssetLoader loader;
  ASSERT_TRUE(loader.SetupLoaderScript("lists/data.lua", "Data"));
  loader.Start();
  const TAssetLoaderData& data = loader.GetData();
  ASSERT_EQ(data.requested.size(), 4u);
  // The total is the sum of the requested files' byte sizes, not a count of files.
  EXPECT_EQ(data.total, 10000);
  EXPECT_EQ(loader.LoadProgress(), 0.0f);
  mAssets->FindAsset("data/large.bin")->SetLoadState(kAssetLoaded);
  EXPECT_FLOAT_EQ(loader.LoadProgress(), 0.7f);
  mAssets->FindAsset("data/s1.bin")->SetLoadState(kAssetLoadFailed);  // failed counts as finished
  EXPECT_FLOAT_EQ(loader.LoadProgress(), 0.8f);
  mAssets->FindAsset("data/s2.bin")->SetLoadState(kAssetLoaded);
  mAssets->FindAsset("data/s3.bin")->SetLoadState(kAssetLoaded);
  EXPECT_EQ(loader.LoadProgress(), 1.0f);
}

// The script calls Start() itself and the test calls it again. The atlas must be counted once, so
// total equals a single atlasSizes entry rather than twice that value.
TEST_F(AssetListTest, AListThatStartsItselfCountsItsAtlasOnce) {
  WriteImage("images/a.png", 8, 8, 1);
  mTree.Write("assets/lists/self.lua", "Load { AsAtlas { \"images/a.png\" } }\nStart()");
  BuildAssetMap();
  TAssetLoader loader;
  // An empty table name means nothing is collected from a table; the script's own Load and Start
  // calls make the requests.
  ASSERT_TRUE(loader.SetupLoaderScript("lists/self.lua", ""));
  loader.Start();  // the window script starts it again
  // at(0) throws if no atlas size was recorded, which fails the test instead of reading out of
  // range.
  const int32_t size = loader.GetData().atlasSizes.at(0);
  EXPECT_GT(size, 0);
  EXPECT_EQ(loader.GetData().total, size);
  WaitForBuild(loader.GetData().atlases.at(0));
  EXPECT_EQ(loader.LoadProgress(), 1.0f);
}

// The script adds two files and then raises an error. Setup reports failure, yet the files added
// before the error are still requested. readme.txt has no asset kind, so only a.png is requested,
// and the failure is logged exactly once.
TEST_F(AssetListTest, BrokenListsAndUnknownFilesLoadWhatTheyCan) {
  WriteImage("images/a.png", 8, 8, 1);
  mTree.Write("assets/data/readme.txt", "no asset kind");
  mTree.Write("assets/lists/broken.lua", "Add(\"images/a.png\")\nAdd(\"data/readme.txt\")\nerror(\"boom\")\n");
  mTree.Write("assets/lists/notable.lua", "Something = 1");
  BuildAssetMap();

  TAssetLoader loader;
  EXPECT_FALSE(loader.SetupLoaderScript("lists/broken.lua", ""));
  loader.Start();
  EXPECT_EQ(loader.GetData().requested.size(), 1u);
  EXPECT_EQ(mTree.CountLogLines("TAssetLoader Failed to load data/readme.txt"), 1);

  TAssetLoader missing;
  EXPECT_FALSE(missing.SetupLoaderScript("lists/none.lua", "Screen"));
  TAssetLoader noTable;
  // Something exists but holds a number, not a table, so setup fails in the same way as a missing
  // script.
  EXPECT_FALSE(noTable.SetupLoaderScript("lists/notable.lua", "Something"));
  // Nothing to load: finished at once.
  noTable.Start();
  EXPECT_EQ(noTable.LoadProgress(), 1.0f);
}

TEST(AssetListSetsTest, AnimationsDropTheirFramesFromTheSameSet) {
  std::set<TString> names = {"fx/fire.xml", "fx/fire_01.png", "fx/fire_02.png", "fx/firefly.png", "fx/smoke.png"};
  DropAnimationFrames(names);
  EXPECT_EQ(names, (std::set<TString>{"fx/fire.xml", "fx/smoke.png"}));
}

}  // namespace
}  // namespace TL50
