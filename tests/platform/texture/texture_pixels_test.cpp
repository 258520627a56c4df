// Pixel access of surface textures on the recording device: locks in every
// format, copies, clearing, saving, made textures, drawing and device loss.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/effect/effect_2d.h"
#include "core/image/image_buffer.h"
#include "core/image/jpeg_image.h"
#include "core/image/png_image.h"
#include "core/texture/proxy_texture.h"
#include "platform/texture/dx_texture_data.h"
#include "platform/texture/cursor_texture.h"
#include "tests/platform/texture/texture_test_support.h"

namespace TL50 {
namespace {

using TexturePixelsTest = TextureTestBed;

// A made texture whose pixel (x, y) is x + 100 y with alpha 0xFF.
TSurfaceTextureHandle MakeNumbered(int32_t width, int32_t height) {
  // A made texture that is locked write-only and filled row by row; the pitch the lock hands back
  // counts 32-bit pixels, not bytes, so row y starts at pixels[y * pitch].
  TSurfaceTextureHandle texture = TSurfaceTexture::Create(width, height, true, kSurfacePlain, true, true);
  uint32_t* pixels = nullptr;
  int32_t pitch = 0;
  EXPECT_TRUE(texture->Lock(&pixels, &pitch, kLockWriteOnly));
  for (int32_t y = 0; y < height; ++y) {
    // For example pixel (3, 2) becomes 0xFF000000 | 203, so a test can tell from a read value
    // which source pixel it came from.
    for (int32_t x = 0; x < width; ++x) pixels[y * pitch + x] = 0xFF000000u | uint32_t(x + 100 * y);
  }
  texture->Unlock();
  return texture;
}

// Reads one pixel under a read-only lock, locking and unlocking on every call, so a loop over an
// image takes one lock per pixel.
uint32_t PixelAt(const TTextureHandle& texture, int32_t x, int32_t y) {
  uint32_t* pixels = nullptr;
  int32_t pitch = 0;
  // A failed lock returns a sentinel that none of the tests expect, so it shows up as a mismatch
  // instead of a read through a null pointer.
  if (!texture->Lock(&pixels, &pitch, kLockReadOnly)) return 0xDEADBEEF;
  const uint32_t value = pixels[y * pitch + x];
  texture->Unlock();
  return value;
}

// Each case writes one pixel into a 1x1 surface of the given format and reads it back; out is what
// survives, so narrow channels keep only their top bits: for kR5G6B5, 0xC7 red keeps five bits as
// 0xC0, 0x67 green keeps six as 0x64, 0x27 blue keeps five as 0x20, and the missing alpha reads
// 0xFF.
TEST(TextureFormatsTest, ConversionsKeepTheTopBitsOfEachChannel) {
  struct TCase {
    TDeviceFormat format;
    bool alpha;
    uint32_t in;
    uint32_t out;
  } cases[] = {
      {TDeviceFormat::kA8R8G8B8, true, 0x80C06020u, 0x80C06020u},
      {TDeviceFormat::kX8R8G8B8, false, 0x80C06020u, 0xFFC06020u},
      {TDeviceFormat::kA8B8G8R8, true, 0x80C06020u, 0x80C06020u},
      {TDeviceFormat::kR8G8B8, true, 0x80C06020u, 0xFFC06020u},
      {TDeviceFormat::kR5G6B5, false, 0x00C76727u, 0xFFC06420u},
      {TDeviceFormat::kA1R5G5B5, true, 0x80C76727u, 0x80C06020u},
      {TDeviceFormat::kA1R5G5B5, true, 0x7FC76727u, 0x00C06020u},
      {TDeviceFormat::kA4R4G4B4, true, 0x9ACDEF12u, 0x90C0E010u},
      {TDeviceFormat::kA2R10G10B10, true, 0x80C06020u, 0x80C06020u},
      {TDeviceFormat::kX8R8G8B8, true, 0x80C06020u, 0x00C06020u},  // no alpha field
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.format));
    // Sixteen bytes with an 8-byte pitch hold one pixel of any format listed, the widest taking 4
    // bytes.
    uint8_t surface[16] = {};
    TDeviceLockedRect locked;
    locked.bits = surface;
    locked.pitch = 8;
    TDeviceSurfaceDesc desc;
    desc.format = c.format;
    desc.width = 1;
    desc.height = 1;
    ASSERT_TRUE(CopyPixelsToSurface(locked, desc, 1, 1, c.alpha, &c.in));
    uint32_t back = 0;
    ASSERT_TRUE(ExtractSurface(c.format, 1, 1, c.alpha, &back, locked));
    EXPECT_EQ(back, c.out);
  }
  // The tree is made here so the log line of the failing call below can be counted.
  TFileTestTree tree;
  uint32_t ignored = 0;
  TDeviceLockedRect nothing;
  // An unhandled format is refused before anything is read, so the empty locked rectangle is never
  // touched; one log line names the format by its number.
  EXPECT_FALSE(ExtractSurface(TDeviceFormat::kA8R3G3B2, 1, 1, true, &ignored, nothing));
  EXPECT_EQ(tree.CountLogLines("ExtractSurface Encountered unknown format: 29"), 1);
}

