// Textures loaded by name from image files onto the recording device.
#include <gtest/gtest.h>

#include <cmath>

#include "core/asset/kind_cast.h"
#include "core/effect/effect_factory.h"
#include "core/model/proto/effect.pb.h"
#include "core/texture/texture_file.h"
#include "core/texture/texture_tracker.h"
#include "tests/platform/texture/texture_test_support.h"

namespace TL50 {
namespace {

using TextureLoadingTest = TextureTestBed;

// A bare name tries .jpg before .png, an explicit extension is kept, options after '?' carry over
// to the found name, and a non-image extension or a missing file gives an empty string.
TEST_F(TextureLoadingTest, FindTextureFileTriesTheExtensionsInOrder) {
  // Only the files' existence matters, so each holds a single byte.
  for (const char* file : {"img/both.jpg", "img/both.png", "img/other.txt", "img/only.png"}) mTree.Write(file, "x");
  struct TCase {
    const char* name;
    const char* found;
  } cases[] = {
      {"::img/both", "::img/both.jpg"},
      {"::img/both.png", "::img/both.png"},
      {"::img/both.png?slow", "::img/both.png?slow"},
      {"::img/other.txt", ""},
      {"::img/only?alpha,noqueue", "::img/only.png?alpha,noqueue"},
      {"::img/none", ""},
  };
  for (const TCase& c : cases) EXPECT_STREQ(FindTextureFile(c.name).CStr(), c.found) << c.name;
}

TEST_F(TextureLoadingTest, APngLoadsByNameAndLocksItsPixels) {
  const TString name = ImageFixture("rgba.png");
  TSurfaceTextureHandle texture = CreateTexture(name, true);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(texture->GetWidth(), 16);
  EXPECT_EQ(texture->GetHeight(), 8);
  EXPECT_TRUE(texture->HasAlpha());
  EXPECT_EQ(texture->GetFileName(), name);
  // Both lookups return the handle CreateTexture made, so the loaded texture is cached under its
  // full name.
  EXPECT_EQ(GetTexture(name), texture);
  EXPECT_EQ(FindTexture(name), texture);

  uint32_t* pixels = nullptr;
  int32_t pitch = 0;
  ASSERT_TRUE(texture->Lock(&pixels, &pitch, kLockReadOnly));
  EXPECT_TRUE(texture->IsLocked());
  EXPECT_FALSE(texture->Lock(&pixels, &pitch, kLockReadOnly)) << "locks do not nest";
  for (int32_t y = 0; y < 8; ++y) {
    // pitch counts pixels per row, so row y starts at pixels[y * pitch].
    for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(pixels[y * pitch + x], FixturePatternPixel(x, y, true));
  }
  texture->Unlock();
  EXPECT_FALSE(texture->IsLocked());

  // Loading by a bare name finds the texture maker for the extension.
  TAssetHandle byName = mAssets->LoadAsset(ImageFixture("palette_trns"), true, false);
  ASSERT_NE(KindCast<TSurfaceTexture>(byName), nullptr);
  EXPECT_EQ(KindCast<TTexture>(byName)->GetWidth(), 4);
}

// With false the texture is made without loading; reading its width forces the load, and noqueue
// keeps it out of the cache before and after.
TEST_F(TextureLoadingTest, NoQueueTexturesAreNotCachedAndLoadOnFirstUse) {
  const TString name = ImageFixture("rgba").Concat("?alpha,noqueue");
  TSurfaceTextureHandle texture = CreateTexture(name, false);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetLoadState(), kAssetNotLoaded);
  EXPECT_EQ(FindCachedAsset(name), nullptr);
  EXPECT_EQ(texture->GetWidth(), 16);
  EXPECT_EQ(texture->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(FindCachedAsset(name), nullptr);
}

TEST_F(TextureLoadingTest, MasksGiveTheAlphaOfTheirRedChannel) {
  // The mask path is followed by ",slow" inside the same option list, so the texture must also
  // report IsSlow.
  const TString maskOption = TString("?mask=").Concat(ImageFixture("photo.mask.png")).Concat(",slow");
  struct TCase {
    const char* what;
    TString name;
    bool alpha;
    bool slow;
    bool mismatchLogged;
  } cases[] = {
      {"companion mask", ImageFixture("photo"), true, false, false},
      {"companion mask without alpha", ImageFixture("photo.jpg?noalpha"), false, false, false},
      {"mask of another size", ImageFixture("odd"), true, false, true},
      {"mask option", ImageFixture("rgba.png").Concat(maskOption), true, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TSurfaceTextureHandle texture = CreateTexture(c.name, true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->HasAlpha(), c.alpha);
    EXPECT_EQ(texture->IsSlow(), c.slow);
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(texture->Lock(&pixels, &pitch, kLockReadOnly));
    for (int32_t y = 0; y < texture->GetHeight(); ++y) {
      for (int32_t x = 0; x < texture->GetWidth(); ++x) {
        // Alpha sits in the top byte of each pixel.
        const uint32_t alpha = pixels[y * pitch + x] >> 24;
        uint32_t expected = 255;
        // With mismatched sizes the mask is not applied: the image keeps its own alpha, 100 + x +
        // y inside its top-left 32 x 16 (for example 105 at (3, 2)) and 255 elsewhere.
        if (c.mismatchLogged) {
          if (x < 32 && y < 16) expected = uint32_t(100 + x + y);
        } else if (c.alpha) {
          // A merged mask gives (x * 4 + y) & 0xFF, for example 14 at (3, 2); images without alpha
          // read 255 everywhere.
          expected = uint32_t(x * 4 + y) & 0xFF;
        }
        ASSERT_EQ(alpha, expected) << x << "," << y;
      }
    }
    texture->Unlock();
  }
  // The odd mask, and the 64 x 48 mask given to the 16 x 8 image.
  EXPECT_EQ(mTree.CountLogLines("ERROR: Attempting to merge two textures that don't have identical dimensions!"), 2);
}

TEST_F(TextureLoadingTest, LargeImagesLoadOnlyAsSlowTextures) {
  const TString wide = ImageFixture("wide4096x16.png");
  // Without autoslow the wide image is refused with one log line giving its size.
  EXPECT_EQ(CreateTexture(wide, true), nullptr);
  EXPECT_EQ(mTree.CountLogLines("wide4096x16.png is 4096x16"), 1);

  // Drops the name so the second CreateTexture loads the file again instead of finding the first
  // attempt.
  mAssets->RemoveAsset(wide);
  SetGlobalSetting("autoslow", "1");
  // Clears the recorded device calls so the count below sees only the second load.
  mDevice.ClearCalls();
  TSurfaceTextureHandle texture = CreateTexture(wide, true);
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(texture->IsSlow());
  int32_t width = 0, height = 0;
  texture->GetSurfaceSize(width, height);
  EXPECT_EQ(width, 4096);
  EXPECT_EQ(height, 16);
  EXPECT_EQ(mDevice.CountCalls("CreateTexture 4096 16 1 0 22 3"), 1) << "opaque, in scratch memory";
}

TEST_F(TextureLoadingTest, DevicesThatWantPowersOfTwoGetPaddedSurfaces) {
  SetDeviceTextureCaps(kDeviceTextureCapsPow2);
  TSurfaceTextureHandle texture = CreateTexture(ImageFixture("size300x200.png"), true);
  ASSERT_NE(texture, nullptr);
  int32_t width = 0, height = 0;
  texture->GetSurfaceSize(width, height);
  // 300 x 200 rounds up to 512 x 256; the used part is 300 / 512 = 0.5859375 across and 200 / 256
  // = 0.78125 down.
  EXPECT_EQ(width, 512);
  EXPECT_EQ(height, 256);
  TTextureSourceRect used;
  bool rotated = true;
  ASSERT_TRUE(texture->GetSourceRect(used, rotated));
  EXPECT_FALSE(rotated);
  EXPECT_FLOAT_EQ(used.width, 0.5859375f);
  EXPECT_FLOAT_EQ(used.height, 0.78125f);
  // 512 * 256 * 4 bytes = 524288, so the tracker counts the padded surface, not the 300 x 200
  // image.
  EXPECT_EQ(GetTrackedBytes(texture), 524288);
  // The edges are repeated into the padding: one column and one row.
  for (int32_t y : {0, 117, 199}) EXPECT_EQ(SurfacePixel(texture, 300, y), SurfacePixel(texture, 299, y));
  for (int32_t x : {0, 150, 299}) EXPECT_EQ(SurfacePixel(texture, x, 200), SurfacePixel(texture, x, 199));

  // Square-only takes the larger rounded side for both: 512 x 512.
  SetDeviceTextureCaps(kDeviceTextureCapsPow2 | kDeviceTextureCapsSquareOnly);
  TSurfaceTextureHandle square = TSurfaceTexture::Create(300, 200, true, kSurfacePlain, true, false);
  square->GetSurfaceSize(width, height);
  EXPECT_EQ(width, 512);
  EXPECT_EQ(height, 512);

  SetDeviceTextureCaps(kDeviceTextureCapsPow2);
  // A 1 x 1 texture gets a surface of at least 2 x 2: the edge column and row repeat the pixel,
  // but the corner (1, 1) stays zero.
  TSurfaceTextureHandle dot = TSurfaceTexture::Create(1, 1, true, kSurfacePlain, true, true);
  const uint32_t pixel = 0x80FF2010u;
  ASSERT_TRUE(dot->GetData()->SetPixels(1, 1, &pixel));
  EXPECT_EQ(SurfacePixel(dot, 0, 0), pixel);
  EXPECT_EQ(SurfacePixel(dot, 1, 0), pixel);
  EXPECT_EQ(SurfacePixel(dot, 0, 1), pixel);
  EXPECT_EQ(SurfacePixel(dot, 1, 1), 0u);
}

TEST_F(TextureLoadingTest, Jpeg2000ImagesKeepTheirPixelsAcrossADeviceReset) {
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    TSurfaceTextureHandle texture = CreateTexture(ImageFixture("jp2_" + std::to_string(n) + ".jp2"), true);
    ASSERT_NE(texture, nullptr);
    // Fixtures 2 and 4 carry alpha; 1 and 3 do not.
    EXPECT_EQ(texture->HasAlpha(), n == 2 || n == 4);
    EXPECT_TRUE(texture->GetData()->HasFlag(kTextureKeepPixels));
    const uint32_t before = SurfacePixel(texture, 5, 3);
    // Release drops the device texture while the kept pixels stay, and Restore must rebuild it
    // from them with the same texel at (5, 3).
    texture->Release();
    EXPECT_EQ(GetDeviceTexture(texture), nullptr);
    texture->Restore();
    ASSERT_NE(GetDeviceTexture(texture), nullptr);
    EXPECT_EQ(texture->GetLoadState(), kAssetLoaded) << "rebuilt from the kept pixels, not read again";
    EXPECT_EQ(SurfacePixel(texture, 5, 3), before);
  }
}

TEST_F(TextureLoadingTest, BrokenImagesFailWithALogLineNamingTheFile) {
  TSurfaceTextureHandle cut = CreateTexture(ImageFixture("truncated.jpg"), true);
  ASSERT_NE(cut, nullptr);
  // A truncated JPEG still loads at its full width, with one decoder warning logged.
  EXPECT_EQ(cut->GetWidth(), 64);
  EXPECT_EQ(mTree.CountLogLines("Premature end of JPEG file"), 1);

  // An empty file fails outright and logs both the decoder's message and a line naming the file.
  EXPECT_EQ(CreateTexture(ImageFixture("empty.jpg"), true), nullptr);
  EXPECT_EQ(mTree.CountLogLines("Empty input file"), 1);
  EXPECT_EQ(mTree.CountLogLines("could not decode ::" + ImageFixturePath("empty.jpg")), 1);

  // false queues the load; LoadNow then forces it, and the damaged PNG ends failed with width 0.
  TSurfaceTextureHandle damaged = CreateTexture(ImageFixture("xcsn2c08.png"), false);
  ASSERT_NE(damaged, nullptr);
  damaged->LoadNow();
  EXPECT_EQ(damaged->GetLoadState(), kAssetLoadFailed);
  EXPECT_EQ(damaged->GetWidth(), 0);
  // One line a load: the queued load may already have failed when LoadNow
  // asks for another.
  const int failures = mTree.CountLogLines("could not decode ::" + ImageFixturePath("xcsn2c08.png"));
  EXPECT_GE(failures, 1);
  EXPECT_LE(failures, 2);

  // A missing file and an empty name both give a null handle.
  EXPECT_EQ(CreateTexture("::no/such/image", true), nullptr);
  EXPECT_EQ(GetTexture(""), nullptr);
}

TEST_F(TextureLoadingTest, EffectsLoadTheTexturesTheyNameAndWriteTheNameBack) {
  const TString name = ImageFixture("rgba.png");
  TlProtoBuf::Effect message;
  // Calling mutable_effect2d marks the 2D submessage as present even though none of its fields are
  // set.
  message.mutable_effect2d();
  message.mutable_basic_effect()->set_texture(name.CStr());
  TEffectHandle effect = CreateEffectFromMessage("models/chair", message);
  ASSERT_NE(effect, nullptr);
  // The effect must load the named file itself, since nothing has put it in the cache beforehand.
  ASSERT_NE(effect->GetTexture(), nullptr) << "loaded from disk, not only looked up in the cache";
  EXPECT_EQ(effect->GetTexture()->GetWidth(), 16);
  TlProtoBuf::Effect written;
  effect->WriteMessage(&written);
  // Writing the effect back must give the same name it was given, not a resolved path.
  EXPECT_EQ(written.basic_effect().texture(), name.CStr());
}

}  // namespace
}  // namespace TL50
