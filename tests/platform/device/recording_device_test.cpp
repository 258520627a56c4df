#include "platform/device/recording/recording_device.h"

#include <gtest/gtest.h>

#include "core/base/device_result_codes.h"

namespace TL50 {
namespace {

TEST(RecordingDevice, LogsEveryCallWithItsNumbersAndKeepsTheLastStates) {
  TRecordingDevice device;
  // Enum arguments enter the log as plain numbers, so the expected strings below hold numbers, and
  // the FVF entry is the OR of the three format flags.
  EXPECT_EQ(device.SetRenderState(TDeviceRenderState::kSrcBlend, DeviceValue(TDeviceBlend::kSrcAlpha)),
            kDeviceOk);
  device.SetSamplerState(0, TDeviceSamplerState::kMagFilter, DeviceValue(TDeviceFilter::kLinear));
  device.SetFVF(kVertexFormatXyz | kVertexFormatDiffuse | kVertexFormatTex1);
  device.SetRenderState(TDeviceRenderState::kTextureFactor, 0xFFFFFFFF);
  // The logged entry keeps the primitive type, the count and the stride; the vertex pointer is not
  // part of it, so null serves here.
  device.DrawPrimitiveUP(kTriangleList, 4, nullptr, 24);

  EXPECT_EQ(device.GetCalls(),
            (std::vector<std::string>{"SetRenderState 19 5", "SetSamplerState 0 5 2", "SetFVF 322",
                                      "SetRenderState 60 4294967295", "DrawPrimitiveUP 4 4 24"}));
  EXPECT_EQ(device.GetRenderState(TDeviceRenderState::kSrcBlend), 5u);
  // A state never set reads back as all ones, which tells it apart from a state set to zero.
  EXPECT_EQ(device.GetRenderState(TDeviceRenderState::kZEnable), 0xFFFFFFFFu);  // never set
  EXPECT_EQ(device.GetSamplerState(0, TDeviceSamplerState::kMagFilter), 2u);

  // A queued failure answers the next call of that name only.
  device.FailNext("BeginScene", kDeviceLost);
  EXPECT_EQ(device.BeginScene(), kDeviceLost);
  // The queued failure is used up by the first call, so the second call returns kDeviceOk; both
  // calls are still counted, giving 2.
  EXPECT_EQ(device.BeginScene(), kDeviceOk);
  EXPECT_EQ(device.CountCalls("BeginScene"), 2);
}

TEST(RecordingDevice, SurfacesHoldPixelsThatLocksReadAndWrite) {
  TRecordingDevice device;
  TDeviceTextureHandle texture;
  ASSERT_EQ(device.CreateTexture(300, 200, 1, 0, TDeviceFormat::kA8R8G8B8, TDevicePool::kManaged,
                                 &texture),
            kDeviceOk);
  TDeviceLockedRect locked;
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), kDeviceOk);
  // 300 pixels of 4 bytes each give 1200 bytes per row.
  EXPECT_EQ(locked.pitch, 1200);
  // Index 299 is the last pixel of the first row.
  static_cast<uint32_t*>(locked.bits)[299] = 0x11223344u;
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), kDeviceInvalidCall);  // already locked
  EXPECT_EQ(texture->UnlockRect(0), kDeviceOk);

  // A 16-bit full chain halves down to 1 x 1.
  TDeviceTextureHandle chain;
  // A level count of 0 asks for the full chain: 8 x 2, 4 x 1, 2 x 1, 1 x 1, with the short side
  // held at 1 while the long side keeps halving, which makes 4 levels.
  device.CreateTexture(8, 2, 0, kDeviceUsageAutoGenMipmap, TDeviceFormat::kR5G6B5,
                       TDevicePool::kManaged, &chain);
  EXPECT_EQ(chain->GetLevelCount(), 4u);
  TDeviceSurfaceDesc desc;
  chain->GetLevelDesc(3, &desc);
  EXPECT_EQ(desc.width, 1u);
  EXPECT_EQ(desc.height, 1u);

  // The back buffer's pixels reach a system-memory copy.
  TDeviceSurfaceHandle backBuffer;
  TDeviceSurfaceHandle copy;
  device.GetBackBuffer(0, 0, &backBuffer);
  backBuffer->GetDesc(&desc);
  device.CreateOffscreenPlainSurface(desc.width, desc.height, desc.format,
                                     TDevicePool::kSystemMemory, &copy);
  backBuffer->LockRect(&locked, nullptr, 0);
  // A byte written through the lock must turn up at the same place in the copy.
  static_cast<uint8_t*>(locked.bits)[7] = 0xAB;
  backBuffer->UnlockRect();
  ASSERT_EQ(device.GetRenderTargetData(backBuffer, copy), kDeviceOk);
  copy->LockRect(&locked, nullptr, kDeviceLockReadOnly);
  EXPECT_EQ(static_cast<uint8_t*>(locked.bits)[7], 0xAB);
  copy->UnlockRect();
}

}  // namespace
}  // namespace TL50