// The device refuses kA8R8G8B8 and kX8R8G8B8, and the expected alpha and opaque choices fall to
// the B8G8R8 orders, while the render-target choice is still kA8R8G8B8.
TEST(TextureFormatsTest, TheFirstAcceptedCandidateIsSelected) {
  TRecordingDevice device;
  device.RefuseFormat(TDeviceFormat::kA8R8G8B8, 0);
  device.RefuseFormat(TDeviceFormat::kX8R8G8B8, 0);
  ASSERT_TRUE(SelectTextureFormats(device, 0, 1, TDeviceFormat::kX8R8G8B8));
  const TTextureFormats formats = GetSelectedTextureFormats();
  EXPECT_EQ(formats.alpha, TDeviceFormat::kA8B8G8R8);
  EXPECT_EQ(formats.renderTarget, TDeviceFormat::kA8R8G8B8);
  EXPECT_EQ(formats.opaque, TDeviceFormat::kX8B8G8R8);
  TRecordingDevice plain;
  // A second selection on a device that refuses nothing also succeeds.
  ASSERT_TRUE(SelectTextureFormats(plain, 0, 1, TDeviceFormat::kX8R8G8B8));
}

// With power-of-two caps a 3x3 texture gets a 4x4 surface, and a lock of an opaque texture hands
// out a shadow of that whole surface: pitch 4, 16 pixels, each read with alpha 255.
TEST_F(TexturePixelsTest, LocksOfOpaqueTexturesGoThroughAShadowOfTheWholeSurface) {
  SetDeviceTextureCaps(kDeviceTextureCapsPow2);
  TSurfaceTextureHandle opaque = TSurfaceTexture::Create(3, 3, false, kSurfacePlain, true, true);
  uint32_t* pixels = nullptr;
  int32_t pitch = 0;
  ASSERT_TRUE(opaque->Lock(&pixels, &pitch, kLockReadWrite));
  EXPECT_EQ(pitch, 4) << "the shadow has the surface's size";
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(pixels[i] >> 24, 255u);
  pixels[0] = 0x00123456u;
  pixels[15] = 0x00ABCDEFu;  // the padding corner, uploaded too
  opaque->Unlock();
  EXPECT_EQ(SurfacePixel(opaque, 0, 0) & 0xFFFFFF, 0x123456u);
  // Pixel 15 of the shadow is surface pixel (3, 3), outside the 3x3 image, and it is uploaded too.
  EXPECT_EQ(SurfacePixel(opaque, 3, 3) & 0xFFFFFF, 0xABCDEFu);

  // A read-only lock uploads nothing.
  ASSERT_TRUE(opaque->Lock(&pixels, &pitch, kLockReadOnly));
  // This write goes into the shadow of a read-only lock, which Unlock does not upload.
  pixels[0] = 0xFF000000u;
  opaque->Unlock();
  EXPECT_EQ(SurfacePixel(opaque, 0, 0) & 0xFFFFFF, 0x123456u);
  // The next lock reads the surface again, so the discarded write is gone from the shadow as well
  // and alpha comes back as 255.
  EXPECT_EQ(PixelAt(opaque, 0, 0), 0xFF123456u);
}

