// Texture atlases on the recording device: page sizes, pixels straight and
// turned, proxies under the images' names, progress, device reset, stop
// requests and images no page can hold.
#include <gtest/gtest.h>

#include "core/asset/asset_options.h"
#include "core/asset/kind_cast.h"
#include "core/asset/loader.h"
#include "core/base/typed_format.h"
#include "core/texture/animated_texture.h"
#include "tests/platform/atlas/atlas_test_support.h"

namespace TL50 {
namespace {

using TextureAtlasTest = AtlasTestBed;

// The helper adds the images but never starts the build, so each test chooses between
// StartBuild(false), StartBuild(true) and Load. With the default empty name, the atlas is cached
// under its address, as the next test shows.
TTextureAtlasHandle BuildAtlas(const std::vector<const char*>& names, const TString& atlasName = TString()) {
  TTextureAtlasHandle atlas = TTextureAtlas::Create(atlasName);
  for (const char* name : names) atlas->AddAtlasImage(name);
  return atlas;
}

// An unnamed atlas is found under "atlas:" followed by its object address in hex, while a named
// atlas is found under its name.
TEST_F(TextureAtlasTest, AnUnnamedAtlasIsCachedUnderItsAddressUntilDestroyed) {
  TTextureAtlasHandle atlas = TTextureAtlas::Create("");
  const TString name = TypedFormat("atlas:%x", reinterpret_cast<uintptr_t>(atlas.get()));
  EXPECT_EQ(mAssets->FindAsset(name), atlas);
  TTextureAtlasHandle named = TTextureAtlas::Create("ui");
  EXPECT_EQ(mAssets->FindAsset("ui"), named);
}

TEST_F(TextureAtlasTest, OneImageFillsAPageSizedToItAndDrawsFromThere) {
  WriteImage("images/square.png", 100, 100, 1);
  BuildAssetMap();
  TTextureAtlasHandle atlas = BuildAtlas({"images/square.png"});
  // Progress stays at 0 until a build has been started and finished.
  EXPECT_EQ(atlas->GetProgress(), 0.0f);
  // StartBuild(false) leaves the build to the loader thread, so WaitForBuild polls until the
  // atlas's load state changes. The tests that pass true assert the loaded state straight after
  // the call.
  atlas->StartBuild(false);
  WaitForBuild(atlas);
  EXPECT_EQ(atlas->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(atlas->GetProgress(), 1.0f);
  atlas->StartBuild(false);  // a second start does nothing
  EXPECT_EQ(atlas->GetProgress(), 1.0f);

  const std::vector<TSurfaceTextureHandle> pages = atlas->GetPages();
  ASSERT_EQ(pages.size(), 1u);
  // A single 100 × 100 image yields one 128 × 105 page.
  EXPECT_EQ(pages[0]->GetWidth(), 128);
  EXPECT_EQ(pages[0]->GetHeight(), 105);

  // The proxy is cached under the name with the atlas options and under the
  // plain name.
  TTextureHandle proxy = FindTexture("images/square.png?proxyload,slow");
  // The same proxy object is cached both under the options name and under the plain name.
  ASSERT_NE(KindCast<TProxyTexture>(proxy), nullptr);
  EXPECT_EQ(FindTexture("images/square.png"), proxy);
  EXPECT_EQ(KindCast<TProxyTexture>(proxy)->GetSourceTexture(), pages[0]);
  EXPECT_FALSE(proxy->IsRotated());
  EXPECT_EQ(proxy->GetWidth(), 100);
  // An unrotated image is copied at the page origin without change, so page pixel (x, y) equals
  // source pixel (x, y).
  for (auto [x, y] : {std::pair{0, 0}, {99, 0}, {42, 77}, {99, 99}}) {
    EXPECT_EQ(LockedPixel(pages[0], x, y), NumberedPixel(1, x, y)) << x << "," << y;
  }
  EXPECT_EQ(LockedPixel(pages[0], 100, 0), 0u) << "the page is cleared around the image";
}

// A 20 × 30 image is stored turned, and its page rectangle is 30 wide and 20 tall. Source pixel
// (x, y) lands at page (y, 19 − x): source (0, 0) goes to page (0, 19), and source (19, 29) goes
// to page (29, 0).
TEST_F(TextureAtlasTest, ATallImageIsStoredTurnedCounterClockwise) {
  WriteImage("images/tall.png", 20, 30, 2);
  BuildAssetMap();
  TTextureAtlasHandle atlas = BuildAtlas({"images/tall.png"});
  atlas->StartBuild(true);
  ASSERT_EQ(atlas->GetLoadState(), kAssetLoaded);
  std::shared_ptr<TProxyTexture> proxy = KindCast<TProxyTexture>(FindTexture("images/tall.png"));
  ASSERT_NE(proxy, nullptr);
  EXPECT_TRUE(proxy->IsRotated());
  EXPECT_EQ(proxy->GetWidth(), 20);
  EXPECT_EQ(proxy->GetHeight(), 30);
  const TRect& r = proxy->GetPageRect();
  EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 30 && r.bottom == 20);
  // Source row i is page column i, read from the bottom up.
  const TTextureHandle page = proxy->GetSourceTexture();
  for (auto [x, y] : {std::pair{0, 0}, {19, 0}, {0, 29}, {7, 13}, {19, 29}}) {
    EXPECT_EQ(LockedPixel(page, y, 19 - x), NumberedPixel(2, x, y)) << x << "," << y;
  }
}

TEST_F(TextureAtlasTest, NoRotateImagesStayUpright) {
  WriteImage("images/tall.png", 20, 30, 2);
  BuildAssetMap();
  // The "?norotate" option keeps the tall image upright, so pixel (7, 13) stays at (7, 13) on the
  // page.
  TTextureAtlasHandle atlas = BuildAtlas({"images/tall.png?norotate"});
  atlas->StartBuild(true);
  std::shared_ptr<TProxyTexture> proxy = KindCast<TProxyTexture>(FindTexture("images/tall.png"));
  ASSERT_NE(proxy, nullptr);
  EXPECT_FALSE(proxy->IsRotated());
  EXPECT_TRUE(proxy->IsNoRotate());
  EXPECT_EQ(LockedPixel(proxy->GetSourceTexture(), 7, 13), NumberedPixel(2, 7, 13));
}

// The 40 images range from 10 to 59 pixels wide and 8 to 47 tall. For example, i = 7 gives 10 + 49
// = 59 by 8 + 91 % 40 = 19. Each image's last pixel is checked where it was stored, so a later
// copy overwriting it would fail.
TEST_F(TextureAtlasTest, ManyImagesSharePagesWithoutOverlapping) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    names.push_back(TypedFormat("images/n%d.png", i).CStr());
    WriteImage(names.back(), 10 + (i * 7) % 50, 8 + (i * 13) % 40, uint32_t(i + 10));
  }
  BuildAssetMap();
  TTextureAtlasHandle atlas = TTextureAtlas::Create("many");
  for (const std::string& name : names) atlas->AddAtlasImage(name.c_str());
  atlas->StartBuild(true);
  ASSERT_EQ(atlas->GetProxies().size(), names.size());
  for (int i = 0; i < 40; ++i) {
    std::shared_ptr<TProxyTexture> proxy = KindCast<TProxyTexture>(FindTexture(names[size_t(i)].c_str()));
    ASSERT_NE(proxy, nullptr) << names[size_t(i)];
    const TRect& r = proxy->GetPageRect();
    // The image's last pixel, wherever and however it was stored.
    const int32_t w = proxy->GetWidth() - 1;
    const int32_t h = proxy->GetHeight() - 1;
    // For a turned image, source (w, h) maps to page column h and row width − 1 − w, which is 0.
    // That places the last pixel at (left + h, top).
    const uint32_t stored = proxy->IsRotated() ? LockedPixel(proxy->GetSourceTexture(), r.left + h, r.top)
                                               : LockedPixel(proxy->GetSourceTexture(), r.left + w, r.top + h);
    EXPECT_EQ(stored, NumberedPixel(uint32_t(i + 10), w, h)) << names[size_t(i)];
  }
}

