// TSurfaceTexture: drawing as a quad, and pixel access (locks, copies,
// clearing, saving).
#include <algorithm>

#include "core/asset/kind_cast.h"
#include "core/base/debug_log.h"
#include "core/base/thread_index.h"
#include "core/effect/effect_2d.h"
#include "core/image/jpeg_image.h"
#include "core/image/png_image.h"
#include "core/render/quad_vertices.h"
#include "core/render/renderer.h"
#include "core/settings/global_settings.h"
#include "core/texture/proxy_texture.h"
#include "core/texture/surface_texture.h"

namespace TL50 {

namespace {

constexpr int32_t kMainThreadIndex = 0;

bool IsSoftwareCullingOn() {
  // The setting is read once, on first use, and kept for the rest of the process.
  static const bool on = IsEnabled("softwaretextureculling");
  return on;
}

// True when the quad lies wholly outside the renderer's clip rectangle.
bool IsCulled(TRenderer& renderer, const TSpriteVertex vertices[4]) {
  TRect clip = renderer.GetClipRect();
  // An empty clip rectangle (left >= right) means no clipping, so nothing is culled.
  if (clip.left >= clip.right) return false;
  const TRect viewport = renderer.GetViewport();
  // The clip rectangle is moved into viewport-relative coordinates, the same space as the vertex
  // positions.
  clip.Set(clip.left - viewport.left, clip.top - viewport.top, clip.right - viewport.left,
           clip.bottom - viewport.top);
  // The test uses the quad's axis-aligned bounding box, so a rotated quad is culled only when its
  // whole box lies outside the clip.
  float minX = vertices[0].position.x, maxX = minX;
  float minY = vertices[0].position.y, maxY = minY;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, vertices[i].position.x);
    maxX = std::max(maxX, vertices[i].position.x);
    minY = std::min(minY, vertices[i].position.y);
    maxY = std::max(maxY, vertices[i].position.y);
  }
  return minX > float(clip.right) || maxX < float(clip.left) || minY > float(clip.bottom) ||
         maxY < float(clip.top);
}

// The surface a copy writes into and the part of it the destination
// covers: a surface texture's whole image, a proxy's rectangle of its page.
// False (logged) for a proxy stored turned, which a straight copy would
// scramble.
bool ResolveCopyTarget(const TTextureHandle& destination, TSurfaceTextureHandle& surface, TRect& area) {
  surface = ResolveSurfaceTexture(destination);
  if (!surface) return false;
  std::shared_ptr<TProxyTexture> proxy = KindCast<TProxyTexture>(destination);
  if (!proxy) {
    area.Set(0, 0, surface->GetWidth(), surface->GetHeight());
    return true;
  }
  if (proxy->IsRotated()) {
    WriteLogLine(TString::Format("TSurfaceTexture::CopyPixels: %s is stored turned in its page; not copied",
                                 proxy->GetFileName().CStr()));
    return false;
  }
  // Writes to a proxy go to its own rectangle of the page, offset by the rectangle's origin.
  area = proxy->GetPageRect();
  return true;
}

}  // namespace

void TSurfaceTexture::Draw(const TDrawSpec& spec) {
  LoadIfNotLoaded();
  TRenderer* renderer = TRenderer::GetInstance();
  // Slow textures live only in system memory and are never drawn. Outside the 2D state nothing is
  // drawn either.
  if (!mData || !renderer->IsIn2d() || mData->HasFlag(kTextureSlow)) return;

  TVec2 corners[4];
  TVec2 texCoords[2];
  GetQuadCorners(spec, corners, texCoords);
  TSpriteVertex vertices[4];
  BuildPlainQuadVertices(vertices, corners, texCoords, spec.alpha, spec.color);
  if (IsSoftwareCullingOn() && IsCulled(*renderer, vertices)) return;

  std::shared_ptr<T2dEffect> effect = renderer->GetDefaultEffect();
  effect->SetTexture(std::static_pointer_cast<TTexture>(GetShared()));
  const int32_t previousBlend = effect->GetBlendMode();
  // A blend mode of -1 keeps the effect's current mode. Any other mode is restored after the draw,
  // so later draws see the earlier setting.
  if (spec.blendMode != -1) effect->SetBlendMode(spec.blendMode);
  renderer->DrawVertices(kTriangleFan, TVertexArray::FromSpriteVertices(vertices, 4));
  if (spec.blendMode != -1) effect->SetBlendMode(previousBlend);
}