// Only read-only locks of a render target succeed, and the one that does costs a single
// GetRenderTargetData call on the device; its pitch of 8 equals the width.
TEST_F(TexturePixelsTest, RenderTargetsLockOnlyForReading) {
  TSurfaceTextureHandle target = CreateRenderTargetTexture(8, 8, true, kSurfaceRenderTarget);
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(target->IsRenderTarget());
  uint32_t* pixels = nullptr;
  int32_t pitch = 0;
  EXPECT_FALSE(target->Lock(&pixels, &pitch, kLockReadWrite));
  EXPECT_FALSE(target->Lock(&pixels, &pitch, kLockWriteOnly));
  ASSERT_TRUE(target->Lock(&pixels, &pitch, kLockReadOnly));
  EXPECT_EQ(pitch, 8);
  target->Unlock();
  EXPECT_EQ(mDevice.CountCalls("GetRenderTargetData"), 1);
}

TEST_F(TexturePixelsTest, CopyPixelsClipsToBothImages) {
  TSurfaceTextureHandle source = MakeNumbered(20, 20);
  TSurfaceTextureHandle target = MakeNumbered(10, 10);
  target->Clear();
  // A destination x of -5 shifts the source left: target (x, y) gets source (x + 5, y), and the
  // copy is clipped to the target's 10x10 and the source's 20x20.
  source->CopyPixels(-5, 0, nullptr, target);
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(PixelAt(target, x, y) & 0xFFFFFF, uint32_t(x + 5 + 100 * y)) << x;
  }
  TRect part;
  part.Set(2, 3, 4, 5);
  target->Clear();
  // As the expected values show, the part covers source columns 2 to 3 and rows 3 to 4: source (2,
  // 3) = 302 lands at (7, 8), source (3, 4) = 403 at (8, 9), and (9, 9) keeps the cleared 0.
  source->CopyPixels(7, 8, &part, target);
  EXPECT_EQ(PixelAt(target, 7, 8) & 0xFFFFFF, 302u);
  EXPECT_EQ(PixelAt(target, 8, 9) & 0xFFFFFF, 403u);
  EXPECT_EQ(PixelAt(target, 9, 9), 0u);
}

TEST_F(TexturePixelsTest, CopyPixelsIntoAProxyStaysInsideItsRectangle) {
  TSurfaceTextureHandle page = TSurfaceTexture::Create(32, 32, true, kSurfacePlain, true, true);
  TSurfaceTextureHandle source = MakeNumbered(20, 20);
  TProxyTextureHandle proxy = CreateProxyTexture("images/item", TRect(8, 8, 16, 16), page, false);
  // The copy into the proxy lands in the page at its rectangle's offset and is clipped to its 8x8
  // size, so page (8, 8) gets source (0, 0) and everything outside stays 0.
  source->CopyPixels(0, 0, nullptr, proxy);
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 0; x < 32; ++x) {
      const bool inside = x >= 8 && x < 16 && y >= 8 && y < 16;
      ASSERT_EQ(PixelAt(page, x, y), inside ? 0xFF000000u | uint32_t(x - 8 + 100 * (y - 8)) : 0u) << x << "," << y;
    }
  }
  TProxyTextureHandle turned = CreateProxyTexture("images/turned", TRect(0, 16, 8, 24), page, true);
  // A proxy stored turned in its page is refused with one log line, and the page is left
  // untouched.
  source->CopyPixels(0, 0, nullptr, turned);
  EXPECT_EQ(PixelAt(page, 0, 16), 0u);
  EXPECT_EQ(mTree.CountLogLines("images/turned is stored turned in its page; not copied"), 1);
}

