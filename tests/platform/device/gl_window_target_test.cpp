// The OpenGL device drawing straight into the window's framebuffer (its
// rows bottom first) against the offscreen back buffer: viewports, scissor
// rectangles, clears inside them, culling, depth, a render-target pass and
// the back buffer read back (as the frame capture does) give the same
// pictures; a window of another size gets the offscreen back buffer and
// loses it when it fits again.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/renderer/gl_test_context.h"

namespace TL50 {
namespace {

struct TTargetVertex {
  float x, y, z;
  uint32_t color;
};

constexpr uint32_t kTargetFormat = kVertexFormatXyz | kVertexFormatDiffuse;
constexpr int32_t kWidth = 32;
constexpr int32_t kHeight = 24;

void Projection(TGlDevice* device, int32_t width, int32_t height) {
  TMat4 projection;
  projection.SetOrtho(0.5f, float(width) + 0.5f, float(height) + 0.5f, 0.5f, 0.0f, 1.0f);
  device->SetTransform(TDeviceTransform::kProjection, projection);
}

void Quad(TGlDevice* device, float left, float top, float right, float bottom, uint32_t color,
          float z = 0.0f) {
  const TTargetVertex quad[4] = {{left, top, z, color},
                           {right, top, z, color},
                           {right, bottom, z, color},
                           {left, bottom, z, color}};
  ASSERT_EQ(device->DrawPrimitiveUP(kTriangleFan, 2, quad, sizeof(TTargetVertex)), kDeviceOk);
}

// Reads the back buffer as the frame capture does.
TGoldenPicture Capture(TGlDevice* device) {
  TGoldenPicture picture;
  TDeviceSurfaceHandle back;
  EXPECT_EQ(device->GetBackBuffer(0, 0, &back), kDeviceOk);
  TDeviceSurfaceHandle copy;
  EXPECT_EQ(device->CreateOffscreenPlainSurface(kWidth, kHeight, TDeviceFormat::kX8R8G8B8,
                                                TDevicePool::kSystemMemory, &copy),
            kDeviceOk);
  EXPECT_EQ(device->GetRenderTargetData(back, copy), kDeviceOk);
  TDeviceLockedRect locked;
  copy->LockRect(&locked, nullptr, kDeviceLockReadOnly);
  picture.width = kWidth;
  picture.height = kHeight;
  for (int32_t y = 0; y < kHeight; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) +
                                                        y * locked.pitch);
    for (int32_t x = 0; x < kWidth; ++x) picture.pixels.push_back(row[x] | 0xFF000000u);
  }
  copy->UnlockRect();
  return picture;
}

// One scene of everything whose rows count from the top; the picture read
// back both ways (they must agree).
TGoldenPicture DrawScene(TGlTestContext& context) {
  TGlDevice* device = context.GetDevice();
  Projection(device, kWidth, kHeight);
  device->SetRenderState(TDeviceRenderState::kLighting, 0);
  device->SetRenderState(TDeviceRenderState::kZEnable, 0);
  device->SetFVF(kTargetFormat);
  EXPECT_EQ(device->BeginScene(), kDeviceOk);
  device->Clear(0, nullptr, kDeviceClearTarget | kDeviceClearZBuffer, 0xFF000000u, 1.0f, 0);
  // A band across the top rows, and clears of two rectangles.
  device->SetRenderState(TDeviceRenderState::kCullMode, DeviceValue(TDeviceCull::kNone));
  Quad(device, 0, 0, kWidth, 3, 0xFF102030u);
  const TRect rects[2] = {TRect(1, 4, 5, 7), TRect(6, 20, 9, 24)};
  device->Clear(2, rects, kDeviceClearTarget, 0xFFFFFF00u, 1.0f, 0);

  // A viewport low on the right, a scissor rectangle cutting it, a clear
  // and a quad inside.
  TDeviceViewport viewport;
  viewport.x = 16;
  viewport.y = 10;
  viewport.width = 12;
  viewport.height = 9;
  device->SetViewport(viewport);
  Projection(device, viewport.width, viewport.height);
  device->SetScissorRect(TRect(18, 12, 40, 17));
  device->SetRenderState(TDeviceRenderState::kScissorTestEnable, 1);
  device->Clear(0, nullptr, kDeviceClearTarget, 0xFF00FFFFu, 1.0f, 0);
  device->SetRenderState(TDeviceRenderState::kScissorTestEnable, 0);
  Quad(device, 0, 0, 4, 2, 0xFFFF00FFu);
  viewport.x = 0;
  viewport.y = 0;
  viewport.width = kWidth;
  viewport.height = kHeight;
  device->SetViewport(viewport);
  Projection(device, kWidth, kHeight);

  // Culling: of two triangles wound both ways, clockwise ones are culled.
  device->SetRenderState(TDeviceRenderState::kCullMode, DeviceValue(TDeviceCull::kClockwise));
  const TTargetVertex clockwise[3] = {{1, 9, 0, 0xFFFF0000u}, {7, 9, 0, 0xFFFF0000u}, {1, 15, 0, 0xFFFF0000u}};
  const TTargetVertex counter[3] = {{8, 9, 0, 0xFF00FF00u}, {8, 15, 0, 0xFF00FF00u}, {14, 9, 0, 0xFF00FF00u}};
  device->DrawPrimitiveUP(kTriangleList, 1, clockwise, sizeof(TTargetVertex));
  device->DrawPrimitiveUP(kTriangleList, 1, counter, sizeof(TTargetVertex));
  device->SetRenderState(TDeviceRenderState::kCullMode, DeviceValue(TDeviceCull::kNone));

  // Depth: the nearer quad drawn first stays in front.
  device->SetRenderState(TDeviceRenderState::kZEnable, 1);
  Quad(device, 1, 16, 8, 19, 0xFFFF8000u, 0.2f);
  Quad(device, 4, 17, 12, 20, 0xFF0080FFu, 0.6f);
  device->SetRenderState(TDeviceRenderState::kZEnable, 0);

  // A render-target pass: its top half drawn, then the target itself drawn
  // into the back buffer.
  TDeviceTextureHandle target;
  EXPECT_EQ(device->CreateTexture(8, 8, 1, kDeviceUsageRenderTarget, TDeviceFormat::kA8R8G8B8,
                                  TDevicePool::kDefault, &target),
            kDeviceOk);
  TDeviceSurfaceHandle surface;
  target->GetSurfaceLevel(0, &surface);
  TDeviceSurfaceHandle screen;
  device->GetRenderTarget(0, &screen);
  EXPECT_EQ(device->SetRenderTarget(0, surface), kDeviceOk);
  Projection(device, 8, 8);
  device->Clear(0, nullptr, kDeviceClearTarget, 0xFF008000u, 1.0f, 0);
  Quad(device, 0, 0, 8, 3, 0xFFFFFFFFu);
  EXPECT_EQ(device->SetRenderTarget(0, screen), kDeviceOk);
  Projection(device, kWidth, kHeight);
  device->SetFVF(kVertexFormatXyz | kVertexFormatDiffuse | kVertexFormatTex1);
  struct TTextured {
    float x, y, z;
    uint32_t color;
    float u, v;
  };
  const TTextured quad[4] = {{22, 1, 0, 0xFFFFFFFFu, 0, 0},
                             {30, 1, 0, 0xFFFFFFFFu, 1, 0},
                             {30, 9, 0, 0xFFFFFFFFu, 1, 1},
                             {22, 9, 0, 0xFFFFFFFFu, 0, 1}};
  device->SetTexture(0, target);
  device->DrawPrimitiveUP(kTriangleFan, 2, quad, sizeof(TTextured));
  device->SetTexture(0, nullptr);
  device->SetFVF(kTargetFormat);
  device->EndScene();

  const TGoldenPicture picture = context.Picture();
  const TGoldenPicture captured = Capture(device);
  EXPECT_EQ(captured.pixels, picture.pixels) << "the capture and the read-back differ";
  return picture;
}

