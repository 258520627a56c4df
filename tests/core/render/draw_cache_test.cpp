#include "core/render/draw_cache.h"

#include <gtest/gtest.h>

#include "core/render/recording/recording_renderer_impl.h"
#include "tests/core/render/render_test_support.h"

namespace TL50 {
namespace {

class DrawCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { mCache.InitCache(); }

  void AddQuad(float x) {
    TSpriteVertex quad[4];
    MakeSpriteQuad(quad, x, 0, 8);
    mCache.Add(kTriangleFan, TVertexArray::FromSpriteVertices(quad, 4));
  }
  void AddIndexedTriangle(int32_t kind) {
    TLitVertex vertices[3];
    static const uint16_t indices[3] = {0, 1, 2};
    mCache.AddIndexed(kTriangleList, TVertexArray(kind, vertices, 3), indices, 3);
  }

  TRecordingRendererImpl mImpl;
  TDrawCache mCache{nullptr, &mImpl};
};

TEST_F(DrawCacheTest, WhatIsBatchedAndWhatIsDrawnAtOnce) {
  TColorVertex fan[4];
  TLitVertex list[6];

  // A four-vertex fan of another kind than sprites is drawn at once.
  mCache.Add(kTriangleFan, TVertexArray::FromColorVertices(fan, 4));
  ASSERT_EQ(mImpl.GetDraws().size(), 1u);
  EXPECT_EQ(mImpl.GetDraws()[0].primitiveType, kTriangleFan);
  EXPECT_FALSE(mCache.IsDirty());

  // A sprite batch is flushed before vertices of another kind are copied.
  AddQuad(0);
  AddQuad(10);
  EXPECT_EQ(mImpl.GetDraws().size(), 1u);
  mCache.Add(kTriangleList, TVertexArray::FromLitVertices(list, 6));
  ASSERT_EQ(mImpl.GetDraws().size(), 2u);
  EXPECT_EQ(mImpl.GetDraws()[1].kind, kSpriteVertexKind);
  EXPECT_EQ(mImpl.GetDraws()[1].vertexCount, 12);

  // An array larger than a batch can hold produces nothing.
  mCache.Flush();
  mImpl.ClearCalls();
  std::vector<TLitVertex> huge(size_t(mCache.GetVertexCapacity()) + 1);
  mCache.Add(kTriangleList, TVertexArray::FromLitVertices(huge.data(), int32_t(huge.size())));
  mCache.Flush();
  EXPECT_EQ(mImpl.GetDrawCallCount(), 0);
}

TEST_F(DrawCacheTest, IndexedListsShareTheBatchWithRaisedIndices) {
  AddIndexedTriangle(kLitVertexKind);
  AddIndexedTriangle(kLitVertexKind);
  mCache.Flush();
  ASSERT_EQ(mImpl.GetDraws().size(), 1u);
  EXPECT_TRUE(mImpl.GetDraws()[0].indexed);
  EXPECT_EQ(mImpl.GetDraws()[0].vertexCount, 6);
  EXPECT_EQ(mImpl.GetDraws()[0].indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));

  // Mixing an indexed and a plain list flushes between them.
  mImpl.ClearCalls();
  AddIndexedTriangle(kLitVertexKind);
  TLitVertex list[3];
  mCache.Add(kTriangleList, TVertexArray::FromLitVertices(list, 3));
  AddIndexedTriangle(kLitVertexKind);
  mCache.Flush();
  ASSERT_EQ(mImpl.GetDraws().size(), 3u);
  EXPECT_TRUE(mImpl.GetDraws()[0].indexed);
  EXPECT_FALSE(mImpl.GetDraws()[1].indexed);
  EXPECT_EQ(mImpl.GetDraws()[2].indices, (std::vector<uint16_t>{0, 1, 2}));
}

TEST_F(DrawCacheTest, TextureCoordinatesAreMappedIntoTheBoundSourceRectangle) {
  auto page = std::make_shared<TFakeTexture>(256, 256);
  page->fake.hasSource = true;
  page->fake.source = TTextureSourceRect{0.5f, 0.25f, 0.25f, 0.25f};
  mImpl.SetTexture(page);
  AddQuad(0);
  mCache.Flush();
  ASSERT_EQ(mImpl.GetDraws().size(), 1u);
  const TRecordedDraw& draw = mImpl.GetDraws()[0];
  EXPECT_EQ(draw.Vertex<TSpriteVertex>(0).texCoord, TVec2(0.5f, 0.25f));
  EXPECT_EQ(draw.Vertex<TSpriteVertex>(2).texCoord, TVec2(0.75f, 0.5f));  // was (1, 1)
}

TEST(DrawCacheSizing, NothingIsDrawnBeforeInitCacheAndBuffersAreCapped) {
  TRecordingRendererImpl impl;
  TDrawCache cache(nullptr, &impl);
  TSpriteVertex quad[4];
  cache.Add(kTriangleFan, TVertexArray::FromSpriteVertices(quad, 4));
  cache.Flush();
  EXPECT_EQ(impl.GetDrawCallCount(), 0);

  // The buffer holds the device's largest draw at 28 bytes a primitive, at
  // most 2 MiB, and a batch at most 0xFFFF vertices.
  const struct {
    int32_t maxPrimitives;
    int32_t kind;
    int32_t expectedCapacity;
  } cases[] = {
      {1000, kSpriteVertexKind, 28000 / 24},
      {1000, kScreenVertexKind, 1000},
      {0x7FFFFFFF, kSpriteVertexKind, 0xFFFF},
      {10000, kLitVertexKind, 280000 / 32},
  };
  for (const auto& c : cases) {
    TRecordingRendererImpl sized;
    sized.SetMaxPrimitiveCount(c.maxPrimitives);
    TDrawCache fresh(nullptr, &sized);
    fresh.InitCache();
    fresh.SetKind(c.kind);
    EXPECT_EQ(fresh.GetVertexCapacity(), c.expectedCapacity) << c.maxPrimitives << " " << c.kind;
  }

  // A draw before InitCache sets the kind; the cache sized afterwards draws
  // that kind.
  TSpriteVertex more[4];
  cache.InitCache();
  EXPECT_GT(cache.GetVertexCapacity(), 0);
  cache.Add(kTriangleFan, TVertexArray::FromSpriteVertices(more, 4));
  cache.Flush();
  EXPECT_EQ(impl.GetDrawCallCount(), 1);
}

}  // namespace
}  // namespace TL50