TEST_F(TexturePixelsTest, SavedImagesLoadBack) {
  TSurfaceTextureHandle texture = MakeNumbered(8, 6);
  ASSERT_TRUE(texture->Save("user:saved.png", 1.0f));
  uint32_t* pixels = nullptr;
  int32_t width = 0, height = 0;
  bool alpha = false;
  ASSERT_TRUE(LoadPngFile("user:saved.png", &pixels, &width, &height, &alpha));
  EXPECT_EQ(width, 8);
  // PNG is lossless, so pixel (7, 5) comes back exactly as 507 with alpha 0xFF.
  EXPECT_EQ(pixels[5 * 8 + 7], 0xFF000000u | 507u);
  FreeImagePixels(pixels, "saved.png");

  ASSERT_TRUE(texture->Save("user:saved.jpg", 0.9f));
  // JPEG is lossy, so only the size is checked after loading.
  ASSERT_TRUE(LoadJpeg("user:saved.jpg", &pixels, &width, &height));
  EXPECT_EQ(height, 6);
  FreeImagePixels(pixels, "saved.jpg");

  EXPECT_FALSE(texture->Save("user:saved.bmp", 1.0f));
  EXPECT_EQ(mTree.CountLogLines("TSurfaceTexture::Save only supports .jpg and .png files"), 1);
}

TEST_F(TexturePixelsTest, MadeTexturesAreCachedUnderTheirAddressUntilDestroyed) {
  TSurfaceTextureHandle texture = TSurfaceTexture::Create(4, 4, false, kSurfaceDynamic, false, true);
  const TString name = MakeTextureName(*texture);
  // Find returning Length() - 6 puts ":tex:r" at the very end of the name.
  EXPECT_EQ(name.Find(":tex:r"), name.Length() - 6);
  EXPECT_EQ(FindCachedAsset(name), texture);
  EXPECT_EQ(mDevice.CountCalls("CreateTexture 4 4 1 512 22 0"), 1) << "dynamic, default pool";
  // Dropping the last handle destroys the texture and takes it out of the cache under its name.
  texture.reset();
  EXPECT_EQ(FindCachedAsset(name), nullptr);

  // The kinds: render target, slow, keep pixels.
  mDevice.ClearCalls();
  CreateRenderTargetTexture(4, 4, true, kSurfaceRenderTarget);
  TSurfaceTexture::Create(4, 4, true, kSurfaceSlow, true, false);
  TSurfaceTextureHandle kept = TSurfaceTexture::Create(4, 4, true, kSurfaceKeepPixels, true, false);
  EXPECT_EQ(mDevice.CountCalls("CreateTexture 4 4 1 1 21 0"), 1);
  EXPECT_EQ(mDevice.CountCalls("CreateTexture 4 4 1 0 21 3"), 1);
  // The keep-pixels kind leaves its flag on the texture data.
  EXPECT_TRUE(kept->GetData()->HasFlag(kTextureKeepPixels));
}

TEST_F(TexturePixelsTest, DrawingMakesOneFanThroughTheDefaultEffect) {
  TSurfaceTextureHandle texture = MakeNumbered(16, 8);
  TSurfaceTextureHandle slow = TSurfaceTexture::Create(16, 8, true, kSurfaceSlow, true, true);
  ASSERT_TRUE(mRenderer->BeginDraw());
  ASSERT_TRUE(mRenderer->Begin2d());
  TDrawSpec spec(100, 50, 0.5f, 1.0f, 0);
  spec.blendMode = 3;
  // Both draws run through the renderer's default effect with blend mode 3, which is restored to 0
  // after each draw.
  texture->Draw(spec);
  slow->Draw(spec);
  EXPECT_EQ(mRenderer->GetDefaultEffect()->GetBlendMode(), 0) << "the blend mode is put back";
  mRenderer->End2d();
  mRenderer->EndDraw(1);
  // The test expects a single recorded draw, that of the first texture.
  ASSERT_EQ(mImpl->GetDraws().size(), 1u);
  const TRecordedDraw& draw = mImpl->GetDraws()[0];
  EXPECT_EQ(draw.state.texture, texture);
  EXPECT_EQ(draw.state.blendMode, 3);
  // The first vertex sits half of the 16x8 texture size up and left of (100, 50), at (92, 46), and
  // its alpha 127 is 0.5 of 255 rounded down.
  EXPECT_EQ(draw.Vertex<TSpriteVertex>(0).position, TVec3(92, 46, 0.1f));
  EXPECT_EQ(draw.Vertex<TSpriteVertex>(0).color >> 24, 127u);
}