namespace TL50 {
namespace {

// The rules of device.h that need no drawing: a new render target resets the
// viewport and the scissor rectangle; Clear fills only the viewport, and the
// scissor rectangle while the test is on.
TEST(RecordingDevice, ANewTargetResetsViewportAndScissorAndClearStaysInside) {
  TRecordingDevice device;
  TDeviceTextureHandle texture;
  ASSERT_EQ(device.CreateTexture(8, 4, 1, kDeviceUsageRenderTarget, TDeviceFormat::kA8R8G8B8,
                                 TDevicePool::kDefault, &texture),
            kDeviceOk);
  TDeviceSurfaceHandle surface;
  texture->GetSurfaceLevel(0, &surface);
  TDeviceViewport small;
  small.width = 2;
  small.height = 2;
  device.SetViewport(small);
  device.SetScissorRect(TRect(0, 0, 1, 1));
  // The 2 x 2 viewport and the 1 x 1 scissor rectangle set before this call are dropped; both take
  // the target's full 8 x 4.
  ASSERT_EQ(device.SetRenderTarget(0, surface), kDeviceOk);
  EXPECT_EQ(device.GetCurrentViewport().width, 8);
  EXPECT_EQ(device.GetCurrentViewport().height, 4);
  EXPECT_EQ(device.GetScissorRect().right, 8);
  EXPECT_EQ(device.GetScissorRect().bottom, 4);

  // The pitch is counted in bytes, so it is divided by 4 to index 32-bit pixels; each read locks
  // and unlocks on its own.
  auto pixel = [&](int32_t x, int32_t y) {
    TDeviceLockedRect locked;
    texture->LockRect(0, &locked, nullptr, kDeviceLockReadOnly);
    uint32_t value = static_cast<uint32_t*>(locked.bits)[y * locked.pitch / 4 + x];
    texture->UnlockRect(0);
    return value;
  };
  TDeviceViewport inner;
  inner.x = 2;
  inner.y = 1;
  inner.width = 4;
  inner.height = 2;
  device.SetViewport(inner);
  // The viewport spans columns 2 to 5 and rows 1 to 2; the pixels checked just outside it keep the
  // new texture's zero.
  device.Clear(0, nullptr, kDeviceClearTarget, 0xFF112233u, 1.0f, 0);
  EXPECT_EQ(pixel(2, 1), 0xFF112233u);
  EXPECT_EQ(pixel(5, 2), 0xFF112233u);
  EXPECT_EQ(pixel(1, 1), 0u);
  EXPECT_EQ(pixel(6, 1), 0u);
  EXPECT_EQ(pixel(2, 3), 0u);

  // Only column 2 of the viewport lies inside this scissor rectangle, so pixel (3, 1) keeps the
  // first colour.
  device.SetScissorRect(TRect(0, 0, 3, 8));
  device.SetRenderState(TDeviceRenderState::kScissorTestEnable, 1);
  device.Clear(0, nullptr, kDeviceClearTarget, 0xFF445566u, 1.0f, 0);
  EXPECT_EQ(pixel(2, 1), 0xFF445566u);
  EXPECT_EQ(pixel(3, 1), 0xFF112233u);
}

}  // namespace
}  // namespace TL50
