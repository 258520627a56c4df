/*
 * Maps a vertex kind to its byte size and texture-coordinate offset, matching the vertex structs;
 * any other kind, kNoVertexKind included, is treated as the 32-byte lit layout.
 */
#include "core/render/vertex_array.h"

#include <cstddef>

namespace TL50 {

int32_t GetVertexSize(int32_t kind) {
  switch (kind) {
    case kColorVertexKind:
    case kSpriteVertexKind:
      return 24;
    case kScreenVertexKind:
      return 28;
    default:
      return 32;
  }
}

int32_t GetTexCoordOffset(int32_t kind) {
  switch (kind) {
    case kColorVertexKind:
      return offsetof(TColorVertex, texCoord);
    case kSpriteVertexKind:
      return offsetof(TSpriteVertex, texCoord);
    case kScreenVertexKind:
      return offsetof(TScreenVertex, texCoord);
    default:
      return offsetof(TLitVertex, texCoord);
  }
}

}  // namespace TL50
