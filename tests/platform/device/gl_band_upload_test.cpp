// The OpenGL device's deferred uploads under Xvfb and Mesa: a texture's
// memory copy goes up in bands of rows within a byte budget over several
// calls, a texture is never drawn half-uploaded (drawing one finishes its
// upload, and one locked meanwhile draws what was uploaded before), and
// presenting or dropping the back buffer uploads nothing.
#include <gtest/gtest.h>

#include <cstring>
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
constexpr uint32_t kSide = 16;
constexpr size_t kRowBytes = kSide * 4;

class GlBandUploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string problem;
    ASSERT_TRUE(mContext.Open(int32_t(kSide), int32_t(kSide), &problem)) << problem;
    mDevice = mContext.GetDevice();
    TMat4 projection;
    projection.SetOrtho(0.5f, float(kSide) + 0.5f, float(kSide) + 0.5f, 0.5f, 0.0f, 1.0f);
    mDevice->SetTransform(TDeviceTransform::kProjection, projection);
    mDevice->SetRenderState(TDeviceRenderState::kLighting, 0);
    mDevice->SetRenderState(TDeviceRenderState::kCullMode, DeviceValue(TDeviceCull::kNone));
    mDevice->SetRenderState(TDeviceRenderState::kZEnable, 0);
    mDevice->SetFVF(kFormat);
  }

  // A managed kSide x kSide texture whose memory copy is all one colour,
  // its upload queued and not yet done.
  TDeviceTextureHandle MakeTexture(uint32_t color) {
    TDeviceTextureHandle texture;
    EXPECT_EQ(mDevice->CreateTexture(kSide, kSide, 1, 0, TDeviceFormat::kA8R8G8B8,
                                     TDevicePool::kManaged, &texture),
              kDeviceOk);
    Fill(texture, color);
    return texture;
  }

  void Fill(const TDeviceTextureHandle& texture, uint32_t color) {
    TDeviceLockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), kDeviceOk);
    for (uint32_t y = 0; y < kSide; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
      for (uint32_t x = 0; x < kSide; ++x) row[x] = color;
    }
    texture->UnlockRect(0);
  }

  // Draws the texture over the whole back buffer; the colours seen in its
  // top and bottom rows.
  std::pair<uint32_t, uint32_t> Draw(const TDeviceTextureHandle& texture) {
    mDevice->Clear(0, nullptr, kDeviceClearTarget, 0xFF000000u, 1.0f, 0);
    mDevice->SetTexture(0, texture);
    const float side = float(kSide);
    const TVertex quad[4] = {{0, 0, 0, 0xFFFFFFFFu, 0, 0},
                             {side, 0, 0, 0xFFFFFFFFu, 1, 0},
                             {side, side, 0, 0xFFFFFFFFu, 1, 1},
                             {0, side, 0, 0xFFFFFFFFu, 0, 1}};
    EXPECT_EQ(mDevice->DrawPrimitiveUP(kTriangleFan, 2, quad, sizeof(TVertex)), kDeviceOk);
    mDevice->SetTexture(0, nullptr);
    const TGoldenPicture picture = mContext.Picture();
    return {picture.At(2, 0), picture.At(2, int32_t(kSide) - 1)};
  }

  TGlTextureStorage& Storage(const TDeviceTextureHandle& texture) {
    return *GetGlStorage(texture.get());
  }

  TGlTestContext mContext;
  TGlDevice* mDevice = nullptr;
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

  // Drawn in blue; rewritten in green: blue stays drawn until green is in.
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
