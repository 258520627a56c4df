// The device's stream buffers under Xvfb and Mesa: small writes land at
// aligned offsets of the small buffer, which starts again at its front when
// full; larger writes go round the large ring, made at their size, and a
// full large buffer hands over to the next one; the small buffer takes up
// where it stood. The device draws correctly after its vertex stream moved
// to another buffer.
#include <gtest/gtest.h>

#include <algorithm>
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

TEST_F(GlStreamBufferTest, SmallWritesRefillOneBufferAndLargeOnesGoRoundARing) {
  TGlStreamBuffer stream(GL_ARRAY_BUFFER, 64);
  // 24-byte writes aligned to 8 in a 64-byte buffer: two fit, the third
  // starts the buffer again on fresh storage (same buffer, nothing to
  // point again).
  std::vector<uint8_t> chunk(24);
  const struct {
    uint8_t fill;
    size_t offset;
    bool switched;
  } smallSteps[] = {{1, 0, true}, {2, 24, false}, {3, 0, false}, {4, 24, false}};
  GLuint small = 0;
  for (const auto& step : smallSteps) {
    std::fill(chunk.begin(), chunk.end(), step.fill);
    bool switched = false;
    EXPECT_EQ(stream.Write(chunk.data(), chunk.size(), 8, &switched), step.offset) << int(step.fill);
    EXPECT_EQ(switched, step.switched) << int(step.fill);
    EXPECT_EQ(ReadBack(GL_ARRAY_BUFFER, step.offset, chunk.size()), chunk) << int(step.fill);
    if (small == 0) small = stream.GetBoundBuffer();
    EXPECT_EQ(stream.GetBoundBuffer(), small) << int(step.fill);
  }

  // Larger than the small buffer: the large ring, made at the first
  // write's 100 bytes; each 80-byte write after it finds its buffer full and
  // takes the next one, and the ring comes round to the first.
  std::vector<uint8_t> large(80);
  std::vector<GLuint> ring;
  const struct {
    uint8_t fill;
    size_t bytes;
    size_t offset;
    bool switched;
  } largeSteps[] = {{10, 100, 0, true}, {11, 80, 0, true}, {12, 80, 0, true}, {13, 80, 0, true}};
  for (const auto& step : largeSteps) {
    large.assign(step.bytes, step.fill);
    bool switched = false;
    EXPECT_EQ(stream.Write(large.data(), large.size(), 4, &switched), step.offset) << int(step.fill);
    EXPECT_EQ(switched, step.switched) << int(step.fill);
    EXPECT_EQ(ReadBack(GL_ARRAY_BUFFER, 0, large.size()), large) << int(step.fill);
    ring.push_back(stream.GetBoundBuffer());
  }
  EXPECT_EQ(stream.GetLargeBufferBytes(), 100u);
  ASSERT_EQ(ring.size(), 4u);
  EXPECT_NE(ring[0], small);
  EXPECT_NE(ring[0], ring[1]);
  EXPECT_NE(ring[1], ring[2]);
  EXPECT_EQ(ring[3], ring[0]) << "round the ring of three";

  // Back to the small buffer where it stood: bound again, after its last write.
  std::fill(chunk.begin(), chunk.end(), 20);
  bool switched = false;
  EXPECT_EQ(stream.Write(chunk.data(), 16, 8, &switched), 48u);
  EXPECT_TRUE(switched);
  EXPECT_EQ(stream.GetBoundBuffer(), small);
  EXPECT_EQ(ReadBack(GL_ARRAY_BUFFER, 24, 24), std::vector<uint8_t>(24, 4));

  // A still larger write remakes the ring at its size.
  std::vector<uint8_t> larger(300, 21);
  EXPECT_EQ(stream.Write(larger.data(), larger.size(), 4, &switched), 0u);
  EXPECT_TRUE(switched);
  EXPECT_EQ(stream.GetLargeBufferBytes(), 300u);
  EXPECT_EQ(ReadBack(GL_ARRAY_BUFFER, 0, 300), larger);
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
  // One large triangle list (the large ring) beside a quad (the small
  // ring) in each round: the stream moves between the rings and round the
  // large one.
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
