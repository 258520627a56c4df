#include <gtest/gtest.h>

#include "tests/core/asset/asset_test_support.h"

namespace TL50 {
namespace {

// A model container holding one object, "<door".
class TFakeContainer : public TFakeAsset {
 public:
  TAssetHandle FindObject(const TString& objectName) override {
    return objectName == "<door" ? door : TAssetHandle();
  }
  TAssetHandle door = std::make_shared<TFakeAsset>();
};

class LoadByNameTest : public AssetTest {
 protected:
  void SetUp() override {
    AssetTest::SetUp();
    for (const char* name : {"images/a.xml", "images/a.png", "images/b.png", "images/c.png", "data/thing.mesh",
                             "misc/readme", "models/room.p3d", "sfx/click.ogg"}) {
      RegisterMemoryFile(name, kBytes, 1);
    }
    for (const char* extension : {"xml", "png", "ogg"}) {
      Register(extension, [this, extension](const TString& file) -> TAssetHandle {
        mMade.push_back(TString(extension).Concat(" ").Concat(file).CStr());
        return std::make_shared<TFakeAsset>();
      });
    }
    Register("p3d", [this](const TString& file) -> TAssetHandle {
      mMade.push_back(TString("p3d ").Concat(file).CStr());
      mContainer = std::make_shared<TFakeContainer>();
      return mContainer;
    });
  }

  static constexpr char kBytes[] = "x";
  std::vector<std::string> mMade;  // "<extension> <file name given>"
  std::shared_ptr<TFakeContainer> mContainer;
};

TEST_F(LoadByNameTest, ExtensionSearchAndDispatch) {
  const char* kMissing = "Failed to find assetName";
  enum Answer { kNothing, kAsset, kDoor, kContainer };
  struct Case {
    const char* name;
    bool quiet;
    const char* made;  // what the creator was given; "" for no creator call
    Answer answer;
    int logLines;
  } cases[] = {
      {"images/a", false, "xml images/a.xml", kAsset, 0},  // ".xml" is tried before ".png"
      {"images/b?slow", false, "png images/b.png?slow", kAsset, 0},
      {"images/b.png", false, "png images/b.png", kAsset, 0},
      {"sfx/click", false, "ogg sfx/click.ogg", kAsset, 0},
      {"data/thing", false, "", kNothing, 0},    // found, but ".mesh" has no kind
      {"misc/readme", false, "", kNothing, 0},   // no extension at all
      {"images/C.PNG", false, "", kNothing, 0},  // found without case, "PNG" is no kind
      {"missing/x", false, "", kNothing, 1},
      {"missing/x", true, "", kNothing, 0},
      {"models/room.p3d<door?x", false, "p3d models/room.p3d?x", kDoor, 0},
      {"models/room.p3d<window", false, "p3d models/room.p3d", kNothing, 0},
      {"models/room.p3d?x<door", false, "p3d models/room.p3d?x<door", kContainer, 0},
  };
  for (const Case& c : cases) {
    mMade.clear();
    mContainer.reset();
    const int linesBefore = LogLines(kMissing);
    TAssetManager manager;  // a fresh cache for each case
    TAssetHandle got = manager.LoadAsset(c.name, false, c.quiet);
    EXPECT_EQ(mMade, c.made[0] ? std::vector<std::string>{c.made} : std::vector<std::string>{}) << c.name;
    switch (c.answer) {
      case kNothing: EXPECT_EQ(got, nullptr) << c.name; break;
      case kAsset: EXPECT_NE(got, nullptr) << c.name; break;
      case kDoor: ASSERT_NE(mContainer, nullptr); EXPECT_EQ(got, mContainer->door) << c.name; break;
      case kContainer: EXPECT_EQ(got, mContainer) << c.name; break;
    }
    EXPECT_EQ(LogLines(kMissing) - linesBefore, c.logLines) << c.name;
  }
  EXPECT_EQ(LogLines("TAssetManager::LoadAsset: Failed to find assetName missing/x with any standard extension "
                     "(jpg/jp2/png/anm/xml/ogg/mod/p3d/dae)"),
            1);
}

TEST_F(LoadByNameTest, CacheHitsAnswerLikeTheFirstLoad) {
  TAssetHandle first = mManager.LoadAsset("models/room.p3d<door", true, false);
  ASSERT_NE(mContainer, nullptr);
  EXPECT_EQ(first, mContainer->door);
  EXPECT_EQ(mContainer->GetLoadState(), kAssetLoaded);  // loaded now, through the loader
  // The same "<" name again answers the object, not the container.
  EXPECT_EQ(mManager.LoadAsset("models/room.p3d<door", false, false), mContainer->door);
  // Short names of the first request answer the container itself.
  EXPECT_EQ(mManager.LoadAsset("models/room", false, false), mContainer);
  EXPECT_EQ(mMade.size(), 1u);

  // A name whose asset has gone is made again and its entry overwritten.
  TAssetHandle image = mManager.LoadAsset("images/b", false, false);
  EXPECT_EQ(mManager.LoadAsset("images/b", false, false), image);
  image.reset();
  EXPECT_NE(mManager.LoadAsset("images/b", false, false), nullptr);
  EXPECT_EQ(mMade.size(), 3u);
}

}  // namespace
}  // namespace TL50
