// Draw calls through the device renderer: primitive counts, vertex formats
// and lighting by kind, wireframe for one draw, the toon shader.
#include "tests/platform/renderer/renderer_impl_fixture.h"

#include <vector>

namespace TL50 {
namespace {

TEST_F(RendererImplTest, PrimitiveCountsFollowTheType) {
  struct TCase {
    int32_t type;
    uint32_t count;
    uint32_t primitives;
  };
  // Worked counts: a triangle list of 7 vertices makes 2 whole triangles, a line list of 5 makes 2
  // lines, and a fan of 2 makes none. A line strip of 4 makes 3 segments, a triangle strip of 5
  // makes 3 triangles, and 3 points make 3.
  const TCase cases[] = {{kTriangleList, 7, 2}, {kLineList, 5, 2}, {kTriangleFan, 2, 0},
                         {kLineStrip, 4, 3},    {kTriangleStrip, 5, 3}, {kPointList, 3, 3}};
  for (const TCase& c : cases) {
    // Labels any failure with the primitive type being checked.
    SCOPED_TRACE(c.type);
    EXPECT_EQ(mImpl->PrepareDraw(kSpriteVertexKind, c.type, c.count), c.primitives);
  }
}

TEST_F(RendererImplTest, ScreenVerticesDrawUnlitWithoutShadersWhateverTheShading) {
  std::vector<TScreenVertex> vertices(3);
  // Mode 3 is the toon shading that a later test sees create a pixel shader; screen vertices must
  // draw unlit even so.
  mImpl->SetShadingMode(3);
  mImpl->DrawVertices(kTriangleList, TVertexArray::FromScreenVertices(vertices.data(), 3));
  EXPECT_EQ(mDevice.GetRenderState(TDeviceRenderState::kLighting), 0u);
  EXPECT_EQ(mDevice.CountCalls("SetFVF 324"), 1);  // XYZRHW, DIFFUSE, TEX1
  EXPECT_EQ(mDevice.CountCalls("CreatePixelShader"), 0);
  // Three vertices in a list make one primitive, with the screen vertex's 28-byte stride.
  EXPECT_EQ(mDevice.CountCalls("DrawPrimitiveUP 4 1 28"), 1);
}

TEST_F(RendererImplTest, WireframeShadingLastsOneDraw) {
  std::vector<TLitVertex> vertices(3);
  mImpl->SetShadingMode(4);
  mImpl->DrawVertices(kTriangleList, TVertexArray::FromLitVertices(vertices.data(), 3));
  const std::vector<std::string>& calls = mDevice.GetCalls();
  // Returns the index of the first call that matches exactly, or -1 when there is none.
  auto at = [&](const std::string& call) {
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i] == call) return int(i);
    }
    return -1;
  };
  // The wireframe setting must come before the draw, and the solid setting back after it, so only
  // this one draw is wireframe.
  const int wire = at("SetRenderState 8 2");
  const int draw = at("DrawPrimitiveUP 4 1 32");
  const int solid = at("SetRenderState 8 3");
  ASSERT_GE(wire, 0);
  EXPECT_LT(wire, draw);
  EXPECT_LT(draw, solid);
  // Lit vertices leave lighting on, while antialiased lines end up off.
  EXPECT_EQ(mDevice.GetRenderState(TDeviceRenderState::kLighting), 1u);
  EXPECT_EQ(mDevice.GetRenderState(TDeviceRenderState::kAntialiasedLineEnable), 0u);
}

TEST_F(RendererImplTest, ToonShadingThenASpriteGoesBackToFixedFunction) {
  TLight first;
  first.direction = TVec3(0.0f, 0.0f, 1.0f);
  TLight second;
  second.direction = TVec3(1.0f, 0.0f, 0.0f);
  mImpl->SetLight(0, first);
  mImpl->SetLight(1, second);
  mImpl->SetShadingMode(3);
  std::vector<TLitVertex> lit(3);
  mImpl->DrawVertices(kTriangleList, TVertexArray::FromLitVertices(lit.data(), 3));
  EXPECT_EQ(mDevice.CountCalls("CreatePixelShader"), 1);
  EXPECT_EQ(mDevice.CountCalls("SetPixelShader 1"), 1);
  EXPECT_EQ(mDevice.CountCalls("SetVertexShaderConstantF 0 4"), 1);
  EXPECT_EQ(mDevice.CountCalls("SetVertexShaderConstantF 4 3"), 1);
  // Both light registers take the first light's direction.
  EXPECT_EQ(mDevice.CountCalls("SetVertexShaderConstantF 7 1"), 1);
  EXPECT_EQ(mDevice.CountCalls("SetVertexShaderConstantF 8 1"), 1);
  // The toon path gives the device a vertex declaration, so no FVF is set.
  EXPECT_EQ(mDevice.CountCalls("CreateVertexDeclaration 3"), 1);
  EXPECT_EQ(mDevice.CountCalls("SetFVF"), 0);

  // Clearing the log makes the following counts belong to the sprite draw alone.
  mDevice.ClearCalls();
  std::vector<TSpriteVertex> sprite(3);
  mImpl->DrawVertices(kTriangleList, TVertexArray::FromSpriteVertices(sprite.data(), 3));
  EXPECT_EQ(mDevice.CountCalls("SetPixelShader 0"), 1);
  EXPECT_EQ(mDevice.CountCalls("SetVertexShader 0"), 1);
  EXPECT_EQ(mDevice.CountCalls("SetFVF 322"), 1);
  // Stage 0 held the cube map: its texture is bound again.
  EXPECT_EQ(mDevice.CountCalls("SetTexture 0"), 1);
}

TEST_F(RendererImplTest, OutOfVideoMemoryOnADrawLogsItsOwnLine) {
  std::vector<TSpriteVertex> vertices(3);
  // The next DrawPrimitiveUP fails with out-of-video-memory; the draw must log its own line and
  // not the generic error text.
  mDevice.FailNext("DrawPrimitiveUP", kDeviceOutOfVideoMemory);
  mImpl->DrawVertices(kTriangleList, TVertexArray::FromSpriteVertices(vertices.data(), 3));
  const std::string log = TakeLog();
  EXPECT_NE(log.find("DrawVertices out of video memory"), std::string::npos);
  EXPECT_EQ(log.find("DX Error"), std::string::npos);
}

}  // namespace
}  // namespace TL50
