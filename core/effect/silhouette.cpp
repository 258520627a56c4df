/*
 * Builds outline strips from a lit mesh. Build scores each vertex by how its normal lies against
 * the ray from the eye, finds the two edges of each triangle where that score changes sign, and
 * EmitStrip turns the segment between those two crossings into a screen-space quad of the given
 * pixel width. Both scratch buffers live at file scope and only grow, so every TSilhouette shares
 * the array that Build returns, and the next Build overwrites it. FreeSilhouetteBuffers gives
 * their storage back.
 */
#include "core/effect/silhouette.h"

#include <cmath>
#include <vector>

#include "core/render/renderer.h"

namespace TL50 {

namespace {

// One facing value per vertex of the mesh being built; it may hold more entries than that mesh
// has.
std::vector<float> gFacing;
std::vector<TSpriteVertex> gStrips;

// Grows to half again over the request; for example, a request for 100 entries while 80 are held
// resizes to 150, so a slowly growing mesh seldom reallocates.
void EnsureFacing(uint32_t count) {
  if (count > gFacing.size()) gFacing.resize(size_t(count) + size_t(count) / 2);
}

// Starts at 50 vertices; for example, a need for 60 grows it to 90, while a need for 6 leaves it
// as it is.
void EnsureStrips(size_t needed) {
  if (gStrips.empty()) gStrips.resize(50);
  if (needed >= gStrips.size()) gStrips.resize(needed + needed / 2);
}

// The point where the facing value interpolates to zero along a to b.
TVec3 Crossing(const TVec3& a, const TVec3& b, float fa, float fb) {
  // Callers pass values on opposite sides of zero, and the negative one is nonzero, so sum is
  // never zero. Each end is weighted by the other's magnitude: fa 0.2 and fb -0.6 give wa 0.75 and
  // wb 0.25, a point a quarter of the way from a to b.
  const float sum = std::fabs(fa) + std::fabs(fb);
  const float wa = std::fabs(fb) / sum;
  const float wb = std::fabs(fa) / sum;
  return TVec3(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb);
}

}  // namespace

// The colour is packed once; the matrices and viewport are copied now, so later renderer changes
// do not affect this silhouette.
TSilhouette::TSilhouette(float width, const TColor& color) : mWidth(width), mColor(TPackedColor(color).argb) {
  TRenderer* renderer = TRenderer::GetInstance();
  mWorldView = renderer->GetWorldMatrix() * renderer->GetViewMatrix();
  mTransform = mWorldView * renderer->GetProjectionMatrix();
  mViewport = renderer->GetViewport();
}

TSilhouette::TSilhouette(float width, const TColor& color, const TMat4& worldView, const TMat4& projection,
                         const TRect& viewport)
    : mWidth(width), mWorldView(worldView), mTransform(worldView * projection), mViewport(viewport),
      mColor(TPackedColor(color).argb) {}

TSilhouette::~TSilhouette() = default;

TSpriteVertex* TSilhouette::Build(const TLitVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                                  uint32_t indexCount, int32_t& count) {
  // Reset first so that every early return reports zero vertices.
  count = 0;
  EnsureFacing(vertexCount);
  if (vertexCount == 0) return gStrips.data();

  // The eye is the view-space origin carried back through the inverse of world x view, so the test
  // works on untransformed model positions and normals.
  const TVec3 eye = mWorldView.Inverse().TransformPoint(TVec3(0.0f, 0.0f, 0.0f));
  for (uint32_t i = 0; i < vertexCount; ++i) {
    const TVec3 ray = vertices[i].position - eye;
    const float length = ray.Length();
    // The dot product is divided by the ray length only, so it is the cosine scaled by the
    // normal's length. Negative means the normal points toward the eye; a vertex at the eye gets
    // 0, which counts with the positive side.
    gFacing[i] = length > 0.0f ? ray.Dot(vertices[i].normal) / length : 0.0f;
  }

  // Without indices, consecutive vertex triples form the triangles; the test t + 3 <= corners
  // skips a trailing one or two corners.
  const uint32_t corners = indices != nullptr ? indexCount : vertexCount;
  uint32_t emitted = 0;
  for (uint32_t t = 0; t + 3 <= corners; t += 3) {
    uint32_t v[3];
    bool inside = true;
    for (uint32_t c = 0; c < 3; ++c) {
      v[c] = indices != nullptr ? indices[t + c] : t + c;
      inside = inside && v[c] < vertexCount;
    }
    // The whole triangle is skipped if any of its indices is at or past vertexCount.
    if (!inside) continue;  // an index past the mesh
    TVec3 points[2];
    int found = 0;
    // Around a closed triangle the sign changes an even number of times, so found ends as 0 or 2,
    // and the check below drops the triangles with no crossing.
    for (uint32_t edge = 0; edge < 3 && found <= 2; ++edge) {
      const uint32_t a = v[edge];
      const uint32_t b = v[(edge + 1) % 3];
      const float fa = gFacing[a];
      const float fb = gFacing[b];
      // A zero value sits on the non-negative side, so an edge from 0 to a positive value has no
      // crossing.
      if ((fa >= 0.0f) == (fb >= 0.0f)) continue;
      if (found < 2) points[found] = Crossing(vertices[a].position, vertices[b].position, fa, fb);
      ++found;
    }
    if (found != 2) continue;
    EmitStrip(points[0], points[1], emitted);
    // Each strip takes six vertices at offset emitted; for example, the third strip written fills
    // vertices 12 to 17.
    emitted += 6;
  }
  count = int32_t(emitted);
  return gStrips.data();
}

// Projects both crossings to pixels, with y downward from the viewport's top, and offsets each end
// by half the width across the screen segment to form triangles (sp-o, sp+o, sq+o) and (sq+o,
// sq-o, sp-o). With width 3 and a segment along x, o is (0, 1.5).
void TSilhouette::EmitStrip(const TVec3& p, const TVec3& q, uint32_t at) {
  EnsureStrips(size_t(at) + 6);
  const float width = float(mViewport.right - mViewport.left);
  const float height = float(mViewport.bottom - mViewport.top);
  auto toScreen = [&](const TVec3& point) {
    TVec4 h = mTransform.Transform(TVec4(point, 1.0f));
    // A w of 0 skips the divide and leaves the clip coordinates as they are.
    if (h.w != 0.0f) {
      h.x /= h.w;
      h.y /= h.w;
      h.z /= h.w;
    }
    // Maps -1..1 to 0..width, and maps y so that +1 is the top row; z keeps the projected depth.
    return TVec3((h.x + 1.0f) * 0.5f * width, (1.0f - h.y) * 0.5f * height, h.z);
  };
  const TVec3 sp = toScreen(p);
  const TVec3 sq = toScreen(q);
  TVec3 d(sq.x - sp.x, sq.y - sp.y, 0.0f);
  const float length = d.Length();
  // A zero-length segment keeps d at zero, so o is zero and the strip collapses onto a point.
  if (length > 0.0f) d = TVec3(d.x / length, d.y / length, 0.0f);
  const float half = mWidth / 2.0f;
  const TVec3 o(-d.y * half, d.x * half, 0.0f);
  const TVec3 corners[6] = {sp - o, sp + o, sq + o, sq + o, sq - o, sp - o};
  for (int i = 0; i < 6; ++i) {
    TSpriteVertex& out = gStrips[size_t(at) + size_t(i)];
    out.position = corners[i];
    out.color = mColor;
    out.texCoord = TVec2(0.0f, 0.0f);
  }
}

void FreeSilhouetteBuffers() {
  // Swapping with empty vectors releases their storage, which clear() would keep; the next Build
  // allocates again, and an array from an earlier Build is no longer valid.
  std::vector<float>().swap(gFacing);
  std::vector<TSpriteVertex>().swap(gStrips);
}

}  // namespace TL50
