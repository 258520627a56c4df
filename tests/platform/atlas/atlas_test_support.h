// A test bed for atlases and asset lists: the texture test bed with an
// assets folder of small PNG images written by the test, and the waits for
// builds that run on the loader thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/atlas/texture_atlas.h"
#include "core/file/asset_map.h"
#include "core/image/png_image.h"
#include "tests/core/asset/asset_test_support.h"
#include "tests/platform/texture/texture_test_support.h"

namespace TL50 {

// Pixel (x, y) of the numbered test images: opaque, unique per image seed.
inline uint32_t NumberedPixel(uint32_t seed, int32_t x, int32_t y) {
  return 0xFF000000u | ((seed & 0xFFu) << 16) | (uint32_t(x & 0xFF) << 8) | uint32_t(y & 0xFF);
}

class AtlasTestBed : public TextureTestBed {
 protected:
  void SetUp() override {
    TextureTestBed::SetUp();
    SetGlobalSetting("assetloaderdelay", "0");
    mAssets->ReleaseHeldAssets();  // starts the loader thread
  }

  void TearDown() override {
    SetGlobalSetting("assetloaderdelay", "");
    TextureTestBed::TearDown();
  }

  // Writes "assets/<name>" as a width x height PNG of NumberedPixel(seed).
  void WriteImage(const std::string& name, int32_t width, int32_t height, uint32_t seed) {
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) pixels[size_t(y) * size_t(width) + size_t(x)] = NumberedPixel(seed, x, y);
    }
    // Written through the user folder, then moved into the assets.
    const std::string path = "assets/" + name;
    mTree.MakeFolder(path.substr(0, path.rfind('/')));
    ASSERT_TRUE(SavePngFile("user:written.png", 1.0f, width, height, width * 4, pixels.data()));
    std::filesystem::rename(mTree.Path("user/written.png"), mTree.Path(path));
  }

  // Waits (running the main thread's duties) until the atlas has built.
  void WaitForBuild(const TTextureAtlasHandle& atlas) {
    ASSERT_TRUE(PollUntil([&] { return atlas->GetLoadState() != kAssetNotLoaded; },
                          [&] { mAssets->RunMainThreadUploads(); }));
  }

  // Pixel (x, y) of a texture through a read lock.
  static uint32_t LockedPixel(const TTextureHandle& texture, int32_t x, int32_t y) {
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    if (!texture->Lock(&pixels, &pitch, kLockReadOnly)) return 0xDEADBEEF;
    const uint32_t value = pixels[y * pitch + x];
    texture->Unlock();
    return value;
  }
};

}  // namespace TL50
