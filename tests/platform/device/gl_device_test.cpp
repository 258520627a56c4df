// The OpenGL device under Xvfb and Mesa: pixel centres on whole numbers,
// targets stored top row first, sampling within a texture's levels, the
// device's clear, render targets read back, and textures filled on the
// loader thread and uploaded on the main thread, in bands of rows within a
// byte budget over several calls but never drawn half-uploaded (drawing one
// finishes its upload, and one locked meanwhile draws what was uploaded
// before), and nothing uploaded by presenting or dropping the back buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "tests/platform/renderer/gl_test_context.h"

namespace TL50 {
namespace {

struct TVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};

constexpr uint32_t kFormat = kVertexFormatXyz | kVertexFormatDiffuse | kVertexFormatTex1;

class GlDeviceTest : public ::testing::Test {
 protected:
  void Open(int32_t width, int32_t height) {
    std::string problem;
    ASSERT_TRUE(mContext.Open(width, height, &problem)) << problem;
    mDevice = mContext.GetDevice();
    mWidth = width;
    mHeight = height;
    // The renderer's 2D set-up: pixel coordinates with the half-pixel move
    // that puts texel centres on pixel centres.
    TMat4 projection;
    projection.SetOrtho(0.5f, float(width) + 0.5f, float(height) + 0.5f, 0.5f, 0.0f, 1.0f);
    mDevice->SetTransform(TDeviceTransform::kProjection, projection);
    mDevice->SetRenderState(TDeviceRenderState::kLighting, 0);
    mDevice->SetRenderState(TDeviceRenderState::kCullMode, DeviceValue(TDeviceCull::kNone));
    mDevice->SetRenderState(TDeviceRenderState::kZEnable, 0);
    mDevice->SetFVF(kFormat);
    mDevice->Clear(0, nullptr, kDeviceClearTarget | kDeviceClearZBuffer, 0xFF000000u, 1.0f, 0);
  }

  void DrawQuad(float left, float top, float right, float bottom, uint32_t color = 0xFFFFFFFFu) {
    const TVertex quad[4] = {{left, top, 0, color, 0, 0},
                             {right, top, 0, color, 1, 0},
                             {right, bottom, 0, color, 1, 1},
                             {left, bottom, 0, color, 0, 1}};
    ASSERT_EQ(mDevice->DrawPrimitiveUP(kTriangleFan, 2, quad, sizeof(TVertex)), kDeviceOk);
  }

  TDeviceTextureHandle MakeTexture(uint32_t width, uint32_t height, const uint32_t* pixels) {
    TDeviceTextureHandle texture;
    EXPECT_EQ(mDevice->CreateTexture(width, height, 1, 0, TDeviceFormat::kA8R8G8B8,
                                     TDevicePool::kManaged, &texture),
              kDeviceOk);
    TDeviceLockedRect locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), kDeviceOk);
    for (uint32_t y = 0; y < height; ++y) {
      std::memcpy(static_cast<uint8_t*>(locked.bits) + y * uint32_t(locked.pitch),
                  pixels + y * width, width * 4);
    }
    texture->UnlockRect(0);
    return texture;
  }

  // A managed 2 x 2 X8R8G8B8 texture of one colour, made and filled on
  // the calling thread and left locked.
  TDeviceTextureHandle MakeLockedTexture(uint32_t color) {
    TDeviceTextureHandle texture;
    EXPECT_EQ(mDevice->CreateTexture(2, 2, 1, 0, TDeviceFormat::kX8R8G8B8, TDevicePool::kManaged, &texture),
              kDeviceOk);
    TDeviceLockedRect locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), kDeviceOk);
    for (int i = 0; i < 2; ++i) {
      uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + i * locked.pitch);
      row[0] = row[1] = color;
    }
    return texture;
  }

  TGlTestContext mContext;
  TGlDevice* mDevice = nullptr;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
};

