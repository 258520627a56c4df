/*
 * Turns each live particle record into one textured quad and draws them in batches through the
 * renderer's default effect. All instances write into one static set of buffers. EnsureCapacity
 * rebuilds those buffers, with texture coordinates and index lists preset, whenever a larger batch
 * or a different vertices-per-quad layout is needed. Draw then fills slots with WriteQuad and
 * flushes through DrawQuads whenever a batch is full, and, for animated textures, whenever the
 * frame changes. The instance count keeps the shared buffers alive until the last renderer is
 * destroyed.
 */
#include "core/particle/renderer_2d/particle_renderer_2d.h"

#include <algorithm>
#include <vector>

#include "core/asset/kind_cast.h"
#include "core/base/color.h"
#include "core/effect/effect_2d.h"
#include "core/render/renderer.h"
#include "core/render/vertex_array.h"
#include "core/settings/global_settings.h"
#include "core/texture/animated_texture.h"

namespace TL50 {

namespace {

// The buffers every 2D particle renderer writes its quads into.
struct TSharedQuadBuffers {
  std::vector<TSpriteVertex> vertices;
  std::vector<uint16_t> indices;
  int32_t verticesPerQuad = 0;
  int32_t quadCapacity = 0;
  // Count of live T2dParticleRenderer instances; the destructor frees the buffers when it reaches
  // zero.
  int32_t renderers = 0;
};

TSharedQuadBuffers& SharedBuffers() {
  static TSharedQuadBuffers buffers;
  return buffers;
}

// Corner offsets of a quad, in vertex order; six-vertex quads repeat corners
// 1 and 2.
constexpr float kCorners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
// The two triangles (0,1,2) and (1,3,2), the same order the index list uses.
constexpr int32_t kUnindexedCorners[6] = {0, 1, 2, 1, 3, 2};

// Quads in one draw: within the 16-bit index list and the device's
// primitive limit (two triangles a quad).
int32_t QuadsPerDraw(TRenderer& renderer) {
  const int32_t byDevice = renderer.GetImpl().GetMaxPrimitiveCount() / 2;
  // The clamp keeps at least one quad per draw even if the device reports fewer than two
  // primitives.
  return std::clamp(byDevice, 1, T2dParticleRenderer::kMaxQuadsPerDraw);
}

// The frame a particle shows: pFrame truncated; what is no frame number at
// all (NaN, beyond 32 bits) shows none.
int32_t FrameNumber(float value) {
  // The negated test also catches NaN, which fails every comparison.
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return -1;
  return int32_t(value);
}

uint32_t ScaledAlpha(uint32_t alpha, float opacity) {
  const float scaled = float(alpha) * opacity;
  // NaN and non-positive products give 0. Example: alpha 200 at opacity 0.5 gives 100.
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return uint32_t(scaled);
}

}  // namespace

T2dParticleRenderer::T2dParticleRenderer() {
  // Read once per instance. Renderers with different settings make EnsureCapacity rebuild the
  // shared layout whenever they alternate.
  mUnindexed = GetGlobalSetting("brokenindexedverts").ToInt() != 0;
  ++SharedBuffers().renderers;
}

T2dParticleRenderer::~T2dParticleRenderer() {
  TSharedQuadBuffers& shared = SharedBuffers();
  if (--shared.renderers == 0) {
    // Swapping with empty vectors releases the memory, which clear would keep.
    std::vector<TSpriteVertex>().swap(shared.vertices);
    std::vector<uint16_t>().swap(shared.indices);
    shared.quadCapacity = 0;
    shared.verticesPerQuad = 0;
  }
}

// The five Allocate calls fill record floats 0 to 9 in order, matching the indices WriteQuad and
// Draw read.
TString T2dParticleRenderer::GetAttributeScript() const {
  return "pPosition = Allocate(2);\npUp = Allocate(2);\npScale = Allocate(1);\npColor = Allocate(4);\n"
         "pFrame = Allocate(1);\n";
}

void T2dParticleRenderer::SetOption(const TString& name, const float* values) {
  if (name == TString("blendmode") && values) {
    const float mode = values[0];
    // Out-of-range or NaN values leave the blend mode unchanged.
    if (mode > -2147483648.0f && mode < 2147483648.0f) mBlendMode = int32_t(mode);
  }
}

void T2dParticleRenderer::SetTexture(const TTextureHandle& texture) {
  mTexture = texture;
  if (mTexture) mFrameSize = TVec2(float(mTexture->GetWidth()), float(mTexture->GetHeight()));
}

void T2dParticleRenderer::EnsureCapacity(int32_t quads) {
  TSharedQuadBuffers& shared = SharedBuffers();
  const int32_t perQuad = mUnindexed ? 6 : 4;
  // The buffers are reused only when both the layout and the size fit.
  if (shared.verticesPerQuad == perQuad && shared.quadCapacity >= quads) return;
  // Example: a request for 300 quads builds room for 600, capped at kMaxQuadsPerDraw (10922).
  const int32_t capacity = std::min(std::max(2 * quads, 1), kMaxQuadsPerDraw);
  shared.vertices.assign(size_t(capacity) * size_t(perQuad), TSpriteVertex());
  for (int32_t q = 0; q < capacity; ++q) {
    TSpriteVertex* quad = &shared.vertices[size_t(q) * size_t(perQuad)];
    for (int32_t k = 0; k < perQuad; ++k) {
      const int32_t corner = perQuad == 6 ? kUnindexedCorners[k] : k;
      // The corner offsets shifted by 0.5 become texture coordinates from 0 to 1. Only positions
      // and colours are rewritten per frame.
      quad[k].texCoord = TVec2(kCorners[corner][0] + 0.5f, kCorners[corner][1] + 0.5f);
    }
  }
  shared.indices.clear();
  if (perQuad == 4) {
    shared.indices.resize(size_t(capacity) * 6);
    for (int32_t q = 0; q < capacity; ++q) {
      // 4 × 10922 stays below 65536, so every vertex number fits in 16 bits.
      const uint16_t c = uint16_t(4 * q);
      uint16_t* index = &shared.indices[size_t(q) * 6];
      index[0] = c;
      index[1] = uint16_t(c + 1);
      index[2] = uint16_t(c + 2);
      index[3] = uint16_t(c + 1);
      index[4] = uint16_t(c + 3);
      index[5] = uint16_t(c + 2);
    }
  }
  shared.verticesPerQuad = perQuad;
  shared.quadCapacity = capacity;
}

void T2dParticleRenderer::WriteQuad(const float* record, const TVec3& centre, float opacity, int32_t slot) {
  // Record layout: 0-1 position, 2-3 up, 4 scale, 5-8 colour.
  const float scale = record[4];
  const float sx = mFrameSize.x * scale;
  const float sy = mFrameSize.y * scale;
  const float px = record[0] + centre.x;
  const float py = record[1] + centre.y;
  const float ux = record[2];
  const float uy = record[3];
  TPackedColor color(TColor(record[5], record[6], record[7], record[8]));
  color.SetAlpha(ScaledAlpha(color.GetAlpha(), opacity));

  TVec3 corners[4];
  for (int32_t k = 0; k < 4; ++k) {
    const float cx = kCorners[k][0];
    const float cy = kCorners[k][1];
    // Each corner is rotated by the up vector. With up (0, -1) the quad is axis aligned, so corner
    // (0.5, 0.5) at sizes 32 × 16 lands at (px + 16, py + 8).
    corners[k] = TVec3(px - uy * sx * cx - ux * sy * cy, py - uy * sy * cy + ux * sx * cx, centre.z);
  }
  TSharedQuadBuffers& shared = SharedBuffers();
  if (mUnindexed) {
    TSpriteVertex* quad = &shared.vertices[size_t(slot) * 6];
    for (int32_t k = 0; k < 6; ++k) {
      quad[k].position = corners[kUnindexedCorners[k]];
      quad[k].color = color.argb;
    }
  } else {
    TSpriteVertex* quad = &shared.vertices[size_t(slot) * 4];
    for (int32_t k = 0; k < 4; ++k) {
      quad[k].position = corners[k];
      quad[k].color = color.argb;
    }
  }
}

void T2dParticleRenderer::DrawQuads(int32_t quadCount) {
  TSharedQuadBuffers& shared = SharedBuffers();
  TRenderer* renderer = TRenderer::GetInstance();
  if (mUnindexed) {
    renderer->DrawVertices(kTriangleList, TVertexArray::FromSpriteVertices(shared.vertices.data(), quadCount * 6));
  } else {
    renderer->DrawIndexedVertices(kTriangleList,
                                  TVertexArray::FromSpriteVertices(shared.vertices.data(), quadCount * 4),
                                  shared.indices.data(), quadCount * 6);
  }
}

void T2dParticleRenderer::Draw(const TVec3* offset, float opacity, TParticleList* live, int32_t capacity) {
  // Returns before the effect is touched, so the blend mode is left as it was.
  if (capacity <= 0 || !live || live->IsEmpty() || !mTexture) return;
  TRenderer* renderer = TRenderer::GetInstance();
  // One batch never exceeds either the particle capacity or the per-draw limit.
  const int32_t perDraw = std::min(capacity, QuadsPerDraw(*renderer));
  EnsureCapacity(perDraw);

  std::shared_ptr<T2dEffect> effect = renderer->GetDefaultEffect();
  effect->SetTexture(mTexture);
  effect->SetBlendMode(mBlendMode);
  // Every quad is moved by -0.5 in x and y; z comes from the offset, or is 0 without one.
  const TVec3 centre = offset ? TVec3(offset->x - 0.5f, offset->y - 0.5f, offset->z) : TVec3(-0.5f, -0.5f, 0.0f);

  int32_t slot = 0;
  TParticleList::TIterator it = live->Begin();
  if (std::shared_ptr<TAnimatedTexture> animated = KindCast<TAnimatedTexture>(mTexture)) {
    // Every particle shows its own frame, placed so that the frames'
    // registration points line up with frame 0's; a run of particles with
    // one frame is one draw.
    const TPoint firstRegPoint = animated->GetFrameRegPoint(0);
    const TRect firstRect = animated->GetFrameRect(0);
    const float firstWidth = float(firstRect.right) - float(firstRect.left);
    const float firstHeight = float(firstRect.bottom) - float(firstRect.top);
    int32_t shownFrame = 0;
    bool anyShown = false;
    TVec2 shift;
    // The loop counts down from Size() rather than testing the iterator.
    for (int32_t remaining = live->Size(); remaining > 0; --remaining, it->Next()) {
      const float* record = it->Get();
      // Record float 9 is pFrame.
      const int32_t frame = FrameNumber(record[9]);
      // A frame change flushes the quads written so far, because they were made with the previous
      // frame's texture state.
      if (!anyShown || frame != shownFrame) {
        if (slot > 0) DrawQuads(slot);
        slot = 0;
        animated->SetCurrentFrame(frame);
        mFrameSize = TVec2(float(animated->GetWidth()), float(animated->GetHeight()));
        const TPoint regPoint = animated->GetFrameRegPoint(frame);
        shift = TVec2(float(firstRegPoint.x) - float(regPoint.x), float(firstRegPoint.y) - float(regPoint.y));
        shownFrame = frame;
        anyShown = true;
      }
      const float scale = record[4];
      // The registration-point shift and half the size difference from frame 0 are both scaled by
      // the particle. Example: a frame 4 wider than frame 0 at scale 2 moves 4 to the right, with
      // z fixed at 1.
      const TVec3 frameCentre(centre.x + scale * shift.x + scale * (mFrameSize.x - firstWidth) / 2.0f,
                              centre.y + scale * shift.y + scale * (mFrameSize.y - firstHeight) / 2.0f, 1.0f);
      WriteQuad(record, frameCentre, opacity, slot);
      if (++slot == perDraw) {
        DrawQuads(slot);
        slot = 0;
      }
    }
  } else {
    for (int32_t remaining = live->Size(); remaining > 0; --remaining, it->Next()) {
      WriteQuad(it->Get(), centre, opacity, slot);
      if (++slot == perDraw) {
        DrawQuads(slot);
        slot = 0;
      }
    }
  }
  // Flushes the last, partly filled batch.
  if (slot > 0) DrawQuads(slot);
  // Resets the shared effect's blend mode to 0 after drawing.
  effect->SetBlendMode(0);
}

}  // namespace TL50
