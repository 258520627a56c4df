/*
 * Holds the shared geometry of every texture. GetQuadCorners turns a draw spec into a quad's
 * transformed corners and texture coordinates, DrawAt builds a spec and hands it to the subclass's
 * Draw, and a process-wide switch changes how flips are applied. Subclasses override
 * GetQuadCorners to add rotation before calling this version.
 */
#include "core/texture/texture.h"

#include <atomic>
#include <utility>

#include "core/render/renderer.h"
#include "core/settings/global_settings.h"

namespace TL50 {

namespace {

// An atomic, so the switch can be set at start-up and read from any drawing thread.
std::atomic<bool> gNoFlipCenter{false};

}  // namespace

const void* TTexture::GetClassId() { return reinterpret_cast<const void*>(&TTexture::GetClassId); }

TTexture::TTexture() = default;

TTexture::~TTexture() = default;

void SetNoFlipCenter() { gNoFlipCenter.store(true); }

bool IsNoFlipCenter() { return gNoFlipCenter.load(); }

void TTexture::DrawAt(float x, float y, float alpha, float scale, float angle, int32_t flags) {
  if (!TRenderer::GetInstance()->IsIn2d()) return;
  // While "fixdrawsprite" is on, every flag passed to DrawAt is dropped.
  if (IsEnabled("fixdrawsprite")) flags = 0;
  TDrawSpec spec(x, y, alpha, scale, flags);
  spec.transform.Rotate(angle);
  Draw(spec);
}

void TTexture::GetQuadCorners(const TDrawSpec& spec, TVec2 corners[4], TVec2* texCoords) {
  const bool sourceSet = (spec.flags & kDrawSourceRect) != 0;
  TRect source = sourceSet ? spec.sourceRect : TRect();
  if (!sourceSet) source.Set(0, 0, GetWidth(), GetHeight());
  float w = float(source.right - source.left);
  float h = float(source.bottom - source.top);
  // Width and height are swapped only when a source rectangle is given. That rectangle is in the
  // turned page's coordinates.
  if (sourceSet && (spec.flags & kDrawRotated) != 0) std::swap(w, h);

  // Without an explicit center the quad is centered on the draw point. For example, a 20x10 image
  // gives origin (-10,-5) and corners (-10,-5), (10,-5), (10,5), (-10,5).
  const TVec2 origin = (spec.flags & kDrawExplicitCenter) != 0 ? TVec2(-spec.center.x, -spec.center.y)
                                                                 : TVec2(-w / 2.0f, -h / 2.0f);
  if ((spec.flags & kDrawRotated) != 0) {
    corners[0] = TVec2(origin.x + w, origin.y);
    corners[1] = TVec2(origin.x + w, origin.y + h);
    corners[2] = TVec2(origin.x, origin.y + h);
    corners[3] = origin;
  } else {
    corners[0] = origin;
    corners[1] = TVec2(origin.x + w, origin.y);
    corners[2] = TVec2(origin.x + w, origin.y + h);
    corners[3] = TVec2(origin.x, origin.y + h);
  }

  // Flipping inside swaps coordinates between corners, so the quad keeps its extent. Otherwise
  // coordinates are negated, which mirrors the quad about the draw point. The two only differ when
  // the center is explicit: center (0,0) spans y 0 to 10, and negation moves it to -10 to 0.
  if ((spec.flags & kDrawFlipInside) != 0 || IsNoFlipCenter()) {
    if ((spec.flags & kDrawFlipVertical) != 0) {
      std::swap(corners[0].y, corners[2].y);
      std::swap(corners[1].y, corners[3].y);
    }
    if ((spec.flags & kDrawFlipHorizontal) != 0) {
      std::swap(corners[0].x, corners[2].x);
      std::swap(corners[1].x, corners[3].x);
    }
  } else {
    for (int i = 0; i < 4; ++i) {
      if ((spec.flags & kDrawFlipVertical) != 0) corners[i].y = -corners[i].y;
      if ((spec.flags & kDrawFlipHorizontal) != 0) corners[i].x = -corners[i].x;
    }
  }

  for (int i = 0; i < 4; ++i) corners[i] = spec.transform.TransformPoint(corners[i]);

  if (texCoords != nullptr) {
    // The texture coordinates are the source rectangle divided by the image size. For example,
    // (0,0,20,10) on a 40x20 image gives (0,0) and (0.5,0.5).
    const float width = float(uint32_t(GetWidth()));
    const float height = float(uint32_t(GetHeight()));
    texCoords[0] = TVec2(float(source.left) / width, float(source.top) / height);
    texCoords[1] = TVec2(float(source.right) / width, float(source.bottom) / height);
  }
}

}  // namespace TL50