// A 4 x 4 checker of four colours, point-filtered and drawn 1:1, reads back
// bit for bit: texel centres fall on pixel centres and row 0 is the top.
TEST_F(GlDeviceTest, APointFilteredCheckerDrawnOneToOneReadsBackExactly) {
  Open(8, 8);
  // Every texel differs: red by column, green by row, blue as a checker.
  uint32_t checker[16];
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 4; ++x) {
      checker[y * 4 + x] = 0xFF000000u | ((x * 0x40u + 0x20u) << 16) | ((y * 0x40u + 0x20u) << 8) |
                           ((x + y) % 2 ? 0xFFu : 0u);
    }
  }
  TDeviceTextureHandle texture = MakeTexture(4, 4, checker);
  mDevice->SetTexture(0, texture);
  mDevice->SetSamplerState(0, TDeviceSamplerState::kMinFilter, DeviceValue(TDeviceFilter::kPoint));
  mDevice->SetSamplerState(0, TDeviceSamplerState::kMagFilter, DeviceValue(TDeviceFilter::kPoint));
  DrawQuad(2, 3, 6, 7);
  const TGoldenPicture picture = mContext.Picture();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 3 && y < 7;
      const uint32_t expected = inside ? checker[(y - 3) * 4 + (x - 2)] : 0xFF000000u;
      EXPECT_EQ(picture.At(x, y), expected) << x << ", " << y;
    }
  }
  EXPECT_EQ(CompareWithGolden("device_checker.png", picture, 0), "");
}

// Linear filtering with a mip filter on a texture of one level samples that
// level (not an incomplete texture's black).
TEST_F(GlDeviceTest, ASingleLevelTextureWithAMipFilterIsNotBlack) {
  Open(8, 8);
  const uint32_t white = 0xFFFFFFFFu;
  TDeviceTextureHandle texture = MakeTexture(1, 1, &white);
  mDevice->SetTexture(0, texture);
  mDevice->SetSamplerState(0, TDeviceSamplerState::kMinFilter, DeviceValue(TDeviceFilter::kLinear));
  mDevice->SetSamplerState(0, TDeviceSamplerState::kMipFilter, DeviceValue(TDeviceFilter::kLinear));
  DrawQuad(0, 0, 8, 8);
  EXPECT_EQ(mContext.Picture().At(4, 4), 0xFFFFFFFFu);
}

