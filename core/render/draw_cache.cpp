/*
 * Batches vertex arrays into one byte buffer and one 16-bit index buffer, and hands them to the
 * renderer implementation in as few draw calls as possible. Add and AddIndexed first switch the
 * vertex kind, which flushes when the kind changes. They then either append to the open batch, or
 * flush and draw the array at once. CopyVertices writes each array into the buffer and remaps its
 * texture coordinates on the way in. mIndexed records whether the open batch is indexed, and a
 * change of mode flushes, so plain and indexed vertices never share a batch. InitCache must run
 * before anything is copied, because both buffers start unallocated.
 */
#include "core/render/draw_cache.h"

#include <algorithm>
#include <cstring>

#include "core/render/renderer_impl.h"
#include "core/texture/texture_tracker.h"

namespace TL50 {

TDrawCache::TDrawCache(TRendererState* state, TRendererImpl* impl)
    : mState(state), mImpl(impl), mBatch(kNoVertexKind, nullptr, 0) {}

TDrawCache::~TDrawCache() = default;

void TDrawCache::InitCache() {
  // Example: a maximum of 0xFFFFF primitives asks for 29,360,100 bytes, which the clamp cuts to
  // 2,097,152; a negative product clamps to 0.
  const int64_t wanted = int64_t(mImpl->GetMaxPrimitiveCount()) * 28;
  const int32_t size = int32_t(std::clamp<int64_t>(wanted, 0, kDrawCacheMaxBytes));
  // The buffer only grows: an equal or smaller request keeps the buffer and its open batch.
  if (mVertexBufferSize >= size) return;
  mVertexBuffer.reset(new uint8_t[size_t(size)]);
  mVertexBufferSize = size;
  mBatch.SetData(mVertexBuffer.get());
  // The counters are cleared without a Flush because the new buffer holds none of the old
  // vertices.
  mDirty = false;
  mBytesUsed = 0;
  mBatchedVertices = 0;
  mBatchedIndices = 0;
  if (!mIndexBuffer) {
    mIndexBuffer.reset(new uint16_t[kDrawCacheMaxEntries]);
    mIndexCapacity = kDrawCacheMaxEntries;
  }
  // A kind set before the buffer existed gets its capacity now.
  const int32_t kind = mBatch.GetKind();
  if (kind >= kLitVertexKind && kind <= kScreenVertexKind) {
    // With a 32-byte stride, 2,097,152 bytes hold 65,536 vertices, and the cap lowers that to
    // 65,535.
    mVertexCapacity = std::min(mVertexBufferSize / mStride, kDrawCacheMaxEntries);
  }
}

void TDrawCache::SetKind(int32_t kind) {
  // A different kind flushes first, because one draw call carries one vertex layout. Kinds outside
  // the lit-to-screen range keep the previous stride and capacity.
  if (kind == mBatch.GetKind()) return;
  Flush();
  mBatch.SetKind(kind);
  if (kind >= kLitVertexKind && kind <= kScreenVertexKind) {
    mStride = GetVertexSize(kind);
    mVertexCapacity = std::min(mVertexBufferSize / mStride, kDrawCacheMaxEntries);
  }
}

void TDrawCache::Flush() {
  if (!mDirty) return;
  mDirty = false;
  // Only the filled vertices are drawn, so the device reads just the bytes written since the last
  // flush.
  mBatch.SetCount(mBatchedVertices);
  TouchBoundTexture();
  if (mIndexed) {
    mImpl->DrawIndexedVertices(kTriangleList, mBatch, mIndexBuffer.get(), mBatchedIndices);
    mBatchedIndices = 0;
  } else {
    mImpl->DrawVertices(kTriangleList, mBatch);
  }
  mBytesUsed = 0;
  mBatchedVertices = 0;
}

void TDrawCache::Add(int32_t primitiveType, const TVertexArray& vertices) {
  SetKind(vertices.GetKind());
  const int32_t count = vertices.GetCount();
  // Negative counts, and arrays too large even for an empty batch, are dropped without a draw.
  if (count > mVertexCapacity || count < 0) return;

  if (primitiveType == kTriangleList) {
    // A plain list cannot join an indexed batch, so the mode switch flushes.
    if (mIndexed) {
      Flush();
      mIndexed = false;
    }
    // Flush resets mBytesUsed to 0, so after an overflow the copy starts at the buffer's start.
    if (mBatchedVertices + count > mVertexCapacity) Flush();
    CopyVertices(vertices, mBytesUsed);
    mBytesUsed += count * mStride;
    mBatchedVertices += count;
    mDirty = true;
    return;
  }

  // The fan 0,1,2,3 becomes the triangles (0,1,2) and (0,2,3), which cover the same quad. The
  // recursive call finds the kind already set.
  if (primitiveType == kTriangleFan && count == 4 && vertices.GetKind() == kSpriteVertexKind) {
    const TSpriteVertex* fan = static_cast<const TSpriteVertex*>(vertices.GetData());
    mQuadTriangles[0] = fan[0];
    mQuadTriangles[1] = fan[1];
    mQuadTriangles[2] = fan[2];
    mQuadTriangles[3] = fan[0];
    mQuadTriangles[4] = fan[2];
    mQuadTriangles[5] = fan[3];
    Add(kTriangleList, TVertexArray::FromSpriteVertices(mQuadTriangles, 6));
    return;
  }

  // Other primitives cannot share a batch. The open batch is drawn, then this array is copied to
  // the buffer's start so its coordinates get mapped, and it is drawn from there.
  Flush();
  CopyVertices(vertices, 0);
  TouchBoundTexture();
  mImpl->DrawVertices(primitiveType, TVertexArray(vertices, mVertexBuffer.get()));
}

void TDrawCache::AddIndexed(int32_t primitiveType, const TVertexArray& vertices,
                            const uint16_t* indices, int32_t indexCount) {
  SetKind(vertices.GetKind());
  const int32_t count = vertices.GetCount();
  if (count > mVertexCapacity || count < 0) return;

  // Indexed lists batch only when their index count fits an empty index buffer; otherwise they
  // take the immediate path below.
  if (primitiveType == kTriangleList && indexCount >= 0 && indexCount <= mIndexCapacity) {
    if (!mIndexed) {
      Flush();
      mIndexed = true;
    }
    if (mBatchedVertices + count > mVertexCapacity ||
        mBatchedIndices + indexCount > mIndexCapacity) {
      Flush();
    }
    uint16_t* target = mIndexBuffer.get() + mBatchedIndices;
    // Indices are rebased past the vertices already queued: with 4 vertices batched, incoming
    // indices 0, 1, 2 are stored as 4, 5, 6.
    if (mBatchedVertices > 0) {
      const uint16_t base = uint16_t(mBatchedVertices);
      for (int32_t i = 0; i < indexCount; ++i) target[i] = uint16_t(indices[i] + base);
    } else if (indexCount > 0) {
      std::memcpy(target, indices, size_t(indexCount) * sizeof(uint16_t));
    }
    mBatchedIndices += indexCount;
    CopyVertices(vertices, mBytesUsed);
    mBytesUsed += count * mStride;
    mBatchedVertices += count;
    mDirty = true;
    return;
  }

  Flush();
  CopyVertices(vertices, 0);
  TouchBoundTexture();
  mImpl->DrawIndexedVertices(primitiveType, TVertexArray(vertices, mVertexBuffer.get()), indices,
                             indexCount);
}

void TDrawCache::CopyVertices(const TVertexArray& vertices, int32_t offset) {
  const int32_t bytes = vertices.GetCount() * mStride;
  if (bytes <= 0) return;
  uint8_t* first = mVertexBuffer.get() + offset;
  std::memcpy(first, vertices.GetData(), size_t(bytes));
  MapTexCoords(first, vertices.GetCount());
}

void TDrawCache::MapTexCoords(uint8_t* first, int32_t count) {
  const TTextureHandle& texture = mImpl->GetDesiredState().texture;
  // Without a texture, or when it reports no source rectangle, the coordinates stay as given.
  if (!texture) return;
  TTextureSourceRect source;
  bool rotated = false;
  if (!texture->GetSourceRect(source, rotated)) return;
  const int32_t kind = mBatch.GetKind();
  if (kind < kLitVertexKind || kind > kScreenVertexKind) return;
  uint8_t* texCoord = first + GetTexCoordOffset(kind);
  // memcpy moves the floats because the byte offset need not be float-aligned. Each u becomes
  // u*width+u0: with u0 0.5 and width 0.25, a u of 1.0 becomes 0.75.
  for (int32_t i = 0; i < count; ++i, texCoord += mStride) {
    float uv[2];
    std::memcpy(uv, texCoord, sizeof(uv));
    uv[0] = uv[0] * source.width + source.u;
    uv[1] = uv[1] * source.height + source.v;
    std::memcpy(texCoord, uv, sizeof(uv));
  }
}

void TDrawCache::TouchBoundTexture() { TTextureTracker::GetInstance().TouchTexture(mImpl->GetTexture()); }

}  // namespace TL50
