// The engine's four vertex layouts and the handle through which geometry
// reaches the renderer.
//
// The byte layouts are fixed: the draw cache copies vertices as raw memory and
// the device gives each kind a fixed vertex format. Colours are TPackedColor
// words (0xAARRGGBB).
#pragma once

#include <cstdint>

#include "core/base/vec.h"

namespace TL50 {

enum TVertexKind : int32_t {
  kLitVertexKind = 0,     // TLitVertex: position, normal, texture coordinate (lit)
  kColorVertexKind = 1,   // TColorVertex: 3D geometry with vertex colours
  kSpriteVertexKind = 2,  // TSpriteVertex: 2D sprite geometry
  kScreenVertexKind = 3,  // TScreenVertex: pre-transformed position
  kNoVertexKind = 4,      // the draw cache's "no kind yet"
};

// Primitive types, numbered as the device numbers them.
enum TPrimitiveType : int32_t {
  kPointList = 1,
  kLineList = 2,
  kLineStrip = 3,
  kTriangleList = 4,
  kTriangleStrip = 5,
  kTriangleFan = 6,
};

struct TLitVertex {
  TVec3 position;
  TVec3 normal;
  TVec2 texCoord;
};

struct TColorVertex {
  TVec3 position;
  uint32_t color = 0;
  TVec2 texCoord;
};

// The layout of TColorVertex; the kind tells the draw cache that four of
// them in a triangle fan are a sprite quad.
struct TSpriteVertex {
  TVec3 position;
  uint32_t color = 0;
  TVec2 texCoord;
};

struct TScreenVertex {
  TVec3 position;
  float rhw = 0.0f;
  uint32_t color = 0;
  TVec2 texCoord;
};

static_assert(sizeof(TLitVertex) == 32, "TLitVertex is 32 bytes");
static_assert(sizeof(TColorVertex) == 24, "TColorVertex is 24 bytes");
static_assert(sizeof(TSpriteVertex) == 24, "TSpriteVertex is 24 bytes");
static_assert(sizeof(TScreenVertex) == 28, "TScreenVertex is 28 bytes");

// Bytes per vertex of a kind: 24 for kinds 1 and 2, 28 for kind 3, 32 for
// anything else.
int32_t GetVertexSize(int32_t kind);

// Byte offset of the texture coordinate (u, then v) in a vertex of a kind
// 0..3.
int32_t GetTexCoordOffset(int32_t kind);

// Which vertices to draw: a kind, the first vertex and a count. The vertices
// are the caller's; the renderer copies them during the drawing call.
class TVertexArray {
 public:
  static TVertexArray FromLitVertices(TLitVertex* vertices, int32_t count) {
    return TVertexArray(kLitVertexKind, vertices, count);
  }
  static TVertexArray FromColorVertices(TColorVertex* vertices, int32_t count) {
    return TVertexArray(kColorVertexKind, vertices, count);
  }
  static TVertexArray FromSpriteVertices(TSpriteVertex* vertices, int32_t count) {
    return TVertexArray(kSpriteVertexKind, vertices, count);
  }
  static TVertexArray FromScreenVertices(TScreenVertex* vertices, int32_t count) {
    return TVertexArray(kScreenVertexKind, vertices, count);
  }

  TVertexArray(int32_t kind, void* data, int32_t count) : mKind(kind), mData(data), mCount(count) {}
  // The other array's kind and count over other data.
  TVertexArray(const TVertexArray& other, void* data)
      : mKind(other.mKind), mData(data), mCount(other.mCount) {}

  int32_t GetKind() const { return mKind; }
  void SetKind(int32_t kind) { mKind = kind; }
  void* GetData() const { return mData; }
  void SetData(void* data) { mData = data; }
  int32_t GetCount() const { return mCount; }
  void SetCount(int32_t count) { mCount = count; }

 private:
  int32_t mKind;
  void* mData;
  int32_t mCount;
};

}  // namespace TL50