// Stage 0 without a texture passes the vertex colour and alpha, whatever
// its operations; Clear keeps to the viewport and the scissor rectangle and
// ignores the depth write switch.
TEST_F(GlDeviceTest, NoTexturePassesTheVertexColourAndClearKeepsInside) {
  Open(8, 8);
  mDevice->SetTextureStageState(0, TDeviceStageState::kAlphaOp,
                                DeviceValue(TDeviceTextureOp::kSelectArg1));
  DrawQuad(0, 0, 4, 8, 0x80336699u);
  TGoldenPicture picture = mContext.Picture();
  EXPECT_EQ(picture.At(1, 1) & 0xFFFFFF, 0x336699u);

  TDeviceViewport viewport;
  viewport.x = 4;
  viewport.y = 2;
  viewport.width = 4;
  viewport.height = 4;
  mDevice->SetViewport(viewport);
  mDevice->SetScissorRect(TRect(0, 0, 6, 8));
  mDevice->SetRenderState(TDeviceRenderState::kScissorTestEnable, 1);
  mDevice->SetRenderState(TDeviceRenderState::kZWriteEnable, 0);
  mDevice->Clear(0, nullptr, kDeviceClearTarget, 0xFFFFFFFFu, 1.0f, 0);
  picture = mContext.Picture();
  EXPECT_EQ(picture.At(4, 2), 0xFFFFFFFFu);
  EXPECT_EQ(picture.At(5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(picture.At(6, 2), 0xFF000000u);  // outside the scissor rectangle
  EXPECT_EQ(picture.At(4, 1), 0xFF000000u);  // above the viewport
}

// A render target drawn into and read back comes back top row first; a new
// target resets the viewport to itself.
TEST_F(GlDeviceTest, ARenderTargetReadsBackTopRowFirst) {
  Open(8, 8);
  TDeviceTextureHandle target;
  ASSERT_EQ(mDevice->CreateTexture(4, 2, 1, kDeviceUsageRenderTarget, TDeviceFormat::kA8R8G8B8,
                                   TDevicePool::kDefault, &target),
            kDeviceOk);
  TDeviceSurfaceHandle surface;
  target->GetSurfaceLevel(0, &surface);
  TDeviceSurfaceHandle screen;
  mDevice->GetRenderTarget(0, &screen);
  ASSERT_EQ(mDevice->SetRenderTarget(0, surface), kDeviceOk);
  TDeviceViewport viewport;
  mDevice->GetViewport(&viewport);
  EXPECT_EQ(viewport.width, 4);
  EXPECT_EQ(viewport.height, 2);
  TMat4 projection;
  projection.SetOrtho(0.5f, 4.5f, 2.5f, 0.5f, 0.0f, 1.0f);
  mDevice->SetTransform(TDeviceTransform::kProjection, projection);
  mDevice->Clear(0, nullptr, kDeviceClearTarget, 0x00000000u, 1.0f, 0);
  DrawQuad(0, 0, 4, 1, 0xFF112233u);  // the top row only

  TDeviceSurfaceHandle copy;
  ASSERT_EQ(mDevice->CreateOffscreenPlainSurface(4, 2, TDeviceFormat::kA8R8G8B8,
                                                 TDevicePool::kSystemMemory, &copy),
            kDeviceOk);
  ASSERT_EQ(mDevice->GetRenderTargetData(surface, copy), kDeviceOk);
  TDeviceLockedRect locked;
  copy->LockRect(&locked, nullptr, kDeviceLockReadOnly);
  const uint32_t* rows = static_cast<const uint32_t*>(locked.bits);
  EXPECT_EQ(rows[0], 0xFF112233u);
  EXPECT_EQ(rows[3], 0xFF112233u);
  EXPECT_EQ(rows[locked.pitch / 4], 0x00000000u);
  copy->UnlockRect();
  mDevice->SetRenderTarget(0, screen);
}

// A texture made and filled on another thread uploads on the main thread
// when drawn with, and one that dies there is deleted here later.
TEST_F(GlDeviceTest, TexturesFilledOnAnotherThreadDrawOnTheMainThread) {
  Open(8, 8);
  TDeviceTextureHandle texture;
  std::thread loader([&] {
    texture = MakeLockedTexture(0x0000FF00u);  // no alpha in the format: reads opaque
    texture->UnlockRect(0);
  });
  loader.join();
  mDevice->SetTexture(0, texture);
  DrawQuad(0, 0, 8, 8);
  EXPECT_EQ(mContext.Picture().At(3, 3), 0xFF00FF00u);

  mDevice->SetTexture(0, nullptr);
  std::thread dropper([&] { texture.reset(); });
  dropper.join();
  mDevice->RunDeferredWork(0);  // deleted on this thread without trouble
  EXPECT_EQ(mDevice->BeginScene(), kDeviceOk);
  mDevice->SetLost(true);
  EXPECT_EQ(mDevice->BeginScene(), kDeviceLost);
}

// The loader fills a texture without the renderer mutex while the main
// thread draws: a level locked on the loader is not uploaded half-written
// (drawing meanwhile neither waits nor shows it), and its unlock queues the
// upload for the next scene.
TEST_F(GlDeviceTest, ALevelLockedOnTheLoaderIsUploadedOnlyAfterItsUnlock) {
  Open(8, 8);
  TDeviceTextureHandle texture;
  std::promise<void> written;
  std::promise<void> drawn;
  std::thread loader([&] {
    texture = MakeLockedTexture(0x000000FFu);
    written.set_value();
    drawn.get_future().wait();
    texture->UnlockRect(0);
  });
  written.get_future().wait();
  mDevice->RunDeferredWork(0);
  mDevice->SetTexture(0, texture);
  DrawQuad(0, 0, 8, 8);
  EXPECT_NE(mContext.Picture().At(3, 3), 0xFF0000FFu) << "uploaded while locked";
  drawn.set_value();
  loader.join();

  mDevice->RunDeferredWork(0);
  DrawQuad(0, 0, 8, 8);
  EXPECT_EQ(mContext.Picture().At(3, 3), 0xFF0000FFu);
  mDevice->SetTexture(0, nullptr);
}

// ---- Deferred uploads in row bands ----

constexpr uint32_t kSide = 16;
constexpr size_t kRowBytes = kSide * 4;

// Fills a kSide x kSide texture's memory copy with one colour (its upload
// is then queued, not done).
void Fill(const TDeviceTextureHandle& texture, uint32_t color) {
  TDeviceLockedRect locked;
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), kDeviceOk);
  for (uint32_t y = 0; y < kSide; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
    for (uint32_t x = 0; x < kSide; ++x) row[x] = color;
  }
  texture->UnlockRect(0);
}

