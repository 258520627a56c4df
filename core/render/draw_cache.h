// Turns many small draws into few device calls.
//
// Triangle lists of one vertex kind are appended to one vertex buffer (and,
// for indexed draws, one 16-bit index buffer) until something that would
// change their look happens; the renderer front flushes before every change
// of effect, texture, matrix, viewport, clip rectangle, depth clear and fill,
// so a batch always shares one device state. Four-vertex sprite fans are
// batched as two triangles. Anything else is copied and drawn at once.
//
// On the way in, texture coordinates are mapped into the part of the bound
// texture's surface that its image occupies, so images cut from one atlas
// page batch together.
//
// Nothing is drawn until InitCache has sized the buffers.
#pragma once

#include <cstdint>
#include <memory>

#include "core/render/vertex_array.h"

namespace TL50 {

class TRendererImpl;
class TRendererState;

// The largest vertex buffer InitCache makes, in bytes.
constexpr int32_t kDrawCacheMaxBytes = 2 * 1024 * 1024;
// Most vertices and indices one batch holds, so every index fits 16 bits.
constexpr int32_t kDrawCacheMaxEntries = 0xFFFF;

class TDrawCache {
 public:
  TDrawCache(TRendererState* state, TRendererImpl* impl);
  virtual ~TDrawCache();
  TDrawCache(const TDrawCache&) = delete;
  TDrawCache& operator=(const TDrawCache&) = delete;

  // Sizes the vertex buffer for the device's largest draw (at most
  // kDrawCacheMaxBytes); a buffer already that large is kept. A new buffer
  // drops whatever was batched in the old one, and the current kind's
  // capacity follows it.
  void InitCache();
  // Batches a triangle list or a sprite quad; draws anything else at once.
  // An array with more vertices than a batch can hold is dropped.
  void Add(int32_t primitiveType, const TVertexArray& vertices);
  void AddIndexed(int32_t primitiveType, const TVertexArray& vertices, const uint16_t* indices,
                  int32_t indexCount);
  // Draws and empties the batch.
  void Flush();
  // Changes the batch's vertex kind, flushing first.
  void SetKind(int32_t kind);

  // Bookkeeping, for tests.
  bool IsDirty() const { return mDirty; }
  int32_t GetVertexCapacity() const { return mVertexCapacity; }
  int32_t GetBatchedVertexCount() const { return mBatchedVertices; }

 private:
  // Copies the vertices to the byte offset and maps their coordinates.
  void CopyVertices(const TVertexArray& vertices, int32_t offset);
  void MapTexCoords(uint8_t* first, int32_t count);
  void TouchBoundTexture();

  TRendererState* mState;
  TRendererImpl* mImpl;
  std::unique_ptr<uint8_t[]> mVertexBuffer;
  int32_t mVertexBufferSize = 0;
  int32_t mStride = 0;
  int32_t mVertexCapacity = 0;
  int32_t mBytesUsed = 0;
  bool mDirty = false;
  int32_t mBatchedVertices = 0;
  std::unique_ptr<uint16_t[]> mIndexBuffer;
  int32_t mIndexCapacity = 0;
  int32_t mBatchedIndices = 0;
  bool mIndexed = false;
  TVertexArray mBatch;
  TSpriteVertex mQuadTriangles[6];  // a sprite fan as two triangles
};

}  // namespace TL50