// Four frames of a 40 x 10 sheet; the third repeats the first.
const char kFireAnimation[] =
    "<seq><img name='fire.png' w='40' h='10'/><framelist>"
    "<frame x='0' w='10' h='10'/><frame x='10' w='10' h='10'/><frame x='0' w='10' h='10'/>"
    "<frame x='20' w='20' h='10'/></framelist></seq>";

// The atlas holds five proxies: four frame proxies plus a.png. The fire.png sheet gets no proxy of
// its own, and each frame is cached under "fx/fire.xml[i]".
TEST_F(TextureAtlasTest, AnimationsTakeTheirFramesFromThePages) {
  WriteImage("fx/fire.png", 40, 10, 8);
  mTree.Write("assets/fx/fire.xml", kFireAnimation);
  WriteImage("images/a.png", 12, 12, 9);
  BuildAssetMap();
  TTextureAtlasHandle atlas = BuildAtlas({"fx/fire.xml", "images/a.png"});
  atlas->StartBuild(true);
  ASSERT_EQ(atlas->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(atlas->GetProgress(), 1.0f);
  EXPECT_EQ(atlas->GetProxies().size(), 5u);

  TAnimatedTextureHandle fire = FindAnimatedTexture("fx/fire.xml?alpha,keepsurface,proxyload,slow");
  ASSERT_NE(fire, nullptr);
  const std::vector<TTextureHandle>& frames = fire->GetData().frameTextures;
  ASSERT_EQ(frames.size(), 4u);
  std::vector<std::shared_ptr<TProxyTexture>> proxies;
  for (int i = 0; i < 4; ++i) {
    proxies.push_back(KindCast<TProxyTexture>(frames[size_t(i)]));
    ASSERT_NE(proxies.back(), nullptr) << i;
    EXPECT_EQ(proxies.back(), FindTexture(TypedFormat("fx/fire.xml[%d]", i))) << i;
    EXPECT_EQ(atlas->GetPages()[0], proxies.back()->GetSourceTexture()) << i;
  }
  // The repeated frame was copied once: both names show the same rectangle.
  const TRect& first = proxies[0]->GetPageRect();
  const TRect& repeat = proxies[2]->GetPageRect();
  EXPECT_TRUE(first.left == repeat.left && first.top == repeat.top && first.right == repeat.right);
  // The key left + 100 × top tells apart the positions of frames 0 and 1, which are distinct 10 ×
  // 10 pieces of the sheet.
  EXPECT_NE(proxies[0]->GetPageRect().left + 100 * proxies[0]->GetPageRect().top,
            proxies[1]->GetPageRect().left + 100 * proxies[1]->GetPageRect().top);
  // The wide frame's pixels come from its part of the sheet.
  const TRect& wide = proxies[3]->GetPageRect();
  // The wide frame covers sheet x 20 to 39, so its last pixel (19, 9) is sheet pixel (39, 9). When
  // turned, it sits at (left + 9, top).
  const uint32_t stored = proxies[3]->IsRotated() ? LockedPixel(proxies[3]->GetSourceTexture(), wide.left + 9, wide.top)
                                                  : LockedPixel(proxies[3]->GetSourceTexture(), wide.left + 19, wide.top + 9);
  EXPECT_EQ(stored, NumberedPixel(8, 39, 9));
  fire->SetCurrentFrame(3);
  EXPECT_EQ(fire->GetCurrentFrame(), frames[3]);
  // After SetCurrentFrame(3), the animation reports the 20-pixel width of that frame.
  EXPECT_EQ(fire->GetWidth(), 20);
}

// The test copies every page pixel before the device is released. After RestoreAll, the page must
// show the same pixels, refilled from saved data rather than by rebuilding the atlas.
TEST_F(TextureAtlasTest, ADeviceResetRefillsThePagesFromTheirSavedPixels) {
  WriteImage("images/a.png", 30, 20, 3);
  WriteImage("images/b.png", 20, 30, 4);
  BuildAssetMap();
  TTextureAtlasHandle atlas = BuildAtlas({"images/a.png", "images/b.png"});
  atlas->StartBuild(true);
  const std::vector<TSurfaceTextureHandle> pages = atlas->GetPages();
  ASSERT_EQ(pages.size(), 1u);
  const int32_t width = pages[0]->GetWidth();
  const int32_t height = pages[0]->GetHeight();
  std::vector<uint32_t> before;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) before.push_back(LockedPixel(pages[0], x, y));
  }

  mAssets->ReleaseAll();
  EXPECT_EQ(GetDeviceTexture(pages[0]), nullptr);
  mAssets->RestoreAll();
  ASSERT_NE(GetDeviceTexture(pages[0]), nullptr);
  size_t i = 0;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x, ++i) ASSERT_EQ(SurfacePixel(pages[0], x, y), before[i]) << x << "," << y;
  }
}