class GlBandUploadTest : public GlDeviceTest {
 protected:
  void SetUp() override { Open(int32_t(kSide), int32_t(kSide)); }

  TDeviceTextureHandle MakeTexture(uint32_t color) {
    const std::vector<uint32_t> pixels(kSide * kSide, color);
    return GlDeviceTest::MakeTexture(kSide, kSide, pixels.data());
  }

  // Draws the texture over the whole back buffer; the colours seen in its
  // top and bottom rows.
  std::pair<uint32_t, uint32_t> Draw(const TDeviceTextureHandle& texture) {
    mDevice->Clear(0, nullptr, kDeviceClearTarget, 0xFF000000u, 1.0f, 0);
    mDevice->SetTexture(0, texture);
    DrawQuad(0, 0, float(kSide), float(kSide));
    mDevice->SetTexture(0, nullptr);
    const TGoldenPicture picture = mContext.Picture();
    return {picture.At(2, 0), picture.At(2, int32_t(kSide) - 1)};
  }

  TGlTextureStorage& Storage(const TDeviceTextureHandle& texture) {
    return *GetGlStorage(texture.get());
  }
};

// Budgets below, at and above the texture's size: each call sends at most
// the budget (at least one row), the texture is drawn only once every row
// is in, and its picture is whole.
TEST_F(GlBandUploadTest, AnUploadIsSplitIntoRowBandsWithinTheBudget) {
  struct TCase {
    size_t budget;
    size_t calls;  // until nothing is pending
  };
  const TCase cases[] = {
      {1, kSide},                         // under a row: one row a call
      {kRowBytes * 5, 4},                 // 5 + 5 + 5 + 1 rows
      {kRowBytes * kSide, 1},             // the whole texture at once
      {kRowBytes * kSide * 4, 1},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.budget);
    TDeviceTextureHandle texture = MakeTexture(0xFF20C040u);
    size_t calls = 0;
    size_t total = 0;
    bool pending = true;
    while (pending && calls < 100) {
      const size_t sent = Storage(texture).UploadWithin(test.budget, &pending);
      EXPECT_LE(sent, std::max(test.budget, kRowBytes));
      EXPECT_GT(sent, 0u);
      total += sent;
      ++calls;
      // Half-uploaded, the texture has nothing to draw yet.
      if (pending) {
        EXPECT_EQ(Storage(texture).GetName(), 0u) << "after call " << calls;
      }
    }
    EXPECT_EQ(calls, test.calls);
    EXPECT_EQ(total, kRowBytes * kSide);
    EXPECT_NE(Storage(texture).GetName(), 0u);
    EXPECT_EQ(Draw(texture), std::make_pair(0xFF20C040u, 0xFF20C040u));
  }
}