TEST(GlWindowTargetTest, TheWindowAndTheOffscreenBackBufferDrawTheSamePicture) {
  std::string problem;
  TGoldenPicture offscreen;
  {
    TGlTestContext context;
    ASSERT_TRUE(context.Open(kWidth, kHeight, &problem, false)) << problem;
    EXPECT_FALSE(context.GetDevice()->DrawsIntoWindow());
    offscreen = DrawScene(context);
  }
  TGlTestContext context;
  ASSERT_TRUE(context.Open(kWidth, kHeight, &problem)) << problem;
  TGlDevice* device = context.GetDevice();
  ASSERT_TRUE(device->DrawsIntoWindow()) << "the window's framebuffer cannot stand in here";
  const TGoldenPicture window = DrawScene(context);
  // Spot checks, so that two equal wrong pictures do not pass.
  EXPECT_EQ(window.At(3, 1), 0xFF102030u);    // the top band
  EXPECT_EQ(window.At(2, 5), 0xFFFFFF00u);    // a cleared rectangle
  EXPECT_EQ(window.At(7, 23), 0xFFFFFF00u);   // the other, on the bottom row
  EXPECT_EQ(window.At(20, 14), 0xFF00FFFFu);  // the viewport's clear in the scissor
  EXPECT_EQ(window.At(17, 14), 0xFF000000u);  // left of the scissor
  EXPECT_EQ(window.At(17, 10), 0xFFFF00FFu);  // the viewport's quad, above the scissor
  EXPECT_EQ(window.At(2, 10), 0xFF000000u);   // the clockwise triangle, culled
  EXPECT_EQ(window.At(9, 10), 0xFF00FF00u);   // the other one
  EXPECT_EQ(window.At(6, 18), 0xFFFF8000u);   // the nearer quad in front
  EXPECT_EQ(window.At(10, 19), 0xFF0080FFu);
  EXPECT_EQ(window.At(25, 2), 0xFFFFFFFFu);   // the target's top half
  EXPECT_EQ(window.At(25, 7), 0xFF008000u);   // and its bottom
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      ASSERT_EQ(window.At(x, y), offscreen.At(x, y)) << x << ", " << y;
    }
  }

  // The window grows: the next frames go offscreen (and are stretched);
  // back at the back buffer's size, into the window again.
  device->Present(kWidth * 2, kHeight * 2);
  EXPECT_FALSE(device->DrawsIntoWindow());
  EXPECT_EQ(DrawScene(context).pixels, window.pixels);
  device->Present(kWidth, kHeight);
  EXPECT_TRUE(device->DrawsIntoWindow());
  EXPECT_EQ(DrawScene(context).pixels, window.pixels);
}

}  // namespace
}  // namespace TL50