// good.png is packed as usual. The 2100 × 2 image gets no proxy and one log line. The broken file
// is packed at the zero size it reports, and the missing none.png does not stop the build from
// finishing.
TEST_F(TextureAtlasTest, BrokenAndOversizedImagesNeverStopTheBuild) {
  WriteImage("images/good.png", 16, 16, 5);
  WriteImage("images/wide.png", 2100, 2, 6);
  mTree.Write("assets/images/broken.png", "not a png");
  BuildAssetMap();
  TTextureAtlasHandle atlas = BuildAtlas({"images/good.png", "images/wide.png", "images/broken.png", "images/none.png"});
  atlas->StartBuild(true);
  EXPECT_EQ(atlas->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(atlas->GetProgress(), 1.0f);
  EXPECT_NE(KindCast<TProxyTexture>(FindTexture("images/good.png")), nullptr);
  // A broken image is packed at the size it reports.
  TTextureHandle broken = FindTexture("images/broken.png?proxyload,slow");
  ASSERT_NE(KindCast<TProxyTexture>(broken), nullptr);
  EXPECT_EQ(broken->GetWidth(), 0);
  EXPECT_EQ(KindCast<TProxyTexture>(FindTexture("images/wide.png")), nullptr);
  EXPECT_EQ(mTree.CountLogLines("images/wide.png?proxyload,slow is 2100x2 pixels, more than an atlas page holds"), 1);
}

// The loader thread has already ended, but the stop request remains, so a synchronous Load fails.
// It logs one abort line and leaves the atlas with no pages.
TEST_F(TextureAtlasTest, AStopRequestEndsTheBuild) {
  WriteImage("images/a.png", 30, 20, 3);
  BuildAssetMap();
  mAssets->GetLoader()->Stop();  // the thread ends; the request stays
  mAssets->GetLoader()->RequestStop();
  TTextureAtlasHandle atlas = BuildAtlas({"images/a.png"});
  EXPECT_FALSE(atlas->Load());
  EXPECT_EQ(mTree.CountLogLines("TTextureAtlasData::Process: Error! Aborting the build!"), 1);
  EXPECT_TRUE(atlas->GetPages().empty());
}

}  // namespace
}  // namespace TL50
