#include "core/render/quad_vertices.h"

namespace TL50 {

namespace {

uint32_t QuadColor(float alpha, const TColor& color) {
  // Clamped before the truncation, which gives the same byte for every
  // alpha and keeps the conversion in range.
  float scaled = alpha * 255.0f;
  if (!(scaled > 0.0f)) scaled = 0.0f;
  if (scaled > 255.0f) scaled = 255.0f;
  const int32_t a = static_cast<int32_t>(scaled);
  // The colour channels are expected in 0..1 and are not clamped.
  return TPackedColor(static_cast<uint32_t>(static_cast<int32_t>(color.r * 255.0f)),
                      static_cast<uint32_t>(static_cast<int32_t>(color.g * 255.0f)),
                      static_cast<uint32_t>(static_cast<int32_t>(color.b * 255.0f)),
                      static_cast<uint32_t>(a))
      .argb;
}

void SetQuadVertex(TSpriteVertex& vertex, const TVec2& position, uint32_t color, const TVec2 uv[2],
                   int corner) {
  vertex = TSpriteVertex();
  vertex.position = TVec3(position, kQuadDepth);
  vertex.color = color;
  // Corners 0 and 3 take the first u, corners 0 and 1 the first v.
  vertex.texCoord.x = (corner == 0 || corner == 3) ? uv[0].x : uv[1].x;
  vertex.texCoord.y = (corner == 0 || corner == 1) ? uv[0].y : uv[1].y;
}

}  // namespace

void BuildQuadVertices(const TVec2& offset, TSpriteVertex out[4], TVec2 corners[4],
                       const TVec2 uv[2], const TMat3& matrix, float alpha, const TColor& color) {
  const uint32_t packed = QuadColor(alpha, color);
  for (int k = 0; k < 4; ++k) {
    corners[k] = matrix.TransformPoint(corners[k]);
    SetQuadVertex(out[k], corners[k] + offset, packed, uv, k);
  }
}

void BuildPlainQuadVertices(TSpriteVertex out[4], const TVec2 corners[4], const TVec2 uv[2],
                            float alpha, const TColor& color) {
  const uint32_t packed = QuadColor(alpha, color);
  for (int k = 0; k < 4; ++k) SetQuadVertex(out[k], corners[k], packed, uv, k);
}

}  // namespace TL50
