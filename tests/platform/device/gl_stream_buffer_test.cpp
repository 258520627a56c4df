// The device's stream ring under Xvfb and Mesa: writes land at aligned
// offsets and stay intact while the ring moves on, a full buffer hands over
// to the next one (and the ring comes round to the first again without
// losing what later writes put there), and a write larger than a buffer
// makes the ring anew at its size; the device draws correctly after its
// vertex stream moved to another buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/device/gl/gl_stream_buffer.h"
#include "tests/platform/renderer/gl_test_context.h"

namespace TL50 {
namespace {

std::vector<uint8_t> ReadBack(GLenum target, size_t offset, size_t bytes) {
  std::vector<uint8_t> read(bytes);
  glGetBufferSubData(target, GLintptr(offset), GLsizeiptr(bytes), read.data());
  return read;
}

class GlStreamBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string problem;
    ASSERT_TRUE(mContext.Open(64, 64, &problem)) << problem;
  }
  TGlTestContext mContext;
};

TEST_F(GlStreamBufferTest, WritesGoRoundTheRingAndLargeOnesRemakeIt) {
  TGlStreamBuffer stream(GL_ARRAY_BUFFER, 64);
  std::vector<uint8_t> chunk(24);
  struct TStep {
    uint8_t fill;
    size_t offset;
    bool switched;
  };
  // 24-byte writes aligned to 8 in 64-byte buffers: two fit, the third
  // takes the next buffer.
  const TStep steps[] = {{1, 0, true}, {2, 24, false}, {3, 0, true}, {4, 24, false},
                         {5, 0, true}, {6, 24, false}, {7, 0, true}, {8, 24, false}};
  std::vector<GLuint> buffers;
  for (const TStep& step : steps) {
    std::fill(chunk.begin(), chunk.end(), step.fill);
    bool switched = false;
    const size_t offset = stream.Write(chunk.data(), chunk.size(), 8, &switched);
    EXPECT_EQ(offset, step.offset) << int(step.fill);
    EXPECT_EQ(switched, step.switched) << int(step.fill);
    EXPECT_EQ(ReadBack(GL_ARRAY_BUFFER, offset, chunk.size()), chunk) << int(step.fill);
    if (switched) buffers.push_back(stream.GetBoundBuffer());
  }
  ASSERT_EQ(buffers.size(), 4u);
  EXPECT_NE(buffers[0], buffers[1]);
  EXPECT_NE(buffers[1], buffers[2]);
  EXPECT_EQ(buffers[3], buffers[0]) << "round the ring of three";
  // The second write into the first buffer, before the ring came round,
  // is still there next to the first write of this round.
  EXPECT_EQ(ReadBack(GL_ARRAY_BUFFER, 24, 24), std::vector<uint8_t>(24, 8));
  EXPECT_EQ(ReadBack(GL_ARRAY_BUFFER, 0, 24), std::vector<uint8_t>(24, 7));

  std::vector<uint8_t> large(100, 9);
  bool switched = false;
  EXPECT_EQ(stream.Write(large.data(), large.size(), 4, &switched), 0u);
  EXPECT_TRUE(switched);
  EXPECT_EQ(stream.GetBufferBytes(), 100u);
  EXPECT_EQ(ReadBack(GL_ARRAY_BUFFER, 0, 100), large);
}

TEST_F(GlStreamBufferTest, TheDeviceDrawsFromEachBufferOfItsRing) {
  TGlDevice* device = mContext.GetDevice();
  TMat4 projection;
  projection.SetOrtho(0.5f, 64.5f, 64.5f, 0.5f, 0.0f, 1.0f);
  device->SetTransform(TDeviceTransform::kProjection, projection);
  device->SetRenderState(TDeviceRenderState::kLighting, 0);
  device->SetRenderState(TDeviceRenderState::kCullMode, DeviceValue(TDeviceCull::kNone));
  device->SetRenderState(TDeviceRenderState::kZEnable, 0);
  device->SetFVF(kVertexFormatXyz | kVertexFormatDiffuse);
  struct TVertex {
    float x, y, z;
    uint32_t color;
  };
  // One large triangle list fills most of a stream buffer, so the draws
  // after it move the stream to the next buffers of the ring.
  const size_t bufferBytes = 4 * 1024 * 1024;
  std::vector<TVertex> filler(bufferBytes / sizeof(TVertex) / 3 * 3 - 3, TVertex{0, 0, 0, 0xFF000000u});
  ASSERT_EQ(device->BeginScene(), kDeviceOk);
  for (int round = 0; round < 4; ++round) {
    device->Clear(0, nullptr, kDeviceClearTarget, 0xFF000000u, 1.0f, 0);
    ASSERT_EQ(device->DrawPrimitiveUP(kTriangleList, uint32_t(filler.size() / 3), filler.data(), sizeof(TVertex)),
              kDeviceOk);
    const uint32_t color = 0xFF000000u | (0x40u << (8 * (round % 3)));
    const TVertex quad[4] = {{8, 8, 0, color}, {24, 8, 0, color}, {24, 24, 0, color}, {8, 24, 0, color}};
    ASSERT_EQ(device->DrawPrimitiveUP(kTriangleFan, 2, quad, sizeof(TVertex)), kDeviceOk);
    EXPECT_EQ(mContext.Picture().At(16, 16) & 0xFFFFFFu, color & 0xFFFFFFu) << round;
    EXPECT_EQ(mContext.Picture().At(40, 40) & 0xFFFFFFu, 0u) << round;
  }
  device->EndScene();
}

}  // namespace
}  // namespace TL50
