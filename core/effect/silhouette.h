// The outline of a lit mesh as seen from the eye: where the surface turns
// away from the eye, each triangle that contains such a turn gives one
// screen-space strip of a fixed pixel width.
//
// Two process-wide buffers (facing values and output vertices) serve every
// silhouette; they only grow, so steady drawing allocates nothing.
//
// Threads: main thread only (it reads the renderer's matrices and viewport).
#pragma once

#include <cstdint>

#include "core/base/color.h"
#include "core/base/matrix.h"
#include "core/base/rect.h"
#include "core/render/vertex_array.h"

namespace TL50 {

class TSilhouette {
 public:
  // Takes world x view x projection and the viewport from the renderer.
  TSilhouette(float width, const TColor& color);
  // For tests and tools: the given matrices and viewport.
  TSilhouette(float width, const TColor& color, const TMat4& worldView, const TMat4& projection,
              const TRect& viewport);
  virtual ~TSilhouette();

  // The strips of the mesh (triangles from consecutive index triples, or
  // vertex triples without indices; a remainder is ignored): six vertices
  // per strip, in pixels from the viewport's top-left corner. count is set
  // to the number of vertices; the array stays valid until the next Build.
  TSpriteVertex* Build(const TLitVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                       uint32_t indexCount, int32_t& count);

 private:
  void EmitStrip(const TVec3& p, const TVec3& q, uint32_t at);

  float mWidth;
  TMat4 mWorldView;
  TMat4 mTransform;
  TRect mViewport;
  uint32_t mColor;
};

// Gives the shared buffers back (engine shut-down).
void FreeSilhouetteBuffers();

}  // namespace TL50