// A texture drawn while its band upload is under way finishes it at once;
// one written again meanwhile starts over, so its new picture is whole.
TEST_F(GlBandUploadTest, ATextureDrawnMidwayFinishesItsUploadAtOnce) {
  TDeviceTextureHandle texture = MakeTexture(0xFF0000FFu);
  bool pending = false;
  Storage(texture).UploadWithin(kRowBytes * 3, &pending);
  ASSERT_TRUE(pending);
  EXPECT_EQ(Draw(texture), std::make_pair(0xFF0000FFu, 0xFF0000FFu));
  EXPECT_EQ(Storage(texture).UploadWithin(0, &pending), 0u) << "nothing left after the draw";

  // Rewritten in green and, while that goes up, in red: the upload starts
  // over and the draw shows red whole.
  Fill(texture, 0xFF00FF00u);
  Storage(texture).UploadWithin(kRowBytes * 3, &pending);
  ASSERT_TRUE(pending);
  Fill(texture, 0xFFFF0000u);  // written again in red while under way
  Storage(texture).UploadWithin(kRowBytes * 3, &pending);
  ASSERT_TRUE(pending);
  EXPECT_EQ(Draw(texture), std::make_pair(0xFFFF0000u, 0xFFFF0000u));
}

// A level locked (say on the loader) while its band upload is under way:
// drawing shows the picture uploaded before, whole, and neither waits nor
// shows the half-sent one; the unlock queues the rest for a later scene.
TEST_F(GlBandUploadTest, ATextureLockedMidwayDrawsItsLastWholePicture) {
  TDeviceTextureHandle texture = MakeTexture(0xFF0000FFu);
  EXPECT_EQ(Draw(texture), std::make_pair(0xFF0000FFu, 0xFF0000FFu));
  Fill(texture, 0xFF00FF00u);
  bool pending = false;
  Storage(texture).UploadWithin(kRowBytes * 3, &pending);
  ASSERT_TRUE(pending);
  TDeviceLockedRect locked;
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), kDeviceOk);
  EXPECT_EQ(Draw(texture), std::make_pair(0xFF0000FFu, 0xFF0000FFu));
  texture->UnlockRect(0);
  mDevice->RunDeferredWork(0);
  EXPECT_EQ(Draw(texture), std::make_pair(0xFF00FF00u, 0xFF00FF00u));
}

// A scene's start sends about its budget and leaves the rest queued;
// presenting and dropping the back buffer send nothing.
TEST_F(GlBandUploadTest, ScenesUploadWithinTheirBudgetAndPresentUploadsNothing) {
  // Textures of a quarter of a scene's budget each, more than one scene's
  // worth.
  const uint32_t side = 256;
  const size_t count = 2 * TGlDevice::kSceneUploadBudget / (side * side * 4) + 1;
  std::vector<TDeviceTextureHandle> textures(count);
  for (TDeviceTextureHandle& texture : textures) {
    ASSERT_EQ(mDevice->CreateTexture(side, side, 1, 0, TDeviceFormat::kA8R8G8B8,
                                     TDevicePool::kManaged, &texture),
              kDeviceOk);
    TDeviceLockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), kDeviceOk);
    texture->UnlockRect(0);
  }
  const auto waiting = [&] {
    size_t left = 0;
    for (const TDeviceTextureHandle& texture : textures) {
      if (GetGlStorage(texture.get())->GetName() == 0) ++left;
    }
    return left;
  };
  mDevice->Present(int32_t(kSide), int32_t(kSide));
  EXPECT_EQ(waiting(), count);
  ASSERT_EQ(mDevice->BeginScene(), kDeviceOk);
  mDevice->EndScene();
  EXPECT_EQ(waiting(), count - 4);
  mDevice->Present(int32_t(kSide), int32_t(kSide));
  mDevice->DestroyBackBuffer();
  EXPECT_EQ(waiting(), count - 4);
  ASSERT_TRUE(mDevice->CreateBackBuffer(int32_t(kSide), int32_t(kSide), 0));
  for (int scene = 0; scene < 3; ++scene) {
    ASSERT_EQ(mDevice->BeginScene(), kDeviceOk);
    mDevice->EndScene();
  }
  EXPECT_EQ(waiting(), 0u);
}

}  // namespace
}  // namespace TL50
