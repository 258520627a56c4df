// The four corners of a textured quad, the shape from which every sprite and
// image is drawn. Corners come in the order top-left, top-right,
// bottom-right, bottom-left, so the quad draws as a four-vertex triangle fan.
#pragma once

#include "core/base/color.h"
#include "core/base/matrix.h"
#include "core/base/vec.h"
#include "core/render/vertex_array.h"

namespace TL50 {

// The depth every quad vertex gets.
constexpr float kQuadDepth = 0.1f;

// Transforms the four corners by the matrix (writing them back into the
// caller's array) and makes sprite vertices at those corners moved by the
// offset. uv[0] and uv[1] are opposite corners of the source rectangle.
// The colour channels are scaled by 255 and keep their low 8 bits; the alpha
// is scaled by 255 and clamped to 0..255.
void BuildQuadVertices(const TVec2& offset, TSpriteVertex out[4], TVec2 corners[4],
                       const TVec2 uv[2], const TMat3& matrix, float alpha, const TColor& color);

// The same without transform and offset; the corners are not changed.
void BuildPlainQuadVertices(TSpriteVertex out[4], const TVec2 corners[4], const TVec2 uv[2],
                            float alpha, const TColor& color);

}  // namespace TL50