bool TSurfaceTexture::Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) {
  if (IsLocked()) return false;
  // A lock on the main thread may load the texture first. Other threads do not load it here.
  if (GetCurrentThreadIndex() == kMainThreadIndex) LoadIfNotLoaded();
  if (!mData) return false;
  if (mData->HasFlag(kTextureRenderTarget) && mode != kLockReadOnly) return false;
  TMutex& mutex = TRenderer::GetMutex();
  // The renderer mutex stays held from a successful lock until Unlock. On failure it is released
  // at once.
  mutex.Lock();
  const bool locked = mData->Lock(pixels, pitch, mode);
  mData->SetFlag2(kTextureLocked, locked);
  if (locked) {
    mLockMutex = &mutex;
  } else {
    mutex.Unlock();
  }
  return locked;
}

void TSurfaceTexture::Unlock() {
  if (!IsLocked()) return;
  mData->SetFlag2(kTextureLocked, false);
  mData->Unlock();
  // The field is cleared before the mutex is released, so the texture holds no reference to a
  // mutex it no longer owns.
  TMutex* mutex = mLockMutex;
  mLockMutex = nullptr;
  if (mutex != nullptr) mutex->Unlock();
}

void TSurfaceTexture::CopyPixels(int32_t x, int32_t y, const TRect* source, const TTextureHandle& destination) {
  LoadIfNotLoaded();
  if (!mData) return;
  // The renderer mutex covers resolving the target and the copy itself.
  TMutexLock lock(TRenderer::GetMutex());
  TSurfaceTextureHandle surface;
  TRect area;
  if (!ResolveCopyTarget(destination, surface, area)) return;
  // On the main thread, copying is skipped while the renderer is drawing a frame.
  if (TRenderer::GetInstance()->IsDrawing() && GetCurrentThreadIndex() == kMainThreadIndex) return;

  TRect r;
  r.Set(0, 0, GetWidth(), GetHeight());
  if (source != nullptr) {
    r.Set(std::max(source->left, 0), std::max(source->top, 0), std::min(source->right, r.right),
          std::min(source->bottom, r.bottom));
  }
  // A negative destination offset trims the same amount off the source's left or top edge. For
  // example, x=-10 on a 50-wide image gives r.left=10 and x=0.
  if (x < 0) {
    r.left -= x;
    x = 0;
  }
  if (y < 0) {
    r.top -= y;
    y = 0;
  }
  const int32_t areaWidth = area.right - area.left;
  const int32_t areaHeight = area.bottom - area.top;
  // The copy is clipped to the destination area. Continuing the example, with an area 30 wide,
  // r.right becomes 30+10-0=40, so columns 10 to 40 are copied.
  if (x + (r.right - r.left) > areaWidth) r.right = areaWidth + r.left - x;
  if (y + (r.bottom - r.top) > areaHeight) r.bottom = areaHeight + r.top - y;
  if (r.right <= r.left || r.bottom <= r.top) return;
  mData->CopyPixels(x + area.left, y + area.top, &r, surface);
}

void TSurfaceTexture::Clear() {
  LoadIfNotLoaded();
  if (!mData) return;
  if (!mData->HasFlag(kTextureRenderTarget)) {
    mData->Clear();
    return;
  }
  // A render target cannot be locked for writing, so it is cleared by filling its whole surface
  // with transparent black through the renderer.
  TRect whole;
  whole.Set(0, 0, mData->surfaceWidth, mData->surfaceHeight);
  TRenderer::GetInstance()->FillRect(whole, TColor(0.0f, 0.0f, 0.0f, 0.0f),
                                     std::static_pointer_cast<TTexture>(GetShared()));
}

bool TSurfaceTexture::Save(const TString& fileName, float quality) {
  TMutexLock lock(TRenderer::GetMutex());
  LoadIfNotLoaded();
  // The format is chosen by ".jpg" appearing anywhere in the name; anything else must contain
  // ".png".
  const bool jpeg = fileName.Find(".jpg") >= 0;
  if (!jpeg && fileName.Find(".png") < 0) {
    WriteLogLine("TSurfaceTexture::Save only supports .jpg and .png files");
    return false;
  }
  uint32_t* pixels = nullptr;
  int32_t pitch = 0;
  if (!Lock(&pixels, &pitch, kLockReadOnly)) return false;
  // The lock's pitch is in pixels, so it is multiplied by 4 to give bytes per row.
  const bool saved = jpeg ? SaveJpeg(fileName, quality, GetWidth(), GetHeight(), pitch * 4, pixels)
                          : SavePngFile(fileName, quality, GetWidth(), GetHeight(), pitch * 4, pixels);
  Unlock();
  return saved;
}

}  // namespace TL50
