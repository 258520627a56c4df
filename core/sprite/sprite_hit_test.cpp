#include "core/sprite/sprite_hit_test.h"

#include "core/render/renderer.h"
#include "core/sprite/sprite.h"
#include "core/texture/surface_texture.h"

namespace TL50 {

namespace {

constexpr int32_t kTargetSize = 4;

TSurfaceTextureHandle& HitTarget() {
  static TSurfaceTextureHandle target;
  return target;
}

}  // namespace

void ReleaseSpriteHitTarget() { HitTarget().reset(); }

bool HitTestPixel(TSprite& sprite, const TPoint& point, const TDrawSpec& parentSpec, int32_t alphaThreshold,
                  int32_t depth) {
  TSurfaceTextureHandle& target = HitTarget();
  if (!target) target = CreateRenderTargetTexture(kTargetSize, kTargetSize, true, kSurfaceRenderTarget);
  if (!target) return false;
  TRenderer* renderer = TRenderer::GetInstance();
  if (!renderer->BeginRenderTarget(target)) return false;
  // Inside the pass a fill without a target clears the pass's target (one
  // naming the target would open a second pass, which fails).
  renderer->FillRect(TRect(1, 1, 2, 2), TColor(0.0f, 0.0f, 0.0f, 0.0f));
  const bool began2d = renderer->Begin2d();

  // Moved so that the point lands on pixel (1, 1).
  TDrawSpec spec = parentSpec;
  spec.transform[2].x -= static_cast<float>(point.x - 1);
  spec.transform[2].y -= static_cast<float>(point.y - 1);
  sprite.Draw(spec, depth);

  if (began2d) renderer->End2d();
  renderer->EndRenderTarget();

  uint32_t* pixels = nullptr;
  int32_t pitch = 0;
  if (!target->Lock(&pixels, &pitch, kLockReadOnly)) return false;
  if (renderer->GetOption("16bitmode").ToInt() != 0 && alphaThreshold > 240) alphaThreshold = 240;
  const int32_t alpha = static_cast<int32_t>(pixels[pitch + 1] >> 24);
  target->Unlock();
  return alpha >= alphaThreshold;
}

}  // namespace TL50