TEST_F(TexturePixelsTest, DeviceLossReleasesAndResetRebuildsOrReloads) {
  TSurfaceTextureHandle file = CreateTexture(ImageFixture("rgba.png"), true);
  TSurfaceTextureHandle made = TSurfaceTexture::Create(4, 4, true, kSurfacePlain, false, true);
  // ReleaseAll stands for a device loss: every texture drops its device texture.
  mAssets->ReleaseAll();
  EXPECT_EQ(GetDeviceTexture(file), nullptr);
  EXPECT_EQ(GetDeviceTexture(made), nullptr);
  // A made texture is rebuilt by Restore at once from its size and kind.
  made->Restore();
  EXPECT_NE(GetDeviceTexture(made), nullptr) << "made again at once";
  // A file texture is not made again on the spot: Restore queues a reload,
  // which the loader thread may finish at any moment from here on.
  file->Restore();
  // LoadNow finishes the queued reload on this thread, so the asserts after it do not depend on
  // the loader's timing.
  file->LoadNow();
  EXPECT_EQ(file->GetLoadState(), kAssetLoaded);
  EXPECT_NE(GetDeviceTexture(file), nullptr) << "read from its file again";

  made->Release();
  // Only the next CreateTexture fails, with out of video memory, so this Restore logs the failed
  // size, the device error name and one renderer option naming the failure.
  mDevice.FailNext("CreateTexture", kDeviceOutOfVideoMemory);
  made->Restore();
  EXPECT_EQ(mTree.CountLogLines("TDxTextureData::Restore: Failed to restore 4x4 texture"), 1);
  EXPECT_EQ(mTree.CountLogLines("DX Error: D3DERR_OUTOFVIDEOMEMORY"), 1);
  EXPECT_EQ(mImpl->CountCalls("SetOption failure=texture:create"), 1);
}

// A device loss releases textures on the main thread while the loader may
// be making, clearing or filling one of them: the fill ends on the texture
// it began with and nothing is freed under it (the ThreadSanitizer step
// runs this one).
TEST_F(TexturePixelsTest, AReleaseWhileTheLoaderFillsATextureIsSafe) {
  TDxTextureData data;  // opaque: its locks go through a shadow and an upload
  const std::vector<uint32_t> pixels(32 * 32, 0xFF336699u);
  std::atomic<bool> filling{true};
  // The loader makes and fills the data 300 times while the main thread releases it as often as it
  // can, until the loader clears the flag.
  std::thread loader([&] {
    for (int i = 0; i < 300; ++i) {
      data.Create(32, 32, true);
      data.SetPixels(32, 32, pixels.data());
    }
    filling = false;
  });
  while (filling) data.Release();
  loader.join();

  // After the race the same data must still make, fill and read back, here pixel (7, 5).
  ASSERT_TRUE(data.Create(32, 32, true));
  ASSERT_TRUE(data.SetPixels(32, 32, pixels.data()));
  uint32_t* read = nullptr;
  int32_t pitch = 0;
  ASSERT_TRUE(data.Lock(&read, &pitch, kLockReadOnly));
  EXPECT_EQ(read[5 * pitch + 7], 0xFF336699u);
  data.Unlock();
}

TEST_F(TexturePixelsTest, ACursorTextureBecomesTheDeviceCursor) {
  TSurfaceTextureHandle cursor = CreateTexture(ImageFixture("rgba.png"), false);
  mDevice.ClearCalls();
  // Showing a texture as the cursor loads it first and passes the hot spot 3, 4 to the device.
  ShowCursorTexture(cursor, 3, 4);
  EXPECT_EQ(cursor->GetLoadState(), kAssetLoaded) << "loaded first";
  EXPECT_EQ(mDevice.CountCalls("SetCursorProperties 3 4 1"), 1);
  // A null texture puts back the system arrow, recorded as a zero call.
  ShowCursorTexture(nullptr, 0, 0);
  EXPECT_EQ(mDevice.CountCalls("SetCursorProperties 0 0 0"), 1) << "the system arrow";

  TSurfaceTextureHandle empty = TSurfaceTexture::Create(4, 4, true, kSurfacePlain, true, true);
  empty->Release();
  // A released texture has no surface to hand the device, so the call only logs an error.
  ShowCursorTexture(empty, 0, 0);
  EXPECT_EQ(mTree.CountLogLines("ERROR setting cursor: Cursor surface null."), 1);
}

}  // namespace
}  // namespace TL50
